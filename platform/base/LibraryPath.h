// LibraryPath.h — where loaded modules live, and native paths.
//
// GetLibraryPath gives the folder (no trailing separator) of a module that is
// loaded in this process, found by its file name ("Kavlo.dll", "Vidra.dll").
// "Vidra.dll" always means this library itself, whatever its file is called
// on disk. A module that is not loaded gives an empty text. Thread-safe.
//
// ToNativePath turns a path that the library built Windows-style ("\" as the
// separator) into a native one. It is called at the one place where a file is
// opened, a folder made, a library loaded or a process started.
#pragma once

#include <string>

namespace Base {

std::string GetLibraryPath(const char* szModuleName, int iReserved);

std::string ToNativePath(const std::string& strPath);

// Creates every folder of the path (Windows or native separators); no result.
namespace FileUtil {
void MakeFullPathDir(const std::string& strPath);
}

}  // namespace Base
