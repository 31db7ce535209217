// Leak-checker suppressions for test programs that draw text: fontconfig and
// Pango keep process-wide caches (font sets, language sets, font maps) that
// they never free, by design. Linked into the programs that need it by their
// folder's CMakeLists.txt.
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
