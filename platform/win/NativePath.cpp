#include "win/NativePath.h"

namespace Win {

std::string ToNativePath(const std::string& strPath) {
    std::string out = strPath;
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

}  // namespace Win
