// CPlayORVLocalFile: the overlay store (slots 27-33) and its draw callback.
// Shape texts are kept per overlay key as the client gave them (the text of
// a "text" element escaped), and parsed anew at every drawn frame: the
// region text of the key first, then its graphs by ascending id, so a later
// graph lies over an earlier one and all lie over the region.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "localfile/GraphText.h"
#include "localfile/PlayORVLocalFile.h"
#include "localfile/PlayORVLocalFileLog.h"
#include "overlay/SharpDrawing.h"
#include "overlay/SharpParser.h"

namespace VIDRA {

std::string CPlayORVLocalFile::GetRegion(unsigned int uRegionNum) {
    ORX_Guard guard(m_regionLock);
    auto it = m_mapRegion.find(uRegionNum);
    return it != m_mapRegion.end() ? it->second : std::string();
}

bool CPlayORVLocalFile::SetRegion(unsigned int uRegionNum, const std::string& strRegion) {
    ORX_Guard guard(m_regionLock);
    m_mapRegion[uRegionNum] = strRegion;
    return true;
}

bool CPlayORVLocalFile::DrawGraph(unsigned int uRegionNum, int& iGraphId, const std::string& strXml) {
    if (NotPlaying(__FUNCTION__, __LINE__, "DrawGraph fail. Current is not play.")) return false;
    ORX_Guard guard(m_graphLock);
    std::string strPoint;
    if (!PointTextOf(strXml, &strPoint) || !PointTextAccepted(strPoint)) {
        LF_FAIL_CODE(kShapeNoPoint, "[iHandle=%d,iPlayHandle=%d,sharp_list_xml=%s] DrawGraph fail. not find point.",
                     Handle(), PlayHandle(), strXml.c_str());
        return false;
    }
    const std::uint32_t uId = ++m_uGraphCount;
    iGraphId = static_cast<int>(uId);
    // An entry under that key keeps its text (a graph re-created by ModGraph
    // above the counter of its time).
    m_mapGraph.insert(std::make_pair(GraphParam{uRegionNum, static_cast<std::int32_t>(uId)}, StoredGraphText(strXml)));
    return true;
}

bool CPlayORVLocalFile::ModGraph(unsigned int uRegionNum, int iGraphId, const std::string& strXml, bool bAddGraph,
                                 bool bFlag) {
    if (NotPlaying(__FUNCTION__, __LINE__, "DrawGraph fail. Current is not play.")) return false;
    ORX_Guard guard(m_graphLock);
    const GraphParam key{uRegionNum, iGraphId};
    auto it = m_mapGraph.find(key);
    if (it != m_mapGraph.end()) {
        if (!bAddGraph) {
            m_mapGraph.erase(it);
            return true;
        }
        if (strXml.empty()) return false;
        it->second = StoredGraphText(strXml);
        return true;
    }
    if (!bAddGraph || !bFlag) return false;
    // Re-created under its own id, in the same locked step as the counter:
    // later DrawGraph calls hand out ids above it, never one in use.
    std::string strPoint;
    if (!PointTextOf(strXml, &strPoint) || !PointTextAccepted(strPoint)) {
        LF_FAIL_CODE(kShapeNoPoint, "[iHandle=%d,iPlayHandle=%d,sharp_list_xml=%s] DrawGraph fail. not find point.",
                     Handle(), PlayHandle(), strXml.c_str());
        return false;
    }
    m_mapGraph.insert(std::make_pair(key, StoredGraphText(strXml)));
    if (iGraphId > 0) m_uGraphCount = std::max(m_uGraphCount, static_cast<std::uint32_t>(iGraphId));
    return false;
}

GraphMap CPlayORVLocalFile::GetGraphList(unsigned int uRegionNum) {
    ORX_Guard guard(m_graphLock);
    GraphMap mapOut;
    auto it = m_mapGraph.lower_bound(GraphParam{uRegionNum, 0});  // id 0 comes first
    for (; it != m_mapGraph.end() && it->first.region_num == uRegionNum; ++it) mapOut.insert(*it);
    return mapOut;
}

int CPlayORVLocalFile::GetGraphNum(unsigned int uRegionNum) {
    IgnoreSlotArgs(uRegionNum);
    if (NotPlaying(__FUNCTION__, __LINE__, "GetGraphNum fail. Current is not play.")) return -1;
    ORX_Guard guard(m_graphLock);
    return static_cast<int>(m_mapGraph.size());
}

bool CPlayORVLocalFile::RegisterDrawFun(bool bRegister, unsigned int uRegionNum, bool bDraw, HWND hWnd) {
    IgnoreSlotArgs(uRegionNum, hWnd);
    if (NotPlaying(__FUNCTION__, __LINE__, "RegisterDrawFun fail. Current is not play.")) return false;
    // Registering is the start's and the zoom's work; only a cancel clears.
    if (!bRegister) return true;
    if (bDraw) {
        ORX_Guard guard(m_regionLock);
        m_mapRegion.clear();
        m_regRoomFunc = false;
    } else {
        ORX_Guard guard(m_graphLock);
        m_regDrawFunc = false;
        m_mapGraph.clear();
        m_uGraphCount = 0;
    }
    LF_INFO("[iHandle=%d,iPlayHandle=%d.m_regRoomFunc=%d,m_regDrawFunc=%d] Cancel of RegisterDrawFun Clear Sharp",
            Handle(), PlayHandle(), m_regRoomFunc.load() ? 1 : 0, m_regDrawFunc.load() ? 1 : 0);
    return true;
}

void CPlayORVLocalFile::DrawFunCallBack(LONG nPort, HDC hDc, void* pUser) {
    IgnoreSlotArgs(nPort);
    const auto* pRecord = static_cast<const DrawFunUserData*>(pUser);
    CPlayORVLocalFile* pPlayer = nullptr;
    std::uint32_t uKey = 0;
    if (pRecord == nullptr || hDc == nullptr || !pRecord->Read(&pPlayer, &uKey)) return;
    // Copies under the stores' locks (inside the slots), parsed and drawn
    // outside them.
    std::vector<SharpInfo> vecSharps;
    const std::string strRegion = pPlayer->GetRegion(uKey);
    if (!strRegion.empty()) vecSharps.push_back(ParseSharpText(strRegion, SharpParseForm::kRecordFile));
    for (const auto& entry : pPlayer->GetGraphList(uKey)) {
        if (!entry.second.empty()) vecSharps.push_back(ParseSharpText(entry.second, SharpParseForm::kRecordFile));
    }
    if (!vecSharps.empty()) DrawSharpList(hDc, vecSharps, SharpDrawForm::kRecordFile);
}

}  // namespace VIDRA
