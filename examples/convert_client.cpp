// A client that converts one record file and nothing else: it needs from the
// installed tree only libVidra.so and its headers until it converts, and then
// the conversion library StreamShift.dll, which the library loads on first use.
//
//   vidra_example_convert SOURCE [DESTINATION]
//
// Exit code 0 when the conversion ran to its end, 3 when the conversion library
// is missing (kConversionLibraryMissing), 1 for any other failure, 2 for a bad
// command line.
#include <vidra/Vidra.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: vidra_example_convert SOURCE [DESTINATION]\n");
        return 2;
    }
    std::string strDst = argc == 3 ? argv[2] : "";
    VIDRA::CVideoFormatTransfer transfer;
    const int iResult = transfer.Translate(strDst, argv[1], 1, "");
    if (iResult == static_cast<int>(VIDRA::kConversionLibraryMissing)) {
        std::printf("conversion library missing (0x%08x)\n", static_cast<unsigned>(iResult));
        return 3;
    }
    if (iResult != 0) {
        std::printf("conversion failed (0x%08x)\n", static_cast<unsigned>(iResult));
        return 1;
    }
    std::printf("converted into %s\n", strDst.c_str());
    return 0;
}
