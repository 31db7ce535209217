// DeviceContext.h — inside the drawing layer: the records behind HDC and the
// GDI object handles, shared by the GDI calls (WinGdi.cpp) and the GDI+
// classes (GdiPlus.cpp). Not part of the layer's interface.
//
// A GdiObject lives in the registry (GdiRegistry) from its creation to its
// deletion; its selection count says in how many contexts it is selected.
// HDC__ owns its cairo surface and a cairo context with the GDI defaults; the
// objects it has selected are counted, not owned. Consecutive LineTo calls
// with one pen build one open path, stroked (FlushPath) before anything else
// touches the context or its pixels are read: one stroke per polyline, not one
// per segment.
#pragma once

#include <cairo.h>

#include <atomic>
#include <string>
#include <vector>

#include "gdi/WinGdi.h"

enum class GdiKind { kPen, kBrush, kFont };

struct GdiObject {
    GdiKind kind = GdiKind::kPen;
    bool bStock = false;
    std::atomic<int> iSelected{0};
    // pen
    int iPenStyle = PS_SOLID;
    int iPenWidth = 1;
    // brush: bHollow for the null brush
    bool bHollow = false;
    COLORREF color = 0;
    // font
    int iHeight = 0;
    int iWeight = FW_NORMAL;
    bool bItalic = false;
    bool bUnderline = false;
    bool bStrikeOut = false;
    DWORD uCharSet = DEFAULT_CHARSET;
    DWORD uQuality = DEFAULT_QUALITY;
    DWORD uPitchAndFamily = 0;
    std::string strFace;  // UTF-8

    std::string Describe() const;
};

struct HDC__ {
    int iWidth = 0;
    int iHeight = 0;
    cairo_surface_t* pSurface = nullptr;
    cairo_t* pCairo = nullptr;
    HPEN hPen = nullptr;
    HBRUSH hBrush = nullptr;
    HFONT hFont = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int iBkMode = OPAQUE;
    POINT position = {0, 0};
    bool bPathOpen = false;
    bool bLog = false;
    std::vector<std::string> vecLog;

    void Log(std::string strLine) {
        if (bLog) vecLog.push_back(std::move(strLine));
    }
};

namespace gdi {

// Whether `hdc` is a live device context (created and not deleted).
bool IsLiveDC(HDC hdc);
// Strokes the open LineTo path, if any.
void FlushPath(HDC hdc);
// "#rrggbb" of a colour reference.
std::string ColorText(COLORREF color);
// The text in double quotes, as UTF-8, for log lines.
std::string QuotedText(const std::wstring& wstrText);
std::string ToUtf8(const WCHAR* pText, std::size_t uLength);

}  // namespace gdi
