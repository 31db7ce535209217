// libFuzzer target over the overlay texts a client hands to the record-file
// player: the input is a list of operations separated by '\n' ("R" region,
// "G" graph, "M" change of the last graph; the next character picks key 0 or
// 1 and, for "M", add and re-create), each followed by its shape text. The
// store must accept exactly the texts whose point text passes the test, keep
// every stored "text" part free of raw angle brackets, hand out rising ids,
// and its draw callback must draw both keys on a small context and leave no
// GDI object behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gdi/WinGdi.h"
#include "localfile/GraphText.h"
#include "localfile/PlayORVLocalFile.h"
#include "support/SanitizerSuppressions.cpp"

namespace {

VIDRA::CPlayORVLocalFile* Player() {
    // One player for the run: it never gets a port, and only its store is
    // used ("playing" is set by hand, so the store's slots serve).
    static VIDRA::CPlayORVLocalFile* s_pPlayer = [] {
        auto* pPlayer = new VIDRA::CPlayORVLocalFile(nullptr);
        pPlayer->m_bPlay = true;
        return pPlayer;
    }();
    return s_pPlayer;
}

bool TextPartClean(const std::string& strStored) {
    std::size_t uBegin = strStored.find("<text>");
    if (uBegin == std::string::npos) return true;
    uBegin += 6;
    const std::size_t uEnd = strStored.find("</text>", uBegin);
    if (uEnd == std::string::npos) return true;
    return strStored.substr(uBegin, uEnd - uBegin).find_first_of("<>") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("VIDRA_LOG_FILE", "/dev/null", 1);  // refusals log warnings
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VIDRA::CPlayORVLocalFile& player = *Player();
    player.RegisterDrawFun(true, 0, true, nullptr);
    player.RegisterDrawFun(true, 0, false, nullptr);
    const std::string input(reinterpret_cast<const char*>(data), size);
    int iLastId = 0;
    int iOps = 0;
    std::size_t uStart = 0;
    while (uStart < input.size() && iOps++ < 16) {
        std::size_t uEnd = input.find('\n', uStart);
        if (uEnd == std::string::npos) uEnd = input.size();
        const std::string line = input.substr(uStart, uEnd - uStart);
        uStart = uEnd + 1;
        if (line.size() < 2) continue;
        const std::uint32_t uKey = static_cast<std::uint32_t>(line[1]) & 1u;
        const std::string text = line.substr(2);
        if (line[0] == 'R') {
            player.SetRegion(uKey, text);
        } else if (line[0] == 'G') {
            std::string strPoint;
            const bool bExpected = VIDRA::PointTextOf(text, &strPoint) && VIDRA::PointTextAccepted(strPoint);
            int iId = -1;
            const bool bStored = player.DrawGraph(uKey, iId, text);
            if (bStored != bExpected) std::abort();
            if (bStored) {
                if (iId <= iLastId) std::abort();  // ids only rise
                iLastId = iId;
            }
        } else if (line[0] == 'M') {
            player.ModGraph(uKey, iLastId, text, (line[1] & 2) != 0, (line[1] & 4) != 0);
        }
    }
    for (std::uint32_t uKey = 0; uKey < 2; ++uKey) {
        for (const auto& entry : player.GetGraphList(uKey))
            if (!TextPartClean(entry.second)) std::abort();
    }

    static HDC hdc = CreateMemoryDC(64, 48);
    const int live = GdiLiveObjectCount();
    for (std::uint32_t uKey = 0; uKey < 2; ++uKey) {
        VIDRA::DrawFunUserData stRecord;
        stRecord.Publish(&player, uKey);
        VIDRA::CPlayORVLocalFile::DrawFunCallBack(0, hdc, &stRecord);
    }
    if (GdiLiveObjectCount() != live) std::abort();
    return 0;
}
