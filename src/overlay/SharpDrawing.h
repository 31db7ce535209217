// SharpDrawing.h — draws parsed overlay shapes on a device context.
//
// The players call DrawSharpList from their draw callback, on the player
// library's display thread, with the context of the displayed frame and a
// list they copied out of their store (under its lock, drawn outside it).
// Shapes are drawn in list order, so a later one covers an earlier one.
//
// Per shape, a pen (solid of `linewidth` 2..99, else 1; or dotted of width
// 1), the hollow brush and a fill brush in `color` are used; everything
// created for a shape is deselected and deleted before the next one, so the
// context ends with the pen it had, the stock hollow brush, and the text
// colour and background mode of the last text. Types:
//   0 line, 1 rectangle or grid, 2 closed polygon, 3 ellipse,
//   4/5/6 rule line with the arrow on side B / side A / both,
//   7 text at a point, 8 text in a box (with a frame or grid), 9 rotated or
//   tiled text (7 and 9 semi-transparent); any other type draws nothing.
// Rule lines take `column` and `row` as the frame size and work in fractions
// of it (DrawDirectionLine and its helpers).
//
// Bounds that protect the display thread from a bad text: a grid of more than
// kMaxGridCells cells draws its outline only; at most kMaxTextTiles copies of
// a tiled text are drawn; coordinates beyond the int range are clamped.
//
// Keeps nothing between calls; touches no shared state, so contexts on
// different threads may be drawn at once.
#pragma once

#include <vector>

#include "gdi/WinGdi.h"
#include "overlay/SharpInfo.h"

namespace VIDRA {

// The two players differ in one rule only: which tilings of a type-9 text
// they draw.
enum class SharpDrawForm { kRecordFile, kInProcess };

struct SharpPointF {
    float x = 0;
    float y = 0;
};

// A label box in fractions of the frame.
struct LabelRectF {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

constexpr unsigned int kMaxGridCells = 10000;
constexpr int kMaxTextTiles = 2500;

void DrawSharpList(HDC hdc, const std::vector<SharpInfo>& vecSharps, SharpDrawForm form = SharpDrawForm::kRecordFile);

// A rule line from P1 to P2 (fractions) in a frame of W x H, with arrows:
// iArrow 0 both, 1 side B only, 2 side A only; the labels "B" and "A" are
// always drawn. Nothing when W or H is 0.
void DrawDirectionLine(HDC hdc, float x1, float y1, float x2, float y2, int iWidth, int iHeight, int iArrow);
// One arrow outline from `start` to `end` (fractions).
void DrawArrow(HDC hdc, SharpPointF start, SharpPointF end, int iWidth, int iHeight);
// The label box at an arrow end, kept inside the right and bottom edges.
LabelRectF GetLabelRect(SharpPointF pt);
// `szLabel` in red, centred on one line in the box (fractions).
void DrawLabelText(HDC hdc, const WCHAR* szLabel, const LabelRectF& box, int iWidth, int iHeight);

}  // namespace VIDRA
