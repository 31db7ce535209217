// CPlayOrvPlugin: the JSON pass-through (slot 107). The request names one of
// four player-library functions; the reply, written compactly with its keys
// in order and one newline, goes into the caller's buffer only when it fits.
#include <json/json.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/Error.h"
#include "olog/WriteLogLine.h"
#include "plugins/PlayOrvPlugin.h"
#include "vidra/ResultCodes.h"
#include "plugins/TptmRequest.h"
#include "plugins/VornexFunctionCatalog.h"

namespace {

// Writes six decimals: 1.5f becomes "1.500000". The largest float has 39 digits before the point,
// so with sign, point and decimals the text is at most 47 characters and fits the 64 bytes.
std::string FloatText(float fValue) {
    char szText[64] = {};
    std::snprintf(szText, sizeof(szText), "%f", static_cast<double>(fValue));
    return szText;
}
}  // namespace

// Works in three stages: parse the request, run the one function it names and build the reply,
// then copy the reply out if it fits. The call goes to the plugin's own port, not to the first
// argument, and iSize is only logged. A player call that fails still gets a reply with its mapped
// code, yet the return value is false.
bool CPlayOrvPlugin::TptmInterface(int /*iPort*/, const char* strFunName, int iSize, char* pResult, int* pResultLen) {
    ::VIDRA::WriteLogLine(::VIDRA::kLogInfo, ::VIDRA::LogTagOf(::VIDRA::kLogInfo), "CPlayOrvPlugin::TptmInterface",
                          __LINE__, std::string(), nullptr, "[PlayPort=%d,strFunName=%s,iSize=%d] TptmInterface is called",
                          m_lPlayPort, strFunName != nullptr ? strFunName : "", iSize);
    TptmRequest request;
    if (!ParseTptmRequest(strFunName, &request)) return false;
    // From here on a reply can be built. The request is parsed first, so a request that does not
    // parse is refused before these pointers are looked at.
    if (pResult == nullptr || pResultLen == nullptr) {
        Base::Error::SetLastError(VIDRA::kPlayerBadArgument);
        return false;
    }

    // One function: its bound check, its call, and what its reply carries.
    Json::Value reply;  // null for a name outside the table
    bool bSucceeded = false;
    // Turns a call's result into the "resultInfo" object. Success gives result_code 0 and is the
    // only place that sets bSucceeded; failure fetches the port's last error, so it must run
    // directly after the call that failed.
    auto finish = [&](const char* szName, BOOL bResult, Json::Value* pResultValue) {
        Json::Value result(Json::objectValue);
        if (bResult != 0) {
            result["result_code"] = 0u;
            bSucceeded = true;
        } else {
            std::uint32_t uCode = 0;
            SetLastErr(m_lPlayPort, nullptr, &uCode);
            PLAYER_WARN_OF("TptmInterface", uCode, "[Handle:%d, m_lPlayPort:%ld] Orv_%s is failed.", m_iHandle, Port(),
                           szName);
            result["result_code"] = uCode;
        }
        // Values are attached for a failed call too, so a reader of the reply must check
        // result_code before using them.
        if (pResultValue != nullptr) result["result_value"] = *pResultValue;
        reply["resultInfo"] = result;
    };
    // Used as "return unbound()": the method ends without a reply, and the caller's buffer and
    // length stay as they were.
    auto unbound = [] {
        Base::Error::SetLastError(VIDRA::kPlayerBadArgument);
        return false;
    };

    const std::string& strName = request.strFuncName;
    if (strName == "Vornex_SetPanoramaDisplayEffect") {
        int iEffect = 0;
        // A missing or unusable parameter ends the method before the player library is called.
        if (!TptmIntParam(request, 0, &iEffect)) return false;
        PFN_Vornex_SetPanoramaDisplayEffect pfn = Orv_Vornex_SetPanoramaDisplayEffect.load();
        if (pfn == nullptr) return unbound();
        finish("Vornex_SetPanoramaDisplayEffect", pfn(m_lPlayPort, iEffect, 0), nullptr);
    } else if (strName == "Vornex_GetPanoramaSphereViewParam") {
        int iKind = 0;
        if (!TptmIntParam(request, 0, &iKind)) return false;
        PFN_Vornex_GetPanoramaSphereViewParam pfn = Orv_Vornex_GetPanoramaSphereViewParam.load();
        if (pfn == nullptr) return unbound();
        // Stays 0 if the call writes nothing, and the reply then carries "0.000000".
        float fValue = 0.0f;
        const BOOL bResult = pfn(m_lPlayPort, iKind, &fValue, nullptr);
        // The reply entry starts as a copy of the request's first parameter, so its other members
        // come back to the caller; only paramtype and paramvalue are set here.
        Json::Value first = request.params.size() > 0 ? request.params[0u] : Json::Value(Json::objectValue);
        first["paramtype"] = 3;
        first["paramvalue"] = FloatText(fValue);
        Json::Value values(Json::arrayValue);
        values.append(first);
        finish("Vornex_GetPanoramaSphereViewParam", bResult, &values);
    } else if (strName == "Vornex_SetPanoramaSphereViewParam") {
        int iKind = 0;
        if (!TptmIntParam(request, 0, &iKind)) return false;
        const float fValue = TptmFloatParam(request, 1);
        PFN_Vornex_SetPanoramaSphereViewParam pfn = Orv_Vornex_SetPanoramaSphereViewParam.load();
        if (pfn == nullptr) return unbound();
        finish("Vornex_SetPanoramaSphereViewParam", pfn(m_lPlayPort, iKind, fValue, 0), nullptr);
    } else if (strName == "Vornex_GetStreamInfo") {
        PFN_Vornex_GetStreamInfo pfn = Orv_Vornex_GetStreamInfo.load();
        if (pfn == nullptr) return unbound();
        // Both start at -1, so a call that writes nothing shows as "-1" in the reply.
        int iFirst = -1;
        int iSecond = -1;
        const BOOL bResult = pfn(m_lPlayPort, &iFirst, &iSecond);
        Json::Value values(Json::arrayValue);
        Json::Value one(Json::objectValue);
        one["paramtype"] = 1;
        // The second output goes out first. If the call gives iFirst 7 and iSecond 9, the entries
        // are type 1 with "9" and then type 2 with "7".
        one["paramvalue"] = std::to_string(iSecond);
        values.append(one);
        Json::Value two(Json::objectValue);
        two["paramtype"] = 2;
        two["paramvalue"] = std::to_string(iFirst);
        values.append(two);
        finish("Vornex_GetStreamInfo", bResult, &values);
    }

    // The writer adds the newline. A plain success reads {"resultInfo":{"result_code":0}} and
    // takes 33 bytes with it; a name that matched no branch leaves reply null, which is written as
    // "null" and a newline, and the method returns false.
    Json::FastWriter writer;
    const std::string strReply = writer.write(reply);
    // The reply grows with what the caller's first parameter carries: it is
    // written only whole and only into the room the caller gave.
    if (*pResultLen < 0 || strReply.size() > static_cast<std::size_t>(*pResultLen)) {
        // The player function has already run at this point, so a setting may have taken effect
        // although the caller gets false. *pResultLen keeps the caller's value.
        Base::Error::SetLastError(VIDRA::kPlayerBadArgument);
        PLAYER_WARN_CODE(VIDRA::kPlayerBadArgument,
                         "[Handle:%d, m_lPlayPort:%ld, iReplySize:%d, iBufSize:%d] TptmInterface is failed.", m_iHandle,
                         Port(), static_cast<int>(strReply.size()), *pResultLen);
        return false;
    }
    // No terminating null is copied, and room for exactly the reply is enough: 33 bytes of room
    // take a 33-byte reply. The caller must go by *pResultLen to find the end.
    std::memcpy(pResult, strReply.data(), strReply.size());
    *pResultLen = static_cast<int>(strReply.size());
    ::VIDRA::WriteLogLine(::VIDRA::kLogInfo, ::VIDRA::LogTagOf(::VIDRA::kLogInfo), "CPlayOrvPlugin::TptmInterface",
                          __LINE__, std::string(), nullptr, "[PlayPort=%d,strresult=%s,iSize=%d] TptmInterface is called",
                          m_lPlayPort, strReply.c_str(), *pResultLen);
    return bSucceeded;
}
