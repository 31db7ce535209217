/*
 * Looks up a loaded module through the dynamic linker and returns the folder part of its resolved
 * path; a separate function creates folder chains. GetLibraryPath asks dladdr about its own
 * address for this library and otherwise walks the loaded modules with FindModule until a file
 * name matches exactly. Both branches try realpath first and fall back to the path as the linker
 * reports it.
 */
#include "base/LibraryPath.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <sys/stat.h>

#include "win/NativePath.h"

namespace Base {
namespace {

std::string FolderOf(const std::string& path) {
    std::string::size_type pos = path.find_last_of('/');
    if (pos == std::string::npos) return std::string();
    // A file directly under the root keeps "/", since an empty text means not found.
    if (pos == 0) return "/";
    return path.substr(0, pos);
}

std::string BaseName(const std::string& path) {
    std::string::size_type pos = path.find_last_of('/');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

struct FindCtx {
    const char* name;
    std::string found;
};

int FindModule(struct dl_phdr_info* info, size_t, void* data) {
    FindCtx* ctx = static_cast<FindCtx*>(data);
    // An entry without a name cannot match. Returning 0 goes on to the next module, 1 ends the
    // walk.
    if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
    if (BaseName(info->dlpi_name) == ctx->name) {
        ctx->found = info->dlpi_name;
        return 1;
    }
    return 0;
}

}  // namespace

std::string GetLibraryPath(const char* szModuleName, int /*iReserved*/) {
    if (szModuleName == nullptr) return std::string();
    if (std::strcmp(szModuleName, "Vidra.dll") == 0) {
        Dl_info info;
        if (dladdr(reinterpret_cast<void*>(&GetLibraryPath), &info) != 0 && info.dli_fname != nullptr) {
            char resolved[4096];
            if (realpath(info.dli_fname, resolved) != nullptr) return FolderOf(resolved);
            return FolderOf(info.dli_fname);
        }
        return std::string();
    }
    FindCtx ctx{szModuleName, std::string()};
    dl_iterate_phdr(&FindModule, &ctx);
    if (ctx.found.empty()) return std::string();
    char resolved[4096];
    if (realpath(ctx.found.c_str(), resolved) != nullptr) return FolderOf(resolved);
    return FolderOf(ctx.found);
}

namespace FileUtil {
void MakeFullPathDir(const std::string& strPath) {
    std::string path = Win::ToNativePath(strPath);
    if (path.empty()) return;
    // Starts at 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b". The last part is made a
    // folder too.
    for (std::string::size_type pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            std::string part = path.substr(0, pos);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return;
        }
    }
}
}  // namespace FileUtil

}  // namespace Base
