// The stand-in player libraries are opened and closed many times in one
// process, so they must not carry thread-local storage: after a close, the
// sanitizers' leak checker can still hold the closed block of a thread and
// read through it at exit, which stopped the demo under AddressSanitizer now
// and then. Each build of both stand-ins is checked for a TLS segment.
#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/LibraryPath.h"

namespace {

// "no TLS", "has TLS" or why the file could not be read.
std::string TlsOf(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    Elf64_Ehdr header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return "unreadable";
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr)) return "not a 64-bit ELF";
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    in.seekg(static_cast<std::streamoff>(header.e_phoff));
    if (!in.read(reinterpret_cast<char*>(segments.data()),
                 static_cast<std::streamsize>(segments.size() * sizeof(Elf64_Phdr))))
        return "no program headers";
    for (const Elf64_Phdr& segment : segments)
        if (segment.p_type == PT_TLS) return "has TLS";
    return "no TLS";
}

TEST(StandInStorage, NoStandInPlayerLibraryCarriesThreadLocalStorage) {
    const std::string strBin = Base::GetLibraryPath("Vidra.dll", 0);
    for (const char* szLibrary : {"/Kavlo.dll", "/kavlo_lean/Kavlo.dll", "/brisal_play_plugin/play.dll",
                                  "/brisal_lean/brisal_play_plugin/play.dll"}) {
        SCOPED_TRACE(szLibrary);
        EXPECT_EQ("no TLS", TlsOf(strBin + szLibrary));
    }
}

}  // namespace
