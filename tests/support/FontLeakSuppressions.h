// FontLeakSuppressions.h — the leak-checker suppressions of text drawing:
// fontconfig and Pango keep process-wide caches (font sets, language sets,
// font maps) that they never free, by design. One list for every program whose
// suppressions include it.
#pragma once

#define VIDRA_FONT_LEAK_SUPPRESSIONS \
    "leak:libfontconfig.so\n"        \
    "leak:libpango-1.0.so\n"         \
    "leak:libpangoft2-1.0.so\n"      \
    "leak:libpangocairo-1.0.so\n"    \
    "leak:libharfbuzz.so\n"          \
    "leak:libglib-2.0.so\n"          \
    "leak:libgobject-2.0.so\n"
