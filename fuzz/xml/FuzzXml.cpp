// libFuzzer target over everything that reads a decode process's text: the
// XML reader (built, then walked by a sequence of moves derived from the
// input, with the names that occur in it) and both message parsers; the two
// base64 encoders must agree on the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "xml/Base64Encode.h"
#include "dpclient/ReplyMessageParser.h"
#include "dpclient/RequestMessageParser.h"
#include "xml/XmlDocument.h"

namespace {

// Up to 32 distinct names that follow a '<' or "</" in the text.
std::vector<std::string> NamesIn(const std::string& text) {
    std::vector<std::string> names = {"reply", "request", "event", "a"};
    for (std::size_t i = 0; i < text.size() && names.size() < 32; ++i) {
        if (text[i] != '<') continue;
        std::size_t j = i + 1;
        if (j < text.size() && text[j] == '/') ++j;
        std::size_t k = j;
        while (k < text.size() && k - j < 64 && text[k] != '>' && text[k] != '/' && text[k] != ' ' &&
               text[k] != '<' && text[k] != '\0')
            ++k;
        if (k > j) names.push_back(text.substr(j, k - j));
    }
    return names;
}

void Walk(const std::string& text) {
    VIDRA::CXmlDocument doc(text);
    const std::vector<std::string> names = NamesIn(text);
    std::uint32_t state = 2166136261u;
    for (unsigned char c : text) state = (state ^ c) * 16777619u;
    const std::size_t textLength = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
    for (int step = 0; step < 512; ++step) {
        state = state * 1103515245u + 12345u;
        const std::uint32_t r = state >> 8;
        switch (r % 5) {
            case 0:
            case 1:
                (void)doc.FindElement(names[(r / 5) % names.size()].c_str());
                break;
            case 2:
                (void)doc.IntoElement();
                break;
            case 3:
                (void)doc.OutOfElement();
                break;
            default: {
                // Decoding never lengthens: a reference is at least as long as its UTF-8.
                const std::string data = doc.GetData();
                if (data.size() > textLength) std::abort();
                break;
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Walk(text);
    std::unique_ptr<VIDRA::CReplyBase> reply(VIDRA::CReplyMessageParser::Parse(text));
    if (reply) (void)reply->GetType();
    std::unique_ptr<VIDRA::CRequestBase> request(VIDRA::CRequestMessageParser::Parse(text));
    if (request) (void)request->GetType();

    const unsigned int length = static_cast<unsigned int>(size);
    std::string encoded(4 * ((size + 2) / 3) + 1, '\0');
    const unsigned int n = VIDRA::Base64Encode(&encoded[0], data, length);
    char* base = nullptr;
    const int m = Base::base64_encode(data, length, &base);
    if (base == nullptr || m < 0 || static_cast<unsigned int>(m) != n || encoded.compare(0, n, base) != 0) std::abort();
    std::free(base);
    return 0;
}
