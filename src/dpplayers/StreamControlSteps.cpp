/*
 * Carries out the stream controls that take more than one guarded call: speed steps, decode frame
 * types, picture queries, regions, extra display windows and private-data switches. Each function
 * works on the player passed in, and the calls to the decode process go through ViaProxy with a
 * generic lambda, so one body serves both families' proxies. Speed level, thrown B-frame number
 * and outline flag are kept on the player and change only after the matching call succeeded.
 * m_regionMutex guards the region texts, the outline flag and the list of extra windows, and is
 * not held while a request is sent.
 */
#include "dpplayers/StreamControlSteps.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "base/Error.h"
#include "olog/WriteLogLine.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

namespace {

// Speed levels run from -7 to 7 inclusive; StepSpeed and SpeedTo both check against this bound.
constexpr int kSpeedRange = 7;
// This and the next value travel in DrawGraph's region-number argument to switch the outline on or
// off; StoreRegionText does not use them as keys of m_mapRegion.
constexpr std::uint32_t kOutlineOpenRegion = 100;
constexpr std::uint32_t kOutlineCloseRegion = 200;
// Smallest width and height SendDisplayRegionPixels accepts, in picture pixels: 17 passes, 16 is
// refused.
constexpr long kMinRegionPixels = 17;

// The family decides three things here: which lines are logged, whether UserDefinedDecodeTypeOf
// tolerates a failed call, and whether DisplayOnAnotherWindowOf asks for the Playing guard.
bool IsOwn(const CDecodeProcessStream& player) { return player.GetFamily() == CDecodeProcessStream::kOwnDevice; }

// One pixel coordinate: fraction times size plus 0.5, truncated toward zero.
// A fraction outside 0..1 or a huge picture can leave the rectangle's range;
// such an edge is held at the range's end on either side.
LONG PixelOf(float fFraction, unsigned uSize) {
    // Computed in double so that a large product keeps its precision. A fraction of 0.5 of 1920
    // gives 960.5 and so 960; -0.1 of 100 gives -9.5 and so -9, because truncation goes toward
    // zero on both sides.
    const double dPixel = std::trunc(static_cast<double>(fFraction) * static_cast<double>(uSize) + 0.5);
    // The clamp must come before the cast, since converting a double outside LONG's range is
    // undefined. The argument order matters too: with a NaN, min hands back the NaN and max then
    // yields INT32_MIN, so even that input has a defined result.
    return static_cast<LONG>(std::max(static_cast<double>(INT32_MIN), std::min(dPixel, static_cast<double>(INT32_MAX))));
}

// Reads a decimal number without ever throwing: text with no leading digits gives 0, trailing text
// is ignored, and strtol saturates on overflow. The clamp matters where long is wider than int, as
// there 3000000000 would otherwise not fit the result.
int ClampedInt(const std::string& strNumber) {
    const long lValue = std::strtol(strNumber.c_str(), nullptr, 10);
    return static_cast<int>(std::max<long>(INT_MIN, std::min<long>(INT_MAX, lValue)));
}

}  // namespace

// ---- speed

bool StepSpeed(CDecodeProcessStream& player, bool bFaster, int iDecodeType, int iThrowFrame) {
    // Moves the speed by exactly one level. The decode type and throw number are only written to
    // the log here; they are not sent with the step.
    const char* szName = bFaster ? "Fast" : "Slow";
    if (!AdmitStreamOp(player, OpGuard::Playing, szName)) return false;
    const int iLevel = player.m_iPlaySpeed.load();
    // Only the end being approached is checked: at level 7 Fast is refused but Slow still works,
    // and at -7 it is the other way round.
    if (bFaster ? iLevel >= kSpeedRange : iLevel <= -kSpeedRange) {
        Base::Error::SetLastError(kSpeedOutOfRange);
        VIDRA_LOG_CODE_AS(szName, kLogWarn, player.m_strLogPrefix, kSpeedOutOfRange,
                          "[iHandle=%d,decode_type=%d,throw_frame=%d,m_iPlaySpeed=%d,rangeSpeed=%d] %s is error.play "
                          "speed is out limit.",
                          player.iHandle.load(), iDecodeType, iThrowFrame, iLevel, kSpeedRange, szName);
        return false;
    }
    const UINT id = ResourceOf(player);
    if (!ViaProxy(player, [&](const auto& proxy) { return bFaster ? proxy.Fast(id) : proxy.Slow(id); }))
        return false;
    // The level follows the decode process, so it moves only once the call succeeded. A successful
    // step also ends a pause.
    player.m_iPlaySpeed += bFaster ? 1 : -1;
    player.m_bPause = false;
    return true;
}

// Reaches a target level by repeated single steps through the player's own Fast and Slow. pErr is
// optional and written only on failure. A return of 0 can mean a refusal or that the level was
// already the target, so the caller needs pErr to tell them apart.
int SpeedTo(CDecodeProcessStream& player, int iSpeed, int iDecodeType, int iThrowFrame, int* pErr) {
    const bool bOwn = IsOwn(player);
    const int iHandle = player.iHandle.load();
    if (iSpeed < -kSpeedRange || iSpeed > kSpeedRange) {
        if (pErr != nullptr) *pErr = static_cast<int>(kInvalidParam);
        Base::Error::SetLastError(kInvalidParam);
        LOG_WARN_CODE(player.m_strLogPrefix, kInvalidParam,
                      "[iHandle=%d,iSpeed=%d,SpeedRange=%d,decode_type=%d,throw_frame=%d] SetSpeedTo is error.param "
                      "is error.",
                      iHandle, iSpeed, kSpeedRange, iDecodeType, iThrowFrame);
        return 0;
    }
    if (!player.IsPlay()) {
        if (pErr != nullptr) *pErr = static_cast<int>(kNotPlaying);
        Base::Error::SetLastError(kNotPlaying);
        LOG_WARN_CODE(player.m_strLogPrefix, kNotPlaying,
                      "[iHandle=%d,iSpeed=%d,decode_type=%d,throw_frame=%d] SetSpeedTo is error.is not play.", iHandle,
                      iSpeed, iDecodeType, iThrowFrame);
        return 0;
    }
    if (!player.CheckResource()) {
        if (pErr != nullptr) *pErr = static_cast<int>(kNotPlaying);
        return 0;
    }
    // Kept because the steps below change m_iPlaySpeed, while the result on success is measured
    // from the starting level.
    const int iAtEntry = player.m_iPlaySpeed.load();
    // The first pass steps up, the second steps down, and at most one of them has work: from 2 to
    // 5 the first makes three Fast calls and the second finds 5 < 5 false. The level is read again
    // before each step, so the loop ends only because a successful Fast or Slow moves it.
    for (int i = 0; i < 2; ++i) {
        const bool bFaster = i == 0;
        while (bFaster ? iSpeed > player.m_iPlaySpeed.load() : iSpeed < player.m_iPlaySpeed.load()) {
            if (bFaster ? player.Fast(iDecodeType, iThrowFrame) : player.Slow(iDecodeType, iThrowFrame)) continue;
            // The code the failed step left in the library's store, not the
            // operating system's thread error.
            if (pErr != nullptr) *pErr = static_cast<int>(Base::Error::GetLastError());
            if (bOwn)
                LOG_DEBUG(player.m_strLogPrefix, "[iSpeed=%d, m_iPlaySpeed=%d]%s failed.", iSpeed,
                          player.m_iPlaySpeed.load(), bFaster ? "Fast" : "Slow");
            // On failure the result is the distance still to go, with completed steps kept: from 0
            // to 3 with the third step failing, the level stays at 2 and 1 is returned.
            return iSpeed - player.m_iPlaySpeed.load();
        }
    }
    const UINT id = ResourceOf(player);
    // Set after the last step and also when no step was needed. A failure is only logged: the
    // speed has already been reached and the result stays a success.
    if (!ViaProxy(player, [&](const auto& proxy) { return proxy.SetDecodeFrameType(id, iDecodeType); }))
        LOG_INFO(player.m_strLogPrefix, "SetDecodeFrameType failed");
    if (bOwn) LOG_DEBUG(player.m_strLogPrefix, "[iSpeed=%d, iCurSpeed=%d]SetSpeedTo succ.", iSpeed, iAtEntry);
    // On success this is the whole signed change, so from 2 to 5 gives 3 and from 5 to 2 gives -3.
    return iSpeed - iAtEntry;
}

// ---- decode frame type

bool DefaultDecodeTypeBy(CDecodeProcessStream& player, const DefaultDecodeTypeRow* pRows, std::size_t uRows) {
    // Applies the decode settings that the caller's table holds for the current speed level; the
    // first row with that level wins.
    const int iLevel = player.m_iPlaySpeed.load();
    const DefaultDecodeTypeRow* pRow = std::find_if(
        pRows, pRows + uRows, [&](const DefaultDecodeTypeRow& row) { return row.iLevel == iLevel; });
    // A level without a row needs no change, so this succeeds before the resource is even checked.
    if (pRow == pRows + uRows) return true;
    if (!player.CheckResource()) return false;
    const UINT id = ResourceOf(player);
    const unsigned uThrown = player.m_uThrowBFrameNum;
    // The row's throw number is sent only if the number last set through ThrowBFrameOf is low
    // enough: 0 or 1 for kWhenBelowTwo, 0 for kWhenNone. A caller's setting of 2 is therefore left
    // alone. The number sent here is not stored in m_uThrowBFrameNum, so later passes still judge
    // by the caller's value.
    const bool bThrow = (pRow->eThrowWhen == DefaultDecodeTypeRow::kWhenBelowTwo && uThrown < 2) ||
                        (pRow->eThrowWhen == DefaultDecodeTypeRow::kWhenNone && uThrown == 0);
    if (bThrow && !ViaProxy(player, [&](const auto& proxy) { return proxy.ThrowBFrameNum(id, pRow->uThrow); })) {
        LOG_WARN_CODE(player.m_strLogPrefix, Base::Error::GetLastError(),
                      "[iHandle=%d,iSpeed=%d,iThroeB=%u] ThrowBFrame is error", player.iHandle.load(), iLevel,
                      pRow->uThrow);
        return false;
    }
    if (ViaProxy(player, [&](const auto& proxy) { return proxy.SetDecodeFrameType(id, pRow->iType); })) return true;
    if (pRow->bLineShowsThrown)
        LOG_WARN_CODE(player.m_strLogPrefix, Base::Error::GetLastError(),
                      "[iHandle=%d,iSpeed=%d,m_uThrowBFrameNum=%d,%s] SetDecodeFrameType is error",
                      player.iHandle.load(), iLevel, static_cast<int>(uThrown), pRow->szTypeText);
    else
        LOG_WARN_CODE(player.m_strLogPrefix, Base::Error::GetLastError(),
                      "[iHandle=%d,iSpeed=%d,%s] SetDecodeFrameType is error", player.iHandle.load(), iLevel,
                      pRow->szTypeText);
    return false;
}

// Sends the throw number first and the frame type second, where a negative value means leave that
// setting as it is. With type 1 and throw -1, only the type is sent. iMaxType lets each caller set
// its own upper limit for the type; the throw number may be at most 2.
bool UserDefinedDecodeTypeOf(CDecodeProcessStream& player, int iDecodeType, int iThrowFrame, int iMaxType) {
    const bool bOwn = IsOwn(player);
    const int iHandle = player.iHandle.load();
    const std::string& strTrace = player.m_strLogPrefix;
    if (iDecodeType > iMaxType || iThrowFrame > 2) {
        Base::Error::SetLastError(kInvalidParam);
        LOG_WARN_CODE(strTrace, kInvalidParam,
                      "[iHandle=%d,decode_type=%d,throw_frame=%d] UserDefinedDecodeType is error.param is error.",
                      iHandle, iDecodeType, iThrowFrame);
        return false;
    }
    if (!player.CheckResource()) return false;
    const UINT id = ResourceOf(player);
    if (iThrowFrame < 0) {
        LOG_DEBUG(strTrace, "[iHandle=%d,decode_type=%d,throw_frame=%d] Throw B frame no use", iHandle, iDecodeType,
                  iThrowFrame);
    } else if (ViaProxy(player,
                        [&](const auto& proxy) { return proxy.ThrowBFrameNum(id, static_cast<UINT>(iThrowFrame)); })) {
        // For an own-device player a failed throw matches neither this test nor the next branch,
        // so it passes without a line and the frame type is still sent.
        if (bOwn)
            LOG_DEBUG(strTrace, "[iHandle=%d,decode_type=%d,throw_frame=%d] Throw B frame succ", iHandle, iDecodeType,
                      iThrowFrame);
    } else if (!bOwn) {
        LOG_WARN_CODE(strTrace, Base::Error::GetLastError(),
                      "[iHandle=%d,decode_type=%d,throw_frame=%d] ThrowBFrame is error", iHandle, iDecodeType,
                      iThrowFrame);
        // For the other family a failed throw ends the call, and the frame type is not sent.
        return false;
    }
    if (iDecodeType < 0) {
        LOG_DEBUG(strTrace, "[iHandle=%d,decode_type=%d,throw_frame=%d] Set decode frame type no use", iHandle,
                  iDecodeType, iThrowFrame);
        return true;
    }
    if (ViaProxy(player, [&](const auto& proxy) { return proxy.SetDecodeFrameType(id, iDecodeType); })) return true;
    // An own-device player reports success even though the type was not taken; only the debug line
    // shows it.
    if (bOwn) {
        LOG_DEBUG(strTrace, "[iHandle=%d,decode_type=%d] SetDecodeFrameType failed in UserDefinedDecodeType()",
                  iHandle, iDecodeType);
        return true;
    }
    LOG_WARN_CODE(strTrace, Base::Error::GetLastError(),
                  "[iHandle=%d,decode_type=%d,throw_frame=%d] SetDecodeFrameType is error", iHandle, iDecodeType,
                  iThrowFrame);
    return false;
}

// The number is remembered only after the decode process took it, because DefaultDecodeTypeBy
// decides from it whether to send a throw number of its own.
bool ThrowBFrameOf(CDecodeProcessStream& player, unsigned uNum) {
    if (!AdmitStreamOp(player, OpGuard::Playing, "ThrowBFrame")) return false;
    const UINT id = ResourceOf(player);
    if (!ViaProxy(player, [&](const auto& proxy) { return proxy.ThrowBFrameNum(id, uNum); })) return false;
    player.m_uThrowBFrameNum = uNum;
    return true;
}

// ---- pictures

bool PictureSizeOf(CDecodeProcessStream& player, unsigned& uWidth, unsigned& uHeight) {
    // A refused query zeroes both outputs, so the caller does not read old values. If the proxy
    // call itself fails, the outputs are whatever that call left in them.
    if (!AdmitStreamOp(player, OpGuard::Playing, "GetPictureSize")) {
        uWidth = 0;
        uHeight = 0;
        return false;
    }
    const UINT id = ResourceOf(player);
    return ViaProxy(player, [&](const auto& proxy) { return proxy.GetPictureSize(id, uWidth, uHeight); });
}

bool FrameRateOf(CDecodeProcessStream& player, unsigned& uRate) {
    if (!AdmitStreamOp(player, OpGuard::Playing, "GetFrameRate")) {
        // All bits set marks a refused query, which keeps it apart from a rate of 0.
        uRate = 0xFFFFFFFFu;
        return false;
    }
    const UINT id = ResourceOf(player);
    return ViaProxy(player, [&](const auto& proxy) { return proxy.GetFrameRate(id, uRate); });
}

// ---- regions, shapes and display windows

void RegionPointNumbers(const std::string& strRegion, int aiNumbers[4]) {
    // The output is zeroed first, so missing tags, an empty list or too few numbers leave zeros,
    // which StoreRegionText reads as no region.
    std::fill(aiNumbers, aiNumbers + 4, 0);
    const std::size_t uOpen = strRegion.find("<point>");
    if (uOpen == std::string::npos) return;
    // Skips the seven characters of the opening tag.
    const std::size_t uStart = uOpen + 7;
    const std::size_t uClose = strRegion.find("</point>", uStart);
    if (uClose == std::string::npos) return;
    // The added semicolon closes the last number, so the loop needs no special case for the end of
    // the text.
    const std::string strPoints = strRegion.substr(uStart, uClose - uStart) + ";";
    int iCount = 0;
    std::size_t uFrom = 0;
    // Commas and semicolons separate alike and reading stops at four numbers: 10,20;30,40;50,60
    // gives 10, 20, 30, 40, while a lone 5 gives 5, 0, 0, 0.
    for (std::size_t i = 0; i < strPoints.size() && iCount < 4; ++i) {
        if (strPoints[i] != ',' && strPoints[i] != ';') continue;
        aiNumbers[iCount++] = ClampedInt(strPoints.substr(uFrom, i - uFrom));
        uFrom = i + 1;
    }
}

// Stores the text and switches the outline when needed. The result is true even if the switch
// fails, since the text has been stored by then.
bool StoreRegionText(CDecodeProcessStream& player, std::uint32_t uRegionNum, const std::string& strRegion) {
    int aiNumbers[4];
    RegionPointNumbers(strRegion, aiNumbers);
    const bool bAnyPositive = std::any_of(aiNumbers, aiNumbers + 4, [](int i) { return i > 0; });
    std::uint32_t uOutline = 0;
    {
        boost::unique_lock<boost::shared_mutex> lock(player.m_regionMutex);
        player.m_mapRegion[uRegionNum] = strRegion;
        // A request goes out only when the state changes. One positive number with the flag off
        // gives 100, no positive number with the flag on gives 200, and otherwise uOutline stays
        // 0.
        if (bAnyPositive && !player.m_bGetRegion) uOutline = kOutlineOpenRegion;
        if (!bAnyPositive && player.m_bGetRegion) uOutline = kOutlineCloseRegion;
    }
    if (uOutline == 0) return true;
    // Sent without the lock: the decode process may ask for the region
    // ("get_region", answered under the shared lock) before it replies.
    int iScratchId = 0;
    // After a failed request the flag keeps its old value, so the next stored text that calls for
    // the same switch tries again.
    if (!player.DrawGraph(uOutline, iScratchId, strRegion)) return true;
    {
        boost::unique_lock<boost::shared_mutex> lock(player.m_regionMutex);
        player.m_bGetRegion = uOutline == kOutlineOpenRegion;
    }
    WriteLogLine(kLogInfo, "KavloInfo", __FUNCTION__, __LINE__, player.m_strLogPrefix, nullptr,
                 uOutline == kOutlineOpenRegion ? "[iHandle=%d] OPEN_GETREGION!" : "[iHandle=%d] CLOSE_GETREGION!",
                 player.iHandle.load());
    return true;
}

// Returns a copy made under the shared lock, so the caller can use it after the map has changed.
// An unknown region gives an empty text.
std::string RegionTextOf(CDecodeProcessStream& player, std::uint32_t uRegionNum) {
    boost::shared_lock<boost::shared_mutex> lock(player.m_regionMutex);
    const auto it = player.m_mapRegion.find(uRegionNum);
    return it == player.m_mapRegion.end() ? std::string() : it->second;
}

bool DrawGraphRequest(CDecodeProcessStream& player, std::uint32_t uRegionNum, int& iGraphId,
                      const std::string& strXml) {
    // The request starts with graph id 0, and the id handed back is read from this record after
    // the call. The caller's iGraphId is left untouched on failure.
    GraphParam graph = GraphParamOf(uRegionNum, 0, true);
    const UINT id = ResourceOf(player);
    if (!ViaProxy(player, [&](const auto& proxy) { return proxy.DrawGraph(id, graph, strXml); })) return false;
    iGraphId = graph.graph_id;
    return true;
}

// Rejects NaN and infinities but lets edges lie outside the picture; DisplayFractionsWithinPicture
// is the stricter test. Neither compares opposite edges.
bool DisplayFractionsFinite(float fLeft, float fTop, float fRight, float fBottom) {
    for (const float f : {fLeft, fTop, fRight, fBottom})
        if (!std::isfinite(f)) return false;
    return true;
}

bool DisplayFractionsWithinPicture(float fLeft, float fTop, float fRight, float fBottom) {
    for (const float f : {fLeft, fTop, fRight, fBottom})
        if (!std::isfinite(f) || f < 0.0f || f > 1.0f) return false;
    return true;
}

// Each edge is rounded on its own, so two regions that share a fraction also share the pixel edge.
RECT DisplayPixels(float fLeft, float fTop, float fRight, float fBottom, unsigned uWidth, unsigned uHeight) {
    RECT rect;
    rect.left = PixelOf(fLeft, uWidth);
    rect.top = PixelOf(fTop, uHeight);
    rect.right = PixelOf(fRight, uWidth);
    rect.bottom = PixelOf(fBottom, uHeight);
    return rect;
}

// Turns fractions into pixels of the current picture, so the size is fetched on every call and a
// failure there ends it.
bool SendDisplayRegionPixels(CDecodeProcessStream& player, std::uint32_t uRegionNum, float fLeft, float fTop,
                             float fRight, float fBottom, HWND hWnd, bool bEnable) {
    const UINT id = ResourceOf(player);
    unsigned uWidth = 0, uHeight = 0;
    if (!ViaProxy(player, [&](const auto& proxy) { return proxy.GetPictureSize(id, uWidth, uHeight); })) return false;
    const RECT rect = DisplayPixels(fLeft, fTop, fRight, fBottom, uWidth, uHeight);
    // This also catches reversed edges, whose difference is negative, and a 0 by 0 picture, where
    // every edge becomes 0. In a picture 1920 wide, 0.5 to 0.505 gives 960 to 970, which is 10
    // pixels and refused.
    if (static_cast<long>(rect.right) - rect.left < kMinRegionPixels ||
        static_cast<long>(rect.bottom) - rect.top < kMinRegionPixels) {
        Base::Error::SetLastError(kRegionTooSmall);
        return false;
    }
    if (ViaProxy(player, [&](const auto& proxy) { return proxy.SetDisplayRegion(id, uRegionNum, &rect, hWnd, bEnable); }))
        return true;
    LOG_WARN_CODE(player.m_strLogPrefix, Base::Error::GetLastError(), "[iHandle=%d] SetDisplayRegion is error.",
                  player.iHandle.load());
    return false;
}

// Sets the error, logs the four fractions and always returns false, so a caller can return its
// result directly.
bool RefuseDisplayFractions(CDecodeProcessStream& player, float fLeft, float fTop, float fRight, float fBottom) {
    Base::Error::SetLastError(kInvalidParam);
    LOG_WARN_CODE(player.m_strLogPrefix, kInvalidParam,
                  "[iHandle=%d,iPlayHandle=%d,fLefPer=%f, fTopPer=%f, fRightPer=%f, fBottomPer=%f] SetDisplayRegion "
                  "fail.",
                  player.iHandle.load(), player.m_idResource.load(), static_cast<double>(fLeft),
                  static_cast<double>(fTop), static_cast<double>(fRight), static_cast<double>(fBottom));
    return false;
}

// Shows a region in a further window or ends that. m_vecDisplayParam holds one window per region,
// so a region already shown in one window is refused for a different one, whether opening or
// closing.
bool DisplayOnAnotherWindowOf(CDecodeProcessStream& player, std::uint32_t uRegionNum, HWND hDestWnd, bool bEnable) {
    if (hDestWnd == nullptr || uRegionNum == 0) {
        // Region 0 is the main display region, which SetDisplayRegion sets.
        Base::Error::SetLastError(kInvalidParam);
        return false;
    }
    // Only the other-vendor family must pass the Playing guard; the resource check that follows
    // applies to both.
    if (!IsOwn(player) && !AdmitStreamOp(player, OpGuard::Playing, "DisplayOnAnotherWindow")) return false;
    if (!player.CheckResource()) return false;
    const UINT id = ResourceOf(player);
    // The null rectangle means no part of the picture is named; region number, window and switch
    // are all that is sent.
    auto send = [&](bool bOn) {
        return ViaProxy(player,
                        [&](const auto& proxy) { return proxy.SetDisplayRegion(id, uRegionNum, nullptr, hDestWnd, bOn); });
    };
    {
        boost::unique_lock<boost::shared_mutex> lock(player.m_regionMutex);
        std::vector<DisplayParam>& vec = player.m_vecDisplayParam;
        const auto it = std::find_if(vec.begin(), vec.end(),
                                     [&](const DisplayParam& param) { return param.uRegionNum == uRegionNum; });
        if (it != vec.end()) {
            if (it->hDestWnd != hDestWnd) {
                lock.unlock();
                Base::Error::SetLastError(kInvalidParam);
                LOG_WARN_CODE(player.m_strLogPrefix, kInvalidParam,
                              "[iHandle=%d] DisplayOnAnotherWindow is error,hDestWnd is not same",
                              player.iHandle.load());
                return false;
            }
            // Opening the same pair again succeeds without a second request.
            if (bEnable) return true;
            vec.erase(it);
            // Released before sending for the same reason as in StoreRegionText: a region query
            // answered under the shared lock would otherwise have to wait for this call.
            lock.unlock();
            return send(false);
        }
    }
    // Closing a region that is not listed has nothing to undo and counts as done.
    if (!bEnable) return true;
    if (!send(true)) return false;
    // The lock is taken afresh and the pair added only after the decode process accepted it, so a
    // failed opening leaves no entry and can be tried again.
    boost::unique_lock<boost::shared_mutex> lock(player.m_regionMutex);
    player.m_vecDisplayParam.emplace_back(uRegionNum, hDestWnd, 0, 0);
    return true;
}

// Replaces the caller's vector with a copy taken under the shared lock; later openings and
// closings do not show in it.
void DisplayParamsOf(CDecodeProcessStream& player, std::vector<DisplayParam>& vecParam) {
    boost::shared_lock<boost::shared_mutex> lock(player.m_regionMutex);
    vecParam = player.m_vecDisplayParam;
}

// ---- private data

bool RunPrivateDataSteps(CDecodeProcessStream& player, const PrivateDataStep* pSteps, std::size_t uSteps) {
    // The resource is checked once for the whole sequence, so an empty list still fails without it
    // and succeeds with it.
    if (!player.CheckResource()) return false;
    const UINT id = ResourceOf(player);
    // Steps run in table order and stop at the first failure. Those already done are not undone,
    // so a false result can leave the earlier switches changed.
    for (std::size_t i = 0; i < uSteps; ++i) {
        const PrivateDataStep& step = pSteps[i];
        const bool bDone = ViaProxy(player, [&](const auto& proxy) {
            switch (step.eKind) {
                case PrivateDataStep::kRender: return proxy.RenderPrivateData(id, step.iType, step.bOn);
                case PrivateDataStep::kRenderEx:
                    return proxy.RenderPrivateDataEx(id, step.iType, step.iSubType, step.bOn);
                case PrivateDataStep::kOnCapture: return proxy.SetShowPrivateDataOnCapture(id, step.iType, step.bOn);
            }
            // Reached only for a kind outside the three cases, which then counts as a failed step.
            return false;
        });
        if (!bDone) return false;
    }
    return true;
}

}  // namespace VIDRA
