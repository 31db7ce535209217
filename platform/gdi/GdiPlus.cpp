/*
 * Draws transformed text on the raster of a memory device context and imitates the GDI+ start-up.
 * A Graphics keeps its world transform as six numbers, which the transform calls change through
 * Apply; DrawString loads them into a short-lived cairo context and hands the text to CTextLayout.
 * The device context is looked up again on each drawing or transform call, so calls after its
 * deletion return InvalidParameter. Start-up state is process-wide and does not affect drawing.
 */
#include "gdi/GdiPlus.h"

#include <cairo.h>

#include <atomic>
#include <cmath>
#include <cstdio>

#include "gdi/DeviceContext.h"
#include "gdi/TextLayout.h"

namespace Gdiplus {
namespace {
std::atomic<int> g_status{Ok};
std::atomic<int> g_calls{0};
std::atomic<ULONG_PTR> g_nextToken{1};
}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* /*output*/) {
    // Counted before the arguments are checked, so rejected calls are included in
    // StartupCallCount.
    g_calls.fetch_add(1);
    if (token == nullptr || input == nullptr || input->GdiplusVersion != 1) return InvalidParameter;
    const Status status = static_cast<Status>(g_status.load());
    if (status == Ok) *token = g_nextToken.fetch_add(1);
    return status;
}

void GdiplusShutdown(ULONG_PTR /*token*/) {}

void SetStartupStatus(Status status) { g_status.store(status); }

int StartupCallCount() { return g_calls.load(); }

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit)
    : m_emSize(emSize), m_style(style), m_unit(unit) {
    if (familyName != nullptr) {
        std::size_t n = 0;
        while (n < 32 && familyName[n] != 0) ++n;
        m_strFamily = gdi::ToUtf8(familyName, n);
    }
}

// World, display and pixel sizes pass through unchanged; the others go through inches at 96 dots.
// A 14 point font gives 14 * 96 / 72 = 18.67 pixels.
double Font::PixelSize() const {
    const double dSize = m_emSize;
    switch (m_unit) {
        case UnitPoint: return dSize * 96.0 / 72.0;
        case UnitInch: return dSize * 96.0;
        case UnitDocument: return dSize * 96.0 / 300.0;
        case UnitMillimeter: return dSize * 96.0 / 25.4;
        default: return dSize;
    }
}

// The status is fixed here: a Graphics made on a dead context refuses its drawing and transform
// calls for its whole life.
Graphics::Graphics(HDC hdc) : m_hdc(hdc), m_status(gdi::IsLiveDC(hdc) ? Ok : InvalidParameter), m_matrix{1, 0, 0, 1, 0, 0} {
    if (m_status == Ok) m_hdc->Log("Graphics()");
}

Graphics::~Graphics() {
    if (m_status == Ok && gdi::IsLiveDC(m_hdc)) m_hdc->Log("~Graphics()");
}

Status Graphics::ResetTransform() {
    if (m_status != Ok || !gdi::IsLiveDC(m_hdc)) return InvalidParameter;
    const double kIdentity[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i) m_matrix[i] = kIdentity[i];
    m_hdc->Log("ResetTransform()");
    return Ok;
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
    if (m_status != Ok || !gdi::IsLiveDC(m_hdc)) return InvalidParameter;
    if (m_hdc->bLog) {
        char sz[80];
        std::snprintf(sz, sizeof sz, "TranslateTransform(%g,%g)", dx, dy);
        m_hdc->Log(sz);
    }
    const double op[6] = {1, 0, 0, 1, dx, dy};
    return Apply(op, order);
}

Status Graphics::RotateTransform(REAL angle, MatrixOrder order) {
    if (m_status != Ok || !gdi::IsLiveDC(m_hdc)) return InvalidParameter;
    if (m_hdc->bLog) {
        char sz[80];
        std::snprintf(sz, sizeof sz, "RotateTransform(%g)", angle);
        m_hdc->Log(sz);
    }
    const double r = angle * M_PI / 180.0;
    const double op[6] = {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
    return Apply(op, order);
}

// Order matters because the operations do not commute. After TranslateTransform(200,100), a
// prepended RotateTransform(30) leaves (0,0) at (200,100), so text turns about that point.
// Appended, the rotation would also swing the offset, and (0,0) would land near (123.2,186.6).
Status Graphics::Apply(const double (&op)[6], MatrixOrder order) {
    cairo_matrix_t current;
    cairo_matrix_init(&current, m_matrix[0], m_matrix[1], m_matrix[2], m_matrix[3], m_matrix[4], m_matrix[5]);
    cairo_matrix_t change;
    cairo_matrix_init(&change, op[0], op[1], op[2], op[3], op[4], op[5]);
    cairo_matrix_t result;
    // Prepend: the change applies to a point first, then the current transform.
    if (order == MatrixOrderPrepend) cairo_matrix_multiply(&result, &change, &current);
    else cairo_matrix_multiply(&result, &current, &change);
    m_matrix[0] = result.xx;
    m_matrix[1] = result.yx;
    m_matrix[2] = result.xy;
    m_matrix[3] = result.yy;
    m_matrix[4] = result.x0;
    m_matrix[5] = result.y0;
    return Ok;
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                            const Brush* brush) {
    if (m_status != Ok || !gdi::IsLiveDC(m_hdc) || string == nullptr || font == nullptr ||
        brush == nullptr)
        return InvalidParameter;
    std::size_t uLength = 0;
    if (length < 0) {
        while (string[uLength] != 0) ++uLength;
    } else {
        uLength = static_cast<std::size_t>(length);
    }
    const std::string strText = gdi::ToUtf8(string, uLength);
    const Color& color = brush->GetColor();
    if (m_hdc->bLog) {
        // The log shows where the origin lands on the surface, so the transform is worked out by
        // hand here.
        const double x = m_matrix[0] * origin.X + m_matrix[2] * origin.Y + m_matrix[4];
        const double y = m_matrix[1] * origin.X + m_matrix[3] * origin.Y + m_matrix[5];
        double dAngle = std::atan2(m_matrix[1], m_matrix[0]) * 180.0 / M_PI;
        // Rounding residue and negative zero are flattened, so that unrotated text logs as
        // angle=0.
        if (std::fabs(dAngle) < 1e-9) dAngle = 0;
        char sz[160];
        std::snprintf(sz, sizeof sz, " font=%g%s/%d/", font->GetSize(), font->GetUnit() == UnitPoint ? "pt" : "u",
                      font->GetStyle());
        char szTail[120];
        std::snprintf(szTail, sizeof szTail, " argb=#%08x at=%g,%g angle=%g", color.GetValue(), x, y, dAngle);
        m_hdc->Log("DrawString(\"" + strText + "\")" + sz + font->GetFamilyUtf8() + szTail);
    }
    TextFont tf;
    tf.strFamily = font->GetFamilyUtf8();
    tf.dPixelSize = font->PixelSize();
    // Written as a negated comparison so that a NaN size is refused too. The call has already been
    // logged by this point.
    if (!(tf.dPixelSize > 0.0) || tf.dPixelSize > 4096.0) return InvalidParameter;
    tf.iWeight = (font->GetStyle() & FontStyleBold) != 0 ? 700 : 400;
    tf.bItalic = (font->GetStyle() & FontStyleItalic) != 0;
    tf.bUnderline = (font->GetStyle() & FontStyleUnderline) != 0;
    tf.bStrikeOut = (font->GetStyle() & FontStyleStrikeout) != 0;
    // Lines drawn earlier may still be waiting in the open path; stroking them now keeps them
    // beneath the text.
    gdi::FlushPath(m_hdc);
    // A separate context on the same surface starts with cairo's default antialiasing and takes
    // the world transform, leaving the device context's own cairo state untouched.
    cairo_t* cr = cairo_create(m_hdc->pSurface);
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m_matrix[0], m_matrix[1], m_matrix[2], m_matrix[3], m_matrix[4], m_matrix[5]);
    cairo_set_matrix(cr, &matrix);
    cairo_set_source_rgba(cr, color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0,
                          color.GetA() / 255.0);
    {
        // The inner block ends the layout, and with it the process-wide text lock, before the
        // cairo context is destroyed.
        CTextLayout layout(cr, strText, tf);
        layout.Show(origin.X, origin.Y);
    }
    cairo_destroy(cr);
    return Ok;
}

}  // namespace Gdiplus
