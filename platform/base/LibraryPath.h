// LibraryPath.h — where loaded modules live, and folder creation.
//
// GetLibraryPath gives the folder (no trailing separator) of a module that is
// loaded in this process, found by its file name ("Kavlo.dll", "Vidra.dll").
// "Vidra.dll" always means this library itself, whatever its file is called
// on disk. A module that is not loaded gives an empty text. Thread-safe.
#pragma once

#include <string>

namespace Base {

std::string GetLibraryPath(const char* szModuleName, int iReserved);

// Creates every folder of the path (Windows or native separators); no result.
namespace FileUtil {
void MakeFullPathDir(const std::string& strPath);
}

}  // namespace Base
