// PlayClock.h — when the next frame of a port is due.
//
// The clock maps media time (frame timestamps, ms) to wall time (monotonic
// ms): a frame is due at anchorWall + |ts - anchorTs| / speed. Speed levels run
// from -7 (1/128) to 7 (128 times), the record-file players' range; 0 is
// normal speed. Every change of speed,
// direction or position re-anchors the clock at the next frame shown, so that
// play goes on from there at the new pace. Pause is kept by the port.
//
// Not thread-safe: the port guards it with its lock.
#pragma once

#include <cstdint>

namespace kavlo {

class CPlayClock {
public:
    static constexpr int kMinLevel = -7;
    static constexpr int kMaxLevel = 7;

    int Level() const { return m_iLevel; }
    // False when the level is already at its end.
    bool Faster();
    bool Slower();
    void Normal();
    // The next frame shown starts the time line anew.
    void Reanchor() { m_bAnchored = false; }
    // Wall time at which a frame of media time llTs is due; anchors the clock
    // at (llNowMs, llTs) when it is not anchored.
    std::int64_t DueAt(std::int64_t llTs, std::int64_t llNowMs);

private:
    int m_iLevel = 0;
    bool m_bAnchored = false;
    std::int64_t m_llAnchorWall = 0;
    std::int64_t m_llAnchorTs = 0;
};

}  // namespace kavlo
