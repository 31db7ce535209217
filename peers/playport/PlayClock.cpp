/*
 * Keeps the speed level and turns media time into wall time. A speed change only drops the anchor;
 * the next DueAt call sets it.
 */
#include "PlayClock.h"

namespace kavlo {

bool CPlayClock::Faster() {
    if (m_iLevel >= kMaxLevel) return false;
    ++m_iLevel;
    m_bAnchored = false;
    return true;
}

bool CPlayClock::Slower() {
    if (m_iLevel <= kMinLevel) return false;
    --m_iLevel;
    m_bAnchored = false;
    return true;
}

void CPlayClock::Normal() {
    m_iLevel = 0;
    m_bAnchored = false;
}

std::int64_t CPlayClock::DueAt(std::int64_t llTs, std::int64_t llNowMs) {
    if (!m_bAnchored) {
        m_bAnchored = true;
        m_llAnchorWall = llNowMs;
        m_llAnchorTs = llTs;
    }
    // Distance counts in both directions: 400 ms is 100 ms of wall time at level 2, 800 at level
    // -1.
    std::int64_t llDelta = llTs - m_llAnchorTs;
    if (llDelta < 0) llDelta = -llDelta;
    // Speed 2^level: shift the media distance.
    const std::int64_t llWall = m_iLevel >= 0 ? llDelta >> m_iLevel : llDelta << -m_iLevel;
    return m_llAnchorWall + llWall;
}

}  // namespace kavlo
