/*
 * Turns backslash-separated paths into native ones by replacing each separator in a copy, and
 * detects existing paths that aren't regular files.
 */
#include "win/NativePath.h"

#include <sys/stat.h>

namespace Win {

std::string ToNativePath(const std::string& strPath) {
    std::string out = strPath;
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

bool IsThereButNotRegularFile(const std::string& strPath) {
    struct stat st;
    return ::stat(ToNativePath(strPath).c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace Win
