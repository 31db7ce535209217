// libFuzzer target over the overlay-shape texts a client hands to a player:
// both parse forms, then the parsed shapes drawn on a small context in both
// drawing forms. Whatever the text says, drawing must stay bounded (grids and
// tilings are capped) and leave no GDI object behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gdi/WinGdi.h"
#include "overlay/SharpDrawing.h"
#include "overlay/SharpParser.h"
#include "support/SanitizerSuppressions.cpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const VIDRA::SharpInfo file = VIDRA::ParseSharpText(text, VIDRA::SharpParseForm::kRecordFile);
    const VIDRA::SharpInfo inProcess = VIDRA::ParseSharpText(text, VIDRA::SharpParseForm::kInProcess);
    if (!text.empty() && inProcess.xml != text) std::abort();
    if (file.isdifferlastcolor || !file.xml.empty()) std::abort();

    static HDC hdc = CreateMemoryDC(64, 48);
    const int live = GdiLiveObjectCount();
    VIDRA::DrawSharpList(hdc, {file}, VIDRA::SharpDrawForm::kRecordFile);
    VIDRA::DrawSharpList(hdc, {inProcess}, VIDRA::SharpDrawForm::kInProcess);
    if (GdiLiveObjectCount() != live) std::abort();
    if (GetCurrentObject(hdc, OBJ_PEN) != GetStockObject(BLACK_PEN)) std::abort();
    return 0;
}
