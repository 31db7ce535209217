// Race-detector suppressions for test programs whose threads draw text:
// fontconfig and Pango guard their process-wide caches with their own atomic
// operations, which the detector cannot see in these uninstrumented system
// libraries, so it reports their cache reads as races. Only frames inside
// those libraries are suppressed. Linked into the programs that need it by
// their folder's CMakeLists.txt.
extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\n"
           "race:libpango-1.0.so\n"
           "race:libpangoft2-1.0.so\n"
           "race:libharfbuzz.so\n";
}
