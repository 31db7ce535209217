// StreamControlSteps.h — the steps of the stream controls that both
// decode-process families share: the speed arithmetic, the region texts and
// their outline, the display-region arithmetic, the extra display windows,
// the decode-frame-type choice by speed level and the private-data sequences.
// The families' written-out operations (PlayORVStreamBaseControls.cpp,
// PlayThirdStreamBaseControls.cpp) call them with the player; where the
// families differ the step asks the player's family. Every guard is one of
// OperationGuard.h.
//
// Threads: the client's threads, serialised by the stream front. The region
// map and the window list are read under m_regionMutex held shared and changed
// under it held exclusively; no step holds it across a decode-process
// request (the request receiver reads the region map while the decode process
// waits for an answer). Each request blocks until its reply or its time-out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/GraphParam.h"
#include "dpplayers/DecodeProcessProxy.h"
#include "dpplayers/DecodeProcessStream.h"
#include "dpplayers/OperationGuard.h"
#include "dpplayers/ThirdDecodeProcessProxy.h"
#include "vidra/PlayRecords.h"
#include "vidra/WinTypes.h"

namespace VIDRA {

// The shape descriptor the players send with a shape text.
inline GraphParam GraphParamOf(std::uint32_t uRegionNum, std::int32_t iGraphId, bool bAddGraph) {
    GraphParam graph;
    graph.region_num = uRegionNum;
    graph.graph_id = iGraphId;
    graph.add_graph = bAddGraph;
    return graph;
}

// Runs f with the player's family proxy (both proxies name their forwarders alike).
template <typename F>
auto ViaProxy(const CDecodeProcessStream& player, F&& f) {
    static const CDecodeProcessProxy orvProxy;
    static const CThirdDecodeProcessProxy thirdProxy;
    return player.GetFamily() == CDecodeProcessStream::kOwnDevice ? f(orvProxy) : f(thirdProxy);
}

inline UINT ResourceOf(const CDecodeProcessStream& player) { return static_cast<UINT>(player.m_idResource.load()); }

// ---- speed

// One level faster (bFaster) or slower after the guard: refused with
// kSpeedOutOfRange at 7 (and the custom level 8) going faster, at -7 going
// slower; on success the level moves by one and the pause ends.
bool StepSpeed(CDecodeProcessStream& player, bool bFaster, int iDecodeType, int iThrowFrame);
// SetSpeedTo: the steps through the player's own Fast and Slow, then the
// frame-type request; the levels moved, or those still missing after a failed
// step (pErr then receives the code that step left in the last-error store).
int SpeedTo(CDecodeProcessStream& player, int iSpeed, int iDecodeType, int iThrowFrame, int* pErr);

// ---- decode frame type

// One row of a family's choice of frames by speed level.
struct DefaultDecodeTypeRow {
    int iLevel;
    enum Throw { kNever, kWhenBelowTwo, kWhenNone } eThrowWhen;
    unsigned uThrow;           // B frames to throw when eThrowWhen holds
    int iType;                 // the decode frame type requested
    const char* szTypeText;    // how the failure line names the type
    bool bLineShowsThrown;     // the failure line also shows m_uThrowBFrameNum
};
// DefaultDecodeType by a family's rows (a level without a row: nothing, true).
bool DefaultDecodeTypeBy(CDecodeProcessStream& player, const DefaultDecodeTypeRow* pRows, std::size_t uRows);
// UserDefinedDecodeType: decode_type at most iMaxType, throw_frame at most 2.
bool UserDefinedDecodeTypeOf(CDecodeProcessStream& player, int iDecodeType, int iThrowFrame, int iMaxType);
// ThrowBFrame after the guard; the count is kept only when the request succeeded.
bool ThrowBFrameOf(CDecodeProcessStream& player, unsigned uNum);

// ---- pictures

// The guarded queries; a stopped player writes 0 and 0, or 0xFFFFFFFF.
bool PictureSizeOf(CDecodeProcessStream& player, unsigned& uWidth, unsigned& uHeight);
bool FrameRateOf(CDecodeProcessStream& player, unsigned& uRate);

// ---- regions, shapes and display windows

// The first four numbers of the region text's point list ("<point>" ...
// "</point>", numbers split at "," and ";"); zeros for what is missing.
void RegionPointNumbers(const std::string& strRegion, int aiNumbers[4]);
// SetRegion: stores the text, then opens (region 100) or closes (region 200)
// the decode process's region outline through the player's DrawGraph when the
// point list asks for a change; the outline flag follows only a request that
// succeeded, so a failed switch is tried again at the next call. Always true.
bool StoreRegionText(CDecodeProcessStream& player, std::uint32_t uRegionNum, const std::string& strRegion);
std::string RegionTextOf(CDecodeProcessStream& player, std::uint32_t uRegionNum);
// DrawGraph's request once the family's guard has passed.
bool DrawGraphRequest(CDecodeProcessStream& player, std::uint32_t uRegionNum, int& iGraphId,
                      const std::string& strXml);

// Fractions a client gives for a display region. Any finite value is a
// region: one beyond the picture's edge gives pixels beyond it, which the
// decode process handles. NaN and infinity have no pixels.
bool DisplayFractionsFinite(float fLeft, float fTop, float fRight, float fBottom);
// Finite and within [0, 1]: the own-device SetDisplayRegionEx's stricter check.
bool DisplayFractionsWithinPicture(float fLeft, float fTop, float fRight, float fBottom);
// The pixel rectangle of fractions of a picture: each edge the fraction times
// the size plus 0.5, truncated, and held within the int range.
RECT DisplayPixels(float fLeft, float fTop, float fRight, float fBottom, unsigned uWidth, unsigned uHeight);
// Asks the picture size and sends the pixel rectangle of the fractions for
// the region number, refusing regions of 16 pixels or less (kRegionTooSmall);
// a refused request writes "[iHandle=%d] SetDisplayRegion is error.".
bool SendDisplayRegionPixels(CDecodeProcessStream& player, std::uint32_t uRegionNum, float fLeft, float fTop,
                             float fRight, float fBottom, HWND hWnd, bool bEnable);
// The refusal of fractions that a region check rejects (kInvalidParam, a line).
bool RefuseDisplayFractions(CDecodeProcessStream& player, float fLeft, float fTop, float fRight, float fBottom);
bool DisplayOnAnotherWindowOf(CDecodeProcessStream& player, std::uint32_t uRegionNum, HWND hDestWnd, bool bEnable);
void DisplayParamsOf(CDecodeProcessStream& player, std::vector<DisplayParam>& vecParam);

// ---- private data

struct PrivateDataStep {
    enum Kind { kRender, kRenderEx, kOnCapture } eKind;
    int iType;
    int iSubType;  // kRenderEx only
    bool bOn;
};
// Sends the steps in order and stops at the first refused one; true when all
// were confirmed.
bool RunPrivateDataSteps(CDecodeProcessStream& player, const PrivateDataStep* pSteps, std::size_t uSteps);

}  // namespace VIDRA
