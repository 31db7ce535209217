// SharpElementCatalog.h — the children of a "sharp" element, in the fixed order in
// which the parser searches for them, each with the SharpInfo field it fills.
// The field's type chooses the text form (see SharpParser.h). "isdifferlastcolor"
// is read after these, by the in-process form only.
#pragma once

#define VIDRA_SHARP_ELEMENTS(X)           \
    X("type", type)                       \
    X("solid", solid)                     \
    X("color", color)                     \
    X("colorex", colorex)                 \
    X("point", point)                     \
    X("row", row)                         \
    X("column", column)                   \
    X("display", display)                 \
    X("text", text)                       \
    X("textsize", textsize)               \
    X("hiderect", hiderect)               \
    X("textweight", textweight)           \
    X("textalign", textalign)             \
    X("linewidth", linewidth)             \
    X("ovalsolid", ovalsolid)             \
    X("inclinationangle", inclinationangle) \
    X("transparent", transparent)
