// GdiPlus.h — the GDI+ calls the overlay drawing uses: start-up, and text
// drawn with a world transform on a device context (Graphics, Font,
// SolidBrush, DrawString).
//
// The library starts GDI+ once per process and never shuts it down (its
// drawing code only needs it started). Here start-up does no work of its own:
// it hands out a token and answers with a status, Ok unless a test has asked
// for another one. Every call is counted so that a test can see that the
// library started GDI+ once and only once.
//
// A Graphics draws on the raster of the device context it was made on, with
// its own world transform (identity at first); text is anti-aliased and laid
// out by Pango like DrawTextW's, from the top-left corner of the layout. A
// font size in points is converted at 96 dots per inch. Graphics calls appear
// in the context's call log, for example
//   "DrawString(\"ab\") font=14pt/0/Microsoft YaHei UI argb=#7fff0000 at=200,100 angle=30"
// (the origin of the transformed (0, 0) and the rotation in degrees).
//
// Threads: start-up may be called from any thread (the status, the count and
// the token counter are atomics). A Graphics is used by the thread that uses
// its device context, and must be destroyed before the context is deleted.
#pragma once

#include <cstdint>

#include "gdi/WinGdi.h"

namespace Gdiplus {

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    GdiplusNotInitialized = 18
};

typedef void (*DebugEventProc)(int level, char* message);

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    DebugEventProc DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

// Returns the status that SetStartupStatus chose (Ok by default) and, on Ok,
// writes a fresh non-zero token. A null token or input, or an input whose
// version is not 1, gives InvalidParameter.
GDI_API Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
GDI_API void GdiplusShutdown(ULONG_PTR token);

// Test hooks: the status the next start-ups give, and how many were made.
GDI_API void SetStartupStatus(Status status);
GDI_API int StartupCallCount();

typedef float REAL;
typedef int INT;
typedef std::uint32_t ARGB;

enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3, UnitInch = 4, UnitDocument = 5, UnitMillimeter = 6 };
enum FontStyle { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2, FontStyleBoldItalic = 3,
                 FontStyleUnderline = 4, FontStyleStrikeout = 8 };
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

class GDI_API Color {
public:
    Color() = default;
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb((ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | b) {}
    BYTE GetA() const { return static_cast<BYTE>(m_argb >> 24); }
    BYTE GetR() const { return static_cast<BYTE>(m_argb >> 16); }
    BYTE GetG() const { return static_cast<BYTE>(m_argb >> 8); }
    BYTE GetB() const { return static_cast<BYTE>(m_argb); }
    ARGB GetValue() const { return m_argb; }

private:
    ARGB m_argb = 0xFF000000u;
};

struct PointF {
    PointF() = default;
    PointF(REAL fx, REAL fy) : X(fx), Y(fy) {}
    REAL X = 0;
    REAL Y = 0;
};

class GDI_API Brush {
public:
    virtual ~Brush() = default;
    const Color& GetColor() const { return m_color; }

protected:
    explicit Brush(const Color& color) : m_color(color) {}
    Color m_color;
};

class GDI_API SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : Brush(color) {}
};

class GDI_API Font {
public:
    // A family that is not installed falls back to an installed face.
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    REAL GetSize() const { return m_emSize; }
    Unit GetUnit() const { return m_unit; }
    INT GetStyle() const { return m_style; }
    const std::string& GetFamilyUtf8() const { return m_strFamily; }
    // The em height in device pixels.
    double PixelSize() const;

private:
    std::string m_strFamily;
    REAL m_emSize;
    INT m_style;
    Unit m_unit;
};

class GDI_API Graphics {
public:
    explicit Graphics(HDC hdc);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Status GetLastStatus() const { return m_status; }
    Status ResetTransform();
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    // Draws `length` characters (-1: up to the terminator) with the top-left
    // corner of the text at `origin` in world coordinates.
    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin, const Brush* brush);

private:
    Status Apply(const double (&op)[6], MatrixOrder order);

    HDC m_hdc;
    Status m_status;
    double m_matrix[6];  // xx, yx, xy, yy, x0, y0 (cairo's order)
};

}  // namespace Gdiplus
