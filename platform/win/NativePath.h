// NativePath.h — Windows-style paths to native ones.
//
// The library builds paths Windows-style ("\" as the separator) where its
// design says so; ToNativePath turns one into a native path. It is called at
// the one place where a file is opened, a folder made, a library loaded or a
// process started. Stateless; callable from any thread.
#pragma once

#include <string>

namespace Win {

std::string ToNativePath(const std::string& strPath);

}  // namespace Win
