// The pass-through request reader and the watermark settings parser under
// libFuzzer, both fed every input. A request that reads must give every
// parameter as an integer or refuse it, and as a float, and write back as a
// reply; the watermark record's
// count must match its list and its clamped fields stay in their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plugins/TptmRequest.h"
#include "plugins/WatermarkFontParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t uSize) {
    const std::string strText(reinterpret_cast<const char*>(pData), uSize);

    TptmRequest request;
    if (ParseTptmRequest(strText.c_str(), &request)) {
        if (!request.params.isArray()) std::abort();
        for (unsigned u = 0; u <= request.params.size(); ++u) {
            int iValue = 0;
            (void)TptmIntParam(request, u, &iValue);
            (void)TptmFloatParam(request, u);
        }
        // The reply echoes the caller's first parameter: it must write back.
        Json::Value reply;
        reply["resultInfo"]["result_value"] = request.params;
        const std::string strReply = Json::FastWriter().write(reply);
        if (strReply.empty() || strReply.back() != '\n') std::abort();
    }

    KP_WATERMARK_FONT stFont;
    std::memset(&stFont, 0, sizeof(stFont));
    std::vector<std::string> vecNames;
    if (ParseWatermarkFontJson(strText, &stFont, &vecNames)) {
        if (stFont.count != vecNames.size()) std::abort();
        if (stFont.ppStrings != nullptr || stFont.pnLengths != nullptr) std::abort();
        if (stFont.FontSpace < 1.0f || stFont.FontSpace > 2.0f) std::abort();
        if (stFont.FontAlign < -1 || stFont.FontAlign > 1) std::abort();
        if (stFont.ColorAdapt != 0 && stFont.ColorAdapt != 1) std::abort();
    }
    return 0;
}
