// BinDirDefault.h — helper for programs run from the build folder (the
// benchmarks): VIDRA_BIN_DIR, where the simulated decode processes lie,
// defaults to the program's own folder.
#pragma once

#include <cstdlib>
#include <string>

namespace vidratest {

inline void DefaultBinDirToProgramFolder(const char* szArgv0) {
    if (std::getenv("VIDRA_BIN_DIR") != nullptr) return;
    const std::string strSelf = szArgv0;
    const std::size_t uSlash = strSelf.find_last_of('/');
    ::setenv("VIDRA_BIN_DIR", uSlash == std::string::npos ? "." : strSelf.substr(0, uSlash).c_str(), 1);
}

}  // namespace vidratest
