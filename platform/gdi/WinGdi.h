// WinGdi.h — the GDI calls that the overlay drawing and the stand-in player
// libraries use, under their Windows names, over cairo and Pango.
//
// A device context (HDC) is an in-memory raster: a cairo ARGB32 image surface,
// opaque black when created, with the GDI state that drawing reads: the
// selected pen, brush and font, the text and background colours, the
// background mode and the current position. Pens, brushes and fonts are
// process-wide objects that any number of device contexts may select.
//
// Drawing follows GDI where the callers can see it: shapes are not
// anti-aliased; Rectangle and Ellipse cover [left, right) x [top, bottom),
// filled with the selected brush and outlined with the selected pen; LineTo
// draws from the current position and moves it. Text is laid out by Pango
// (line breaking, alignment, font fallback through fontconfig: a face that is
// not installed falls back to an installed one, CJK text to a font that has
// the glyphs). A GDI font height below 0 is the character (em) height in
// pixels; above 0 it is taken as that height too; 0 is the default of 16.
//
// Wide strings (WCHAR, LPCWSTR) are wchar_t: one Unicode code point per unit.
//
// Objects: stock objects (GetStockObject) are never deleted; DeleteObject
// refuses, like GDI, an object that is still selected into a device context and
// answers FALSE. A handle that is not a live object is refused by every call
// (NULL / FALSE / CLR_INVALID), never dereferenced. DeleteDC deselects what the
// context held.
//
// Threads: objects may be created, selected and deleted from any thread (one
// internal registry mutex guards them). A device context is used by one thread
// at a time (its owner's display thread); it has no lock of its own.
// Locks: the object registry's, a leaf (see src/core/LockOrder.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "win/WinTypes.h"

#define GDI_API __attribute__((visibility("default")))

typedef wchar_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef RECT* LPRECT;
typedef POINT* LPPOINT;

struct GdiObject;
typedef GdiObject* HGDIOBJ;
typedef GdiObject* HPEN;
typedef GdiObject* HBRUSH;
typedef GdiObject* HFONT;

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

// GetCurrentObject kinds.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_FONT 6

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// Font weights, character sets, precisions, qualities, families.
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define GB2312_CHARSET 134
#define OUT_DEFAULT_PRECIS 0
#define OUT_CHARACTER_PRECIS 2
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define DEFAULT_QUALITY 0
#define PROOF_QUALITY 2
#define DEFAULT_PITCH 0
#define FF_MODERN 0x30

// DrawTextW formats.
#define DT_TOP 0x00000000u
#define DT_LEFT 0x00000000u
#define DT_CENTER 0x00000001u
#define DT_RIGHT 0x00000002u
#define DT_VCENTER 0x00000004u
#define DT_BOTTOM 0x00000008u
#define DT_WORDBREAK 0x00000010u
#define DT_SINGLELINE 0x00000020u
#define DT_EXPANDTABS 0x00000040u
#define DT_NOCLIP 0x00000100u
#define DT_EXTERNALLEADING 0x00000200u
#define DT_CALCRECT 0x00000400u
#define DT_NOPREFIX 0x00000800u
#define DT_EDITCONTROL 0x00002000u

#define CLR_INVALID 0xFFFFFFFFu

#define GetRValue(rgb) (static_cast<BYTE>(rgb))
#define GetGValue(rgb) (static_cast<BYTE>((rgb) >> 8))
#define GetBValue(rgb) (static_cast<BYTE>((rgb) >> 16))

// Device contexts. A width or height below 1, or more than 16384, gives NULL.
GDI_API HDC CreateMemoryDC(int iWidth, int iHeight);
GDI_API BOOL DeleteDC(HDC hdc);

// Objects.
GDI_API HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
GDI_API HBRUSH CreateSolidBrush(COLORREF color);
GDI_API HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                          DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                          DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName);
GDI_API HGDIOBJ GetStockObject(int i);
// Returns the object of the same kind that was selected before, NULL on error.
GDI_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
GDI_API HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
GDI_API BOOL DeleteObject(HGDIOBJ h);

// State.
GDI_API COLORREF SetTextColor(HDC hdc, COLORREF color);
GDI_API COLORREF SetBkColor(HDC hdc, COLORREF color);
GDI_API int SetBkMode(HDC hdc, int iMode);  // previous mode, 0 on error
GDI_API BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);

// Drawing.
GDI_API BOOL LineTo(HDC hdc, int x, int y);
GDI_API BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
GDI_API BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
GDI_API int FillRect(HDC hdc, const RECT* lprc, HBRUSH hbr);
// Draws `cchText` characters (-1: up to the terminator) in the box. Formats:
// left/centre/right, top/vcenter/bottom (the last two with DT_SINGLELINE),
// word break (DT_EDITCONTROL also breaks a word wider than the box), single
// line, no clip, no prefix (otherwise "&x" shows x and "&&" one "&"), and
// DT_CALCRECT (measures into the box, draws nothing). Returns the height of
// the laid-out text, 0 on error.
GDI_API int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format);
GDI_API BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
GDI_API COLORREF GetPixel(HDC hdc, int x, int y);  // CLR_INVALID outside

// ---- Inspection, for tests, the stand-ins and the demo (not GDI calls) ----

GDI_API int GetMemoryDCWidth(HDC hdc);
GDI_API int GetMemoryDCHeight(HDC hdc);
// The raster, rows of `*piStride` bytes, each pixel 4 bytes B, G, R, A. Valid
// until the next drawing call on the context or DeleteDC.
GDI_API const BYTE* GetMemoryDCBits(HDC hdc, int* piStride);
// Writes the raster as a PNG file; false when it cannot be written.
GDI_API bool WritePng(HDC hdc, const char* szPath);

// The per-context call log: off when a context is created (a context drawn
// every frame must not grow without bound). While it is on, every call on the
// context appends one line: the call, its arguments and the state it drew
// with, for example
//   "Rectangle(10,10,110,60) pen=solid/1/#ff0000 brush=hollow"
//   "DrawTextW(\"ab\",0,0,100,20,0x2a10) font=-20/700/Microsoft YaHei UI color=#00ff00 bk=transparent"
// Colours are written #rrggbb (red first).
GDI_API void EnableCallLog(HDC hdc, bool bEnable);
GDI_API std::vector<std::string> GetCallLog(HDC hdc);
GDI_API void ClearCallLog(HDC hdc);
// Pens, brushes and fonts created and not yet deleted, process-wide (stock
// objects do not count).
GDI_API int GdiLiveObjectCount();
// The description used in the call log ("pen solid/2/#ff0000", "brush hollow",
// "font -12/400/Microsoft YaHei UI"), empty for a handle that is not live.
GDI_API std::string DescribeGdiObject(HGDIOBJ h);
