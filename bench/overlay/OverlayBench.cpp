// A 50-shape overlay list (every type, texts in Latin and Chinese) as the
// record-file player handles it at every frame: parsed from its texts, then
// drawn on a 1920x1080 context. Each beside its baseline in the same run:
// - parse: the same texts read with pugixml (the same children, in order);
// - draw: the same primitives (taken once from the context's call log) drawn
//   by hand with cairo and Pango, one layout per text, as a program that
//   talks to cairo directly would.
// At the end an interleaved measurement prints the ratios (ours / baseline)
// beside their goals; the first line says in how many pixels the two drawings
// of one frame differ, so that the baseline is seen to draw what we draw.
//
// Where the time went (callgrind, instructions per frame): ours 9.2M against
// the baseline's 7.35M, 1.24x (1.35x to 1.45x in time) - but the baseline did
// not draw the same shapes. Its reading of the call log stopped at the blank
// in the face name "Microsoft YaHei UI", so every GDI+ text lost its colour,
// alpha, position and angle: the 17 DrawString texts were drawn unrotated at
// the origin with alpha 0, which cairo skips outright, and the box texts in
// black; the two drawings differed in 19,381 pixels. It also stroked pens
// wider than one pixel with butt ends and mitre joins, where a GDI pen (and
// our drawing) has round ones: cairo_stroke was 4.19M against our 4.74M.
// With the face read up to " color=" / " argb=" and round ends and joins for
// wide pens, the baseline costs 8.85M and the drawings differ in 4,916 pixels
// (the labels' vertical centring rounds one pixel apart; anti-aliased text
// edges). What remains, 9.20M against 8.85M (1.04x; about 1.07x in time), is
// the GDI layer's own work that a direct cairo program does not do: a
// registry check under its lock for every handle and context a call takes,
// a pen, brush and font created and deleted per shape, the UTF-16 texts
// converted to UTF-8, and the arrow and rotation geometry that the baseline
// reads precomputed from the call log. Text layout and stroking, 85% of a
// frame, cost the same on both sides.
//
//   vidra_overlay_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <pango/pangocairo.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/WinGdi.h"
#include "overlay/SharpDrawing.h"
#include "overlay/SharpParser.h"
#include "support/InterleavedBest.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::string El(const std::string& name, const std::string& text) { return "<" + name + ">" + text + "</" + name + ">"; }

// 50 shape texts, five of each type 0..9, spread over the frame.
std::vector<std::string> MakeTexts() {
    std::vector<std::string> texts;
    const char* const kWords[] = {"Entrance 3", "\xe5\x8c\x97\xe9\x97\xa8\xe5\x85\xa5\xe5\x8f\xa3",
                                  "Loading bay", "\xe8\xad\xa6\xe6\x88\x92\xe5\x8c\xba", "Car park B"};
    for (int i = 0; i < 50; ++i) {
        const int type = i % 10;
        const int x = 40 + (i * 37) % 1600;
        const int y = 30 + (i * 53) % 900;
        std::string points = std::to_string(x) + "," + std::to_string(y) + ";" + std::to_string(x + 220) + "," +
                             std::to_string(y + 120);
        if (type == 2) points += ";" + std::to_string(x + 40) + "," + std::to_string(y + 160);
        if (type == 9 && i % 20 == 19) points = "1920,1080;3,2";
        std::string body = El("type", std::to_string(type)) + El("solid", i % 3 == 0 ? "0" : "1") +
                           El("color", std::to_string(0x0000FF << (i % 3 * 8))) + El("colorex", "65535") +
                           El("point", points);
        if (type == 1 || type == 8) body += El("row", "2") + El("column", "3") + El("display", "1,0,1,1,0,1");
        if (type >= 4 && type <= 6) body += El("row", "1080") + El("column", "1920");
        if (type >= 7) body += El("text", kWords[i % 5]) + El("textsize", std::to_string(16 + i % 12));
        if (type == 8) body += El("textweight", "7") + El("textalign", "1");
        body += El("linewidth", std::to_string(1 + i % 4));
        if (type == 9) body += El("inclinationangle", "30") + El("transparent", "60");
        texts.push_back("<sharp>" + body + "</sharp>");
    }
    return texts;
}

std::size_t ParseOurs(const std::vector<std::string>& texts, std::vector<VIDRA::SharpInfo>& out) {
    out.clear();
    for (const std::string& t : texts) out.push_back(VIDRA::ParseSharpText(t, VIDRA::SharpParseForm::kRecordFile));
    return out.size();
}

// What a pugixml reader of the same vocabulary reads: the same children, in
// order, converted the same way.
std::size_t ParsePugi(const std::vector<std::string>& texts, std::vector<VIDRA::SharpInfo>& out) {
    out.clear();
    for (const std::string& t : texts) {
        pugi::xml_document doc;
        doc.load_buffer(t.data(), t.size());
        VIDRA::SharpInfo info;
        pugi::xml_node s = doc.child("sharp");
        info.type = s.child("type").text().as_int();
        info.solid = std::strcmp(s.child_value("solid"), "1") == 0;
        info.color = s.child("color").text().as_int();
        info.colorex = s.child("colorex").text().as_int();
        std::vector<std::string> pieces;
        std::vector<int> numbers;
        VIDRA::SplitString(pieces, s.child_value("point"), ';');
        for (const std::string& p : pieces) {
            VIDRA::SplitToInts(numbers, p, ',');
            if (numbers.size() < 2) break;
            info.point.push_back({numbers[0], numbers[1]});
        }
        info.row = s.child("row").text().as_uint();
        info.column = s.child("column").text().as_uint();
        VIDRA::SplitToInts(info.display, s.child_value("display"), ',');
        info.text = s.child_value("text");
        if (s.child("textsize")) info.textsize = s.child("textsize").text().as_int();
        info.hiderect = std::strcmp(s.child_value("hiderect"), "1") == 0;
        if (s.child("textweight")) info.textweight = s.child("textweight").text().as_int();
        info.textalign = s.child("textalign").text().as_int();
        if (s.child("linewidth")) info.linewidth = s.child("linewidth").text().as_int();
        info.ovalsolid = std::strcmp(s.child_value("ovalsolid"), "1") == 0;
        info.inclinationangle = s.child("inclinationangle").text().as_int();
        if (s.child("transparent")) info.transparent = s.child("transparent").text().as_int();
        out.push_back(std::move(info));
    }
    return out.size();
}

// ---- the hand-written baseline: primitives replayed from the call log ----

struct Primitive {
    enum Kind { kPath, kRect, kEllipse, kBoxText, kPlusText } kind = kPath;
    std::vector<double> xy;  // path points, or l, t, r, b
    double rgb[3] = {0, 0, 0};
    double alpha = 1;
    int width = 1;
    bool dashed = false;
    bool fill = false;
    double fill_rgb[3] = {0, 0, 0};
    std::string text, face;
    double px = 12;
    int weight = 400;
    unsigned format = 0;
    double angle = 0;
};

void Rgb(unsigned v, double* out) {
    out[0] = ((v >> 16) & 0xFF) / 255.0;
    out[1] = ((v >> 8) & 0xFF) / 255.0;
    out[2] = (v & 0xFF) / 255.0;
}

// Reads "pen=style/width/#rrggbb" into the primitive.
void ReadPen(const std::string& line, Primitive& p) {
    const std::size_t at = line.find("pen=");
    char style[16] = {};
    unsigned color = 0;
    std::sscanf(line.c_str() + at, "pen=%15[a-z]/%d/#%x", style, &p.width, &color);
    p.dashed = std::strcmp(style, "dot") == 0;
    Rgb(color, p.rgb);
    const std::size_t b = line.find("brush=solid/#");
    if (b != std::string::npos) {
        unsigned fill = 0;
        std::sscanf(line.c_str() + b, "brush=solid/#%x", &fill);
        p.fill = true;
        Rgb(fill, p.fill_rgb);
    }
}

std::vector<Primitive> Primitives(const std::vector<std::string>& log) {
    std::vector<Primitive> prims;
    double cx = 0, cy = 0;
    for (const std::string& line : log) {
        int a = 0, b = 0, c = 0, d = 0;
        Primitive p;
        if (std::sscanf(line.c_str(), "MoveToEx(%d,%d)", &a, &b) == 2) {
            cx = a, cy = b;
        } else if (std::sscanf(line.c_str(), "LineTo(%d,%d)", &a, &b) == 2) {
            ReadPen(line, p);
            // Consecutive segments of one pen form one path.
            if (!prims.empty() && prims.back().kind == Primitive::kPath && prims.back().xy.size() >= 2 &&
                prims.back().xy[prims.back().xy.size() - 2] == cx && prims.back().xy.back() == cy &&
                prims.back().width == p.width && std::memcmp(prims.back().rgb, p.rgb, sizeof p.rgb) == 0) {
                prims.back().xy.insert(prims.back().xy.end(), {double(a), double(b)});
            } else {
                p.xy = {cx, cy, double(a), double(b)};
                prims.push_back(p);
            }
            cx = a, cy = b;
        } else if (std::sscanf(line.c_str(), "Rectangle(%d,%d,%d,%d)", &a, &b, &c, &d) == 4 ||
                   std::sscanf(line.c_str(), "Ellipse(%d,%d,%d,%d)", &a, &b, &c, &d) == 4) {
            p.kind = line[0] == 'R' ? Primitive::kRect : Primitive::kEllipse;
            ReadPen(line, p);
            p.xy = {double(a), double(b), double(c), double(d)};
            prims.push_back(p);
        } else if (line.compare(0, 10, "DrawTextW(") == 0) {
            const std::size_t end = line.find("\",");
            p.kind = Primitive::kBoxText;
            p.text = line.substr(11, end - 11);
            int h = 0;
            unsigned color = 0;
            int faceAt = 0;
            std::sscanf(line.c_str() + end + 2, "%d,%d,%d,%d,0x%x) font=%d/%d/%n", &a, &b, &c, &d, &p.format, &h,
                        &p.weight, &faceAt);
            // The face name holds blanks: it runs to " color=".
            const std::size_t face = end + 2 + static_cast<std::size_t>(faceAt);
            const std::size_t colorAt = line.find(" color=#", face);
            p.face = line.substr(face, colorAt - face);
            std::sscanf(line.c_str() + colorAt, " color=#%x", &color);
            p.px = std::abs(h);
            p.xy = {double(a), double(b), double(c), double(d)};
            Rgb(color, p.rgb);
            prims.push_back(p);
        } else if (line.compare(0, 11, "DrawString(") == 0) {
            const std::size_t end = line.find("\")");
            p.kind = Primitive::kPlusText;
            p.text = line.substr(12, end - 12);
            double pt = 0, x = 0, y = 0;
            unsigned argb = 0;
            int faceAt = 0;
            std::sscanf(line.c_str() + end + 2, " font=%lfpt/0/%n", &pt, &faceAt);
            // The face name holds blanks: it runs to " argb=".
            const std::size_t face = end + 2 + static_cast<std::size_t>(faceAt);
            const std::size_t argbAt = line.find(" argb=#", face);
            p.face = line.substr(face, argbAt - face);
            std::sscanf(line.c_str() + argbAt, " argb=#%x at=%lf,%lf angle=%lf", &argb, &x, &y, &p.angle);
            p.px = pt * 96 / 72;
            p.xy = {x, y};
            Rgb(argb, p.rgb);
            p.alpha = (argb >> 24) / 255.0;
            prims.push_back(p);
        }
    }
    return prims;
}

// A GDI pen wider than one pixel has round ends and joins.
void Stroke(cairo_t* cr, const Primitive& p) {
    const int width = p.dashed ? 1 : p.width;
    cairo_set_source_rgb(cr, p.rgb[0], p.rgb[1], p.rgb[2]);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, width > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, width > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    static const double kDot[] = {3, 3};
    cairo_set_dash(cr, kDot, p.dashed ? 2 : 0, 0);
    cairo_stroke(cr);
}

PangoLayout* Layout(cairo_t* cr, const Primitive& p) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, p.face.c_str());
    pango_font_description_set_absolute_size(desc, p.px * PANGO_SCALE);
    pango_font_description_set_weight(desc, static_cast<PangoWeight>(p.weight));
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, p.text.data(), static_cast<int>(p.text.size()));
    return layout;
}

void DrawByHand(cairo_surface_t* surface, const std::vector<Primitive>& prims) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const Primitive& p : prims) {
        switch (p.kind) {
            case Primitive::kPath:
                cairo_move_to(cr, p.xy[0] + 0.5, p.xy[1] + 0.5);
                for (std::size_t i = 2; i + 1 < p.xy.size(); i += 2) cairo_line_to(cr, p.xy[i] + 0.5, p.xy[i + 1] + 0.5);
                Stroke(cr, p);
                break;
            case Primitive::kRect:
            case Primitive::kEllipse: {
                const double w = p.xy[2] - p.xy[0], h = p.xy[3] - p.xy[1];
                auto path = [&](double inset) {
                    if (p.kind == Primitive::kRect) {
                        cairo_rectangle(cr, p.xy[0] + inset, p.xy[1] + inset, w - 2 * inset, h - 2 * inset);
                    } else {
                        cairo_save(cr);
                        cairo_translate(cr, p.xy[0] + w / 2, p.xy[1] + h / 2);
                        cairo_scale(cr, w / 2, h / 2);
                        cairo_new_path(cr);
                        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                        cairo_restore(cr);
                    }
                };
                if (p.fill) {
                    path(0);
                    cairo_set_source_rgb(cr, p.fill_rgb[0], p.fill_rgb[1], p.fill_rgb[2]);
                    cairo_fill(cr);
                }
                path(0.5);
                Stroke(cr, p);
                break;
            }
            case Primitive::kBoxText: {
                PangoLayout* layout = Layout(cr, p);
                const int bw = static_cast<int>(p.xy[2] - p.xy[0]);
                if ((p.format & 0x20) == 0) {
                    pango_layout_set_width(layout, bw * PANGO_SCALE);
                    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
                    pango_layout_set_alignment(layout, (p.format & 1) ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
                }
                int tw = 0, th = 0;
                pango_layout_get_pixel_size(layout, &tw, &th);
                double x = p.xy[0], y = p.xy[1];
                if (p.format & 0x20) {
                    x += (bw - tw) / 2;
                    y += (p.xy[3] - p.xy[1] - th) / 2;
                }
                cairo_save(cr);
                cairo_rectangle(cr, p.xy[0], p.xy[1], bw, p.xy[3] - p.xy[1]);
                cairo_clip(cr);
                cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
                cairo_set_source_rgb(cr, p.rgb[0], p.rgb[1], p.rgb[2]);
                cairo_move_to(cr, x, y);
                pango_cairo_show_layout(cr, layout);
                cairo_restore(cr);
                g_object_unref(layout);
                break;
            }
            case Primitive::kPlusText: {
                cairo_save(cr);
                cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
                cairo_translate(cr, p.xy[0], p.xy[1]);
                cairo_rotate(cr, p.angle * M_PI / 180);
                PangoLayout* layout = Layout(cr, p);
                cairo_set_source_rgba(cr, p.rgb[0], p.rgb[1], p.rgb[2], p.alpha);
                cairo_move_to(cr, 0, 0);
                pango_cairo_show_layout(cr, layout);
                g_object_unref(layout);
                cairo_restore(cr);
                break;
            }
        }
    }
    cairo_destroy(cr);
}

struct Fixture {
    std::vector<std::string> texts = MakeTexts();
    std::vector<VIDRA::SharpInfo> shapes;
    std::vector<Primitive> prims;
    HDC hdc = CreateMemoryDC(kWidth, kHeight);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    Fixture() {
        ParseOurs(texts, shapes);
        EnableCallLog(hdc, true);
        VIDRA::DrawSharpList(hdc, shapes);
        prims = Primitives(GetCallLog(hdc));
        EnableCallLog(hdc, false);
        ClearCallLog(hdc);
    }
};

Fixture& F() {
    static Fixture* f = new Fixture;
    return *f;
}

// The pixels in which the two drawings of one frame differ, each drawn once
// on black: how close the baseline comes to drawing what we draw.
long DifferingPixels() {
    HDC hdc = CreateMemoryDC(kWidth, kHeight);
    VIDRA::DrawSharpList(hdc, F().shapes);
    int iStride = 0;
    const BYTE* pOurs = GetMemoryDCBits(hdc, &iStride);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    DrawByHand(surface, F().prims);
    cairo_surface_flush(surface);
    const unsigned char* pHand = cairo_image_surface_get_data(surface);
    const int iHandStride = cairo_image_surface_get_stride(surface);
    long n = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            n += std::memcmp(pOurs + y * iStride + 4 * x, pHand + y * iHandStride + 4 * x, 4) != 0;
    cairo_surface_destroy(surface);
    DeleteDC(hdc);
    return n;
}

double DrawOurs() {
    VIDRA::DrawSharpList(F().hdc, F().shapes);
    return 0;
}
double DrawHand() {
    DrawByHand(F().surface, F().prims);
    return 0;
}
double ParseOursOnce() {
    static std::vector<VIDRA::SharpInfo> out;
    return static_cast<double>(ParseOurs(F().texts, out));
}
double ParsePugiOnce() {
    static std::vector<VIDRA::SharpInfo> out;
    return static_cast<double>(ParsePugi(F().texts, out));
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("%zu shape texts, %zu primitives drawn per frame; %ld of %d pixels differ from the hand drawing\n",
                F().texts.size(), F().prims.size(), DifferingPixels(), kWidth * kHeight);
    benchmark::RegisterBenchmark("Draw/Vidra_DrawSharpList", [](benchmark::State& s) {
        for (auto _ : s) DrawOurs();
    });
    benchmark::RegisterBenchmark("Draw/cairo_pango_by_hand", [](benchmark::State& s) {
        for (auto _ : s) DrawHand();
    });
    benchmark::RegisterBenchmark("Parse/Vidra_ParseSharpText", [](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(ParseOursOnce());
    });
    benchmark::RegisterBenchmark("Parse/pugixml", [](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(ParsePugiOnce());
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const std::pair<double, double> draw = vidrabench::InterleavedBest(DrawOurs, DrawHand, 20, 15);
    const std::pair<double, double> parse = vidrabench::InterleavedBest(ParseOursOnce, ParsePugiOnce, 200, 15);
    vidrabench::PrintInterleavedHead(15);
    vidrabench::PrintInterleavedRow("draw", draw, "<=1.1");
    vidrabench::PrintInterleavedRow("parse", parse, "<=1.5");
    benchmark::Shutdown();
    return 0;
}
