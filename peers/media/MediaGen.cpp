// vidra-mediagen: writes a synthetic stream or record file.
//
//   vidra-mediagen [--frames N] [--rate FPS] [--size WxH] [--start MS]
//                  [--header wztb|qzel|brisal] [--key TEXT] --out PATH
//
// --start is the first frame's time in milliseconds since the epoch (UTC);
// --key (16 or 32 bytes) encrypts the payloads; -h or --help prints the usage
// on stdout. Exit status 0 on success,
// 2 for a bad argument, 1 when the file cannot be written.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SyntheticMedia.h"

namespace {

void PrintUsage(std::FILE* pOut, const char* szWhy) {
    std::fprintf(pOut,
                 "vidra-mediagen: %s\n"
                 "usage: vidra-mediagen [--frames N] [--rate FPS] [--size WxH] [--start MS]\n"
                 "                      [--header wztb|qzel|brisal] [--key TEXT] --out PATH\n",
                 szWhy);
}

int Usage(const char* szWhy) {
    PrintUsage(stderr, szWhy);
    return 2;
}

bool ParseUnsigned(const char* sz, unsigned long long ullMax, unsigned long long* pValue) {
    if (sz == nullptr || *sz == '\0' || *sz == '-') return false;
    char* pEnd = nullptr;
    errno = 0;
    const unsigned long long ull = std::strtoull(sz, &pEnd, 10);
    if (errno != 0 || *pEnd != '\0' || ull > ullMax) return false;
    *pValue = ull;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    kmedia::MediaSpec spec;
    std::string strOut;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        if (strArg == "--help" || strArg == "-h") {
            PrintUsage(stdout, "writes a synthetic stream or record file");
            return 0;
        }
        const char* szValue = i + 1 < argc ? argv[i + 1] : nullptr;
        if (szValue == nullptr) return Usage(("missing value for " + strArg).c_str());
        unsigned long long ull = 0;
        if (strArg == "--frames") {
            if (!ParseUnsigned(szValue, 1000000, &ull)) return Usage("bad frame count");
            spec.uFrameCount = static_cast<std::uint32_t>(ull);
        } else if (strArg == "--rate") {
            if (!ParseUnsigned(szValue, 1000, &ull) || ull == 0) return Usage("bad frame rate");
            spec.uFrameRate = static_cast<std::uint32_t>(ull);
        } else if (strArg == "--size") {
            unsigned uWidth = 0, uHeight = 0;
            char cTail = 0;
            if (std::sscanf(szValue, "%ux%u%c", &uWidth, &uHeight, &cTail) != 2 || uWidth == 0 || uHeight == 0 ||
                uWidth > kmedia::kMaxDimension || uHeight > kmedia::kMaxDimension)
                return Usage("bad picture size");
            spec.uWidth = uWidth;
            spec.uHeight = uHeight;
        } else if (strArg == "--start") {
            if (!ParseUnsigned(szValue, 4102444800000ULL, &ull)) return Usage("bad start time");
            spec.llStartTimeMs = static_cast<std::int64_t>(ull);
        } else if (strArg == "--header") {
            const std::string strKind = szValue;
            if (strKind == "wztb") spec.eHeader = kmedia::HeaderKind::Wztb;
            else if (strKind == "qzel") spec.eHeader = kmedia::HeaderKind::Qzel;
            else if (strKind == "brisal") spec.eHeader = kmedia::HeaderKind::Brisal;
            else return Usage("bad header kind");
        } else if (strArg == "--key") {
            spec.strKey = szValue;
            if (kmedia::KeyTypeOf(spec.strKey.size()) == 0) return Usage("a key has 16 or 32 bytes");
        } else if (strArg == "--out") {
            strOut = szValue;
        } else {
            return Usage(("unknown option " + strArg).c_str());
        }
        ++i;
    }
    if (strOut.empty()) return Usage("--out is required");
    // A record file and a stream with a media header are the same bytes; the
    // other header kinds are written as a stream would be sent.
    if (!kmedia::WriteBytes(kmedia::MakeStream(spec), strOut)) {
        std::fprintf(stderr, "vidra-mediagen: cannot write %s: %s\n", strOut.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}
