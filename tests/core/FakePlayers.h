// FakePlayers.h — test doubles of the two player interfaces, generated from
// the slot catalogues: every pure operation records its slot number and
// returns a value-initialised result (false, 0, empty). Operations with a body
// in the base (defaults, the play-control setters) are left to the base.
//
// Other test folders include it as "core/FakePlayers.h". The call log is
// guarded by a mutex, so a fake may be called from several threads.
#pragma once

#include <mutex>
#include <vector>

#include "core/PlayLocalFileBase.h"
#include "core/PlayStreamBase.h"

namespace vidratest {

class CallLog {
public:
    void Record(int iSlot) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecSlots.push_back(iSlot);
    }
    std::vector<int> Slots() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecSlots;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_vecSlots;
};

#define VIDRA_FAKE_SLOT(slot, impl, ret, name, params, args, ...) VIDRA_FAKE_SLOT_##impl(slot, ret, name, params, args)
#define VIDRA_FAKE_SLOT_DEFAULT(slot, ret, name, params, args)
#define VIDRA_FAKE_SLOT_BASE(slot, ret, name, params, args)
#define VIDRA_FAKE_SLOT_READ(slot, ret, name, params, args)
#define VIDRA_FAKE_SLOT_FRONT(slot, ret, name, params, args)
#define VIDRA_FAKE_SLOT_PURE(slot, ret, name, params, args) \
    ret name params override {                              \
        ::VIDRA::IgnoreSlotArgs args;                       \
        m_calls.Record(slot);                               \
        return ::VIDRA::SlotDefault<ret>();                 \
    }

class CFakePlayStream : public VIDRA::CPlayStreamBase {
public:
    explicit CFakePlayStream(VIDRA::CPlayStateCallBack* pCallBack, bool bDecode = true)
        : CPlayStreamBase(pCallBack, bDecode) {}

    VIDRA_PLAY_STREAM_CATALOG(VIDRA_FAKE_SLOT)

    CallLog m_calls;
};

class CFakePlayLocalFile : public VIDRA::CPlayLocalFileBase {
public:
    explicit CFakePlayLocalFile(VIDRA::CLocalFilePlayStateCallBack* pCallBack) : CPlayLocalFileBase(pCallBack) {}

    VIDRA_PLAY_LOCAL_FILE_CATALOG(VIDRA_FAKE_SLOT)

    CallLog m_calls;
};

#undef VIDRA_FAKE_SLOT_PURE
#undef VIDRA_FAKE_SLOT_BASE
#undef VIDRA_FAKE_SLOT_DEFAULT
#undef VIDRA_FAKE_SLOT_READ
#undef VIDRA_FAKE_SLOT_FRONT
#undef VIDRA_FAKE_SLOT

}  // namespace vidratest
