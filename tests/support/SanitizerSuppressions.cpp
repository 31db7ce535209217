// Sanitizer suppressions for programs that draw text. Fontconfig and Pango
// keep process-wide caches (font sets, language sets, font maps) that they
// never free, by design; and Pango initialises fontconfig on a thread of its
// own, HarfBuzz publishes its lazily loaded tables and cairo recycles freed
// patterns between threads with atomics: all synchronised inside libraries
// that ThreadSanitizer does not see into.
// Linked into the programs that need it by their folder's CMakeLists.txt.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n";
}

extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\n"
           "race:libpango-1.0.so\n"
           "race:libpangoft2-1.0.so\n"
           "race:libglib-2.0.so\n"
           "race:libharfbuzz.so\n"
           "race:libcairo.so\n";
}
