// The in-process stream player's overlay store and its draw callbacks: texts
// are parsed once when stored; the callbacks copy the shapes of their key under
// the store's lock and draw the copy outside it.
#include "base/Error.h"
#include "inprocess/PlayNoProcessStream.h"
#include "olog/WriteLogLine.h"
#include "overlay/SharpDrawing.h"
#include "overlay/SharpParser.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

namespace {

// Graph id reserved for the shape stored by SetRegion. It shares m_mapGraph with the shapes from
// DrawGraph, and this id is what tells the two kinds apart.
constexpr std::int32_t kRegionGraphId = -1;

SharpInfo Parse(const std::string& strText) { return ParseSharpText(strText, SharpParseForm::kInProcess); }

}  // namespace

bool CPlayNoProcessStream::RegisterDrawFun(bool bCancelReg, unsigned int uRegionNum, bool regZoomFunc, HWND) {
    LOG_INFO(Trace(), "[iHandle=%d, bCancelReg=%d, uRegionNum:%u, regZoomFunc:%d] RegisterDrawFun is called.",
             iHandle.load(), bCancelReg ? 1 : 0, uRegionNum, regZoomFunc ? 1 : 0);
    std::lock_guard<std::mutex> lock(m_mtxGraph);
    // regZoomFunc picks which kind goes: true erases the entries with id -1, false erases the
    // others, whatever their region number. The iterator is taken from erase because the erased
    // one is no longer valid.
    for (auto it = m_mapGraph.begin(); it != m_mapGraph.end();) {
        const bool bRegionShape = it->first.graph_id == kRegionGraphId;
        if (regZoomFunc == bRegionShape) it = m_mapGraph.erase(it);
        else ++it;
    }
    return true;
}

bool CPlayNoProcessStream::SetRegion(unsigned int uRegionNum, const std::string& strRegion) {
    // Parsed before the lock is taken, so a draw callback copying shapes doesn't wait for the
    // parser.
    SharpInfo stInfo = Parse(strRegion);
    std::lock_guard<std::mutex> lock(m_mtxGraph);
    // One region shape per region number: a second call with the same number replaces the first.
    m_mapGraph[GraphParam{uRegionNum, kRegionGraphId}] = std::move(stInfo);
    return true;
}

std::string CPlayNoProcessStream::GetRegion(unsigned int) { return std::string(); }

bool CPlayNoProcessStream::DrawGraph(unsigned int uRegionNum, int& iGraphId, const std::string& strXml) {
    LOG_INFO(Trace(), "[iHandle=%d, uRegionNum:%u, sharp_list_xml:%s] DrawGraph is Called.", iHandle.load(),
             uRegionNum, strXml.c_str());
    std::lock_guard<std::mutex> lock(m_mtxGraph);
    // Storing the same text twice in one region adds nothing: the caller gets the id of the
    // existing entry. The comparison is on the exact text, so a difference in spacing alone makes
    // a new entry.
    for (const auto& entry : m_mapGraph) {
        if (entry.first.region_num == uRegionNum && entry.second.xml == strXml) {
            iGraphId = entry.first.graph_id;
            LOG_INFO(Trace(), "[iHandle=%d, iGraphId:%d] DrawGraph is End.", iHandle.load(), iGraphId);
            return true;
        }
    }
    SharpInfo stInfo = Parse(strXml);
    // The source text is kept with the parsed shapes because the duplicate search above compares
    // against it.
    stInfo.xml = strXml;
    // The counter is shared by all regions and changed under the lock. If it stands at 4, the next
    // new graph gets id 5 in whichever region it is drawn.
    m_uGraphId = m_uGraphId + 1;
    iGraphId = static_cast<int>(m_uGraphId);
    m_mapGraph[GraphParam{uRegionNum, iGraphId}] = std::move(stInfo);
    LOG_INFO(Trace(), "[iHandle=%d] DrawGraph is End.", iHandle.load());
    return true;
}

// With bAddGraph true the entry's shapes are replaced under the same id; with false the entry is
// erased. Either way the key must already exist, otherwise the last error is set and false
// returned.
bool CPlayNoProcessStream::ModGraph(unsigned int uRegionNum, int iGraphId, const std::string& strXml, bool bAddGraph) {
    if (!bAddGraph)
        LOG_INFO(Trace(), "[iHandle=%d, uRegionNum:%u, xmlGraph:%s] ModGraph is delete.", iHandle.load(), uRegionNum,
                 strXml.c_str());
    std::lock_guard<std::mutex> lock(m_mtxGraph);
    auto it = m_mapGraph.find(GraphParam{uRegionNum, iGraphId});
    if (it == m_mapGraph.end()) {
        Base::Error::SetLastError(kGraphKeyNotFound);
        LOG_WARN_CODE(Trace(), kGraphKeyNotFound, "[iHandle=%d, uRegionNum:%u, xmlGraph:%s] ModGraph is end.",
                      iHandle.load(), uRegionNum, strXml.c_str());
        return false;
    }
    if (bAddGraph) {
        it->second = Parse(strXml);
        // Refreshed along with the shapes, so that DrawGraph matches duplicates against the new
        // text, not the old.
        it->second.xml = strXml;
    } else {
        m_mapGraph.erase(it);
    }
    return true;
}

int CPlayNoProcessStream::GetGraphNum(unsigned int) {
    std::lock_guard<std::mutex> lock(m_mtxGraph);
    return static_cast<int>(m_mapGraph.size());
}

// Appends copies to vecSharps without clearing it, so callers pass an empty vector. The region
// shape with id -1 is included when its region number matches.
void CPlayNoProcessStream::GetSharpList(std::vector<SharpInfo>& vecSharps, std::uint32_t uKey) {
    std::lock_guard<std::mutex> lock(m_mtxGraph);
    for (const auto& entry : m_mapGraph)
        if (entry.first.region_num == uKey) vecSharps.push_back(entry.second);
}

// pUser must point to the stream object itself, as it is cast back without a check beyond null.
// This callback draws key 0, DrawCallBackFun1 key 1.
void CPlayNoProcessStream::DrawCallBackFun0(HDC hDc, void* pUser) {
    if (pUser == nullptr) return;
    std::vector<SharpInfo> vecSharps;
    static_cast<CPlayNoProcessStream*>(pUser)->GetSharpList(vecSharps, 0);
    DrawSharpList(hDc, vecSharps, SharpDrawForm::kInProcess);
}

void CPlayNoProcessStream::DrawCallBackFun1(HDC hDc, void* pUser) {
    if (pUser == nullptr) return;
    std::vector<SharpInfo> vecSharps;
    static_cast<CPlayNoProcessStream*>(pUser)->GetSharpList(vecSharps, 1);
    // The lock was released when GetSharpList returned, so slow drawing doesn't block changes to
    // the store; a change made meanwhile shows at the next callback.
    DrawSharpList(hDc, vecSharps, SharpDrawForm::kInProcess);
}

}  // namespace VIDRA
