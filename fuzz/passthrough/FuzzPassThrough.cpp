// The pass-through request reader and the watermark settings parser under
// libFuzzer, both fed every input. A request that reads must give every
// parameter as an integer or refuse it, and as a float, and write back as a
// reply; the watermark record's
// count must match its list and its clamped fields stay in their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugins/TptmRequest.h"
#include "support/WatermarkFontCheck.h"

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

    CheckWatermarkFont(strText);
    return 0;
}
