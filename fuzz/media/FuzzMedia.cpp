// libFuzzer target over the synthetic media's readers: the header checks and
// the frame parser fed the input in chunks whose sizes the input's first byte
// chooses. Every frame handed out must be whole and within the format's limits,
// and the buffered bytes must stay bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FrameParser.h"
#include "SyntheticMedia.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t uSize) {
    kmedia::HeaderKind eKind;
    kmedia::DetectHeader(pData, uSize, &eKind);
    kmedia::HeaderKeyType(pData, uSize);
    if (uSize == 0) return 0;
    const std::size_t uChunk = 1 + pData[0] % 97;
    kmedia::CFrameParser parser;
    kmedia::ParsedFrame frame;
    for (std::size_t uPos = 1; uPos < uSize; uPos += uChunk) {
        parser.Feed(pData + uPos, uSize - uPos < uChunk ? uSize - uPos : uChunk);
        while (parser.Next(&frame)) {
            if (frame.payload.size() != frame.header.uPayloadSize || frame.header.uWidth == 0 ||
                frame.header.uWidth > kmedia::kMaxDimension || frame.header.uPayloadSize > kmedia::kMaxPayload)
                std::abort();
            kmedia::ApplyKey("0123456789abcdef", frame.header.uNumber, frame.payload.data(), frame.payload.size());
        }
        if (parser.Buffered() > uSize) std::abort();
    }
    return 0;
}
