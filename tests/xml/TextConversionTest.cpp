// StringToNumber in its forms, SplitToFloats, and both base64 encoders
// (the library's Base64Encode and the base library's Base::base64_encode)
// against the RFC 4648 vectors and an independent decoder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "xml/Base64Encode.h"
#include "xml/StringToNumber.h"

using VIDRA::StringToNumber;

// One text goes through four integer forms, so a row shows where they part. Parsing stops at the
// first character that does not fit, and a text without leading digits gives 0. Out-of-range
// values clamp to the nearest limit, while a negative text read as unsigned wraps if its size
// fits: "-5" becomes 2^32 - 5, which is kU32Max - 4.
TEST(StringToNumber, IntegerFormsTable) {
    struct Case {
        const char* text;
        unsigned int u32;
        int i32;
        long long i64;
        unsigned long long u64;
    };
    const unsigned int kU32Max = std::numeric_limits<unsigned int>::max();
    const unsigned long long kU64Max = std::numeric_limits<unsigned long long>::max();
    const long long kI64Max = std::numeric_limits<long long>::max();
    const long long kI64Min = std::numeric_limits<long long>::min();
    const Case cases[] = {
        {"", 0, 0, 0, 0},
        {"   \t\n", 0, 0, 0, 0},
        {"  42", 42, 42, 42, 42},
        {"42abc", 42, 42, 42, 42},
        {"+7", 7, 7, 7, 7},
        {"abc", 0, 0, 0, 0},
        {"-", 0, 0, 0, 0},
        {"0x1F", 0, 0, 0, 0},
        {"1.5", 1, 1, 1, 1},
        {"-5", kU32Max - 4, -5, -5, kU64Max - 4},
        {"-1", kU32Max, -1, -1, kU64Max},
        {"4294967295", kU32Max, 2147483647, 4294967295LL, 4294967295ULL},
        {"4294967296", kU32Max, 2147483647, 4294967296LL, 4294967296ULL},
        {"2147483648", 2147483648u, 2147483647, 2147483648LL, 2147483648ULL},
        {"-2147483648", 2147483648u, -2147483647 - 1, -2147483648LL, kU64Max - 2147483647ULL},
        {"-2147483649", 2147483647u, -2147483647 - 1, -2147483649LL, kU64Max - 2147483648ULL},
        {"9223372036854775808", kU32Max, 2147483647, kI64Max, 9223372036854775808ULL},
        {"18446744073709551616", kU32Max, 2147483647, kI64Max, kU64Max},
        {"-99999999999999999999999", kU32Max, -2147483647 - 1, kI64Min, kU64Max},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        EXPECT_EQ(StringToNumber<unsigned int>(text), c.u32) << text;
        EXPECT_EQ(StringToNumber<int>(text), c.i32) << text;
        EXPECT_EQ(StringToNumber<long long>(text), c.i64) << text;
        EXPECT_EQ(StringToNumber<unsigned long long>(text), c.u64) << text;
    }
}

// Exact comparison works because the ordinary values, such as 2.25 and 0.5, have exact binary
// forms. Overflow must clamp to the largest finite float, not infinity, and an exponent without
// digits is dropped, so "1e+" reads as 1.
TEST(StringToNumber, FloatFormTable) {
    const float kMax = std::numeric_limits<float>::max();
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"", 0.0f},   {"  1.5", 1.5f}, {"1e3", 1000.0f}, {"-2.25x", -2.25f}, {".5", 0.5f},   {"5.", 5.0f},
        {"1e", 1.0f}, {"1e+", 1.0f},   {"abc", 0.0f},    {"0x1F", 0.0f},     {"inf", 0.0f}, {"+.25e1", 2.5f},
        {"1e40", kMax}, {"-1e40", -kMax}, {"1e-60", 0.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(StringToNumber<float>(c.text), c.value) << c.text;
}

// An empty piece adds nothing, but a piece that is not a number still adds 0: "1.5,,2," gives two
// values, and "a,1" gives 0 and 1.
TEST(SplitToFloats, PiecesTable) {
    const struct {
        const char* text;
        std::vector<float> values;
    } cases[] = {
        {"1.5,,2,", {1.5f, 2.0f}}, {",3", {3.0f}}, {"", {}}, {"a,1", {0.0f, 1.0f}}, {",,,", {}}, {"7", {7.0f}},
    };
    for (const auto& c : cases) {
        std::vector<float> list = {9.0f, 9.0f, 9.0f};  // replaced, not appended to
        VIDRA::SplitToFloats(list, c.text, ',');
        EXPECT_EQ(list, c.values) << c.text;
    }
}

namespace {

// An independent decoder for the round trip (strict: only the standard alphabet).
std::string DecodeBase64(const std::string& text) {
    // Returns the 6-bit value of a letter, or -1 outside the alphabet. '=' would also give -1, so
    // the loop below handles padding before calling this.
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    EXPECT_EQ(text.size() % 4, 0u) << text;
    // A trailing group of fewer than four letters is not decoded; the length check above has
    // already reported it.
    for (std::size_t i = 0; i + 4 <= text.size(); i += 4) {
        int v[4];
        int pads = 0;
        for (int k = 0; k < 4; ++k) {
            if (text[i + k] == '=') {
                // Padding counts as zero bits so that the letters before it keep their place in
                // the 24-bit group.
                v[k] = 0;
                ++pads;
            } else {
                EXPECT_EQ(pads, 0) << "data after padding in " << text;
                v[k] = value(text[i + k]);
                EXPECT_GE(v[k], 0) << text;
            }
        }
        // For "Zg==", Z is 25 and g is 32, so bits is 0x660000. The top byte is 0x66, 'f', and two
        // pads suppress the other two bytes.
        const unsigned int bits = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        out += static_cast<char>(bits >> 16);
        if (pads < 2) out += static_cast<char>((bits >> 8) & 0xFF);
        if (pads < 1) out += static_cast<char>(bits & 0xFF);
    }
    return out;
}

std::string LibraryEncode(const std::string& bytes) {
    // Four letters per started group of three bytes, plus the NUL: 4 bytes need 4 * 2 + 1 = 9. The
    // non-zero fill means that a NUL found by strlen was written by the encoder.
    std::vector<char> buffer(4 * ((bytes.size() + 2) / 3) + 1, '\x7F');
    const unsigned int n = VIDRA::Base64Encode(buffer.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                               static_cast<unsigned int>(bytes.size()));
    EXPECT_EQ(n, buffer.size() - 1);
    EXPECT_EQ(std::strlen(buffer.data()), n);
    return std::string(buffer.data(), n);
}

std::string BaseLibraryEncode(const std::string& bytes) {
    char* text = nullptr;
    // The encoder hands back a malloc-style buffer through the third argument; it is copied below
    // before being freed here. Even empty input must yield a non-null, empty text.
    const int n = Base::base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<unsigned int>(bytes.size()), &text);
    EXPECT_GE(n, 0);
    EXPECT_NE(text, nullptr);
    // EXPECT_NE records the failure but carries on, and ASSERT_NE cannot be used in a function
    // that returns a value, so the null case needs its own exit.
    if (text == nullptr) return std::string();
    EXPECT_EQ(std::strlen(text), static_cast<std::size_t>(n));
    std::string out(text, static_cast<std::size_t>(n));
    std::free(text);
    return out;
}

}  // namespace

// The lengths 0 to 6 cover every remainder modulo 3: one byte left over gives "==", two give "=",
// none gives no padding.
TEST(Base64, Rfc4648VectorsBothEncoders) {
    const struct {
        const char* bytes;
        const char* text;
    } vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(LibraryEncode(v.bytes), v.text);
        EXPECT_EQ(BaseLibraryEncode(v.bytes), v.text);
    }
}

TEST(Base64, AllByteValuesRoundTripAtEveryLength) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    for (int i = 255; i >= 0; --i) bytes += static_cast<char>(i);
    // 255, 256 and 257 leave remainders 0, 1 and 2 after many full groups, and the full 512 bytes
    // include the descending run.
    for (std::size_t len : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{255},
                            std::size_t{256}, std::size_t{257}, bytes.size()}) {
        const std::string part = bytes.substr(0, len);
        const std::string text = LibraryEncode(part);
        EXPECT_EQ(DecodeBase64(text), part) << len;
        // The library's text has just been decoded back to the input, so matching it also checks
        // the base encoder.
        EXPECT_EQ(BaseLibraryEncode(part), text) << len;
    }
}

TEST(Base64, BaseLibraryRejectsMissingArguments) {
    // Starts as a non-null dummy that is never dereferenced, so the null seen below proves that
    // the failed call cleared it.
    char* text = reinterpret_cast<char*>(1);
    EXPECT_EQ(Base::base64_encode(nullptr, 3, &text), -1);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(Base::base64_encode(reinterpret_cast<const unsigned char*>("a"), 1, nullptr), -1);
}
