// UTF-8 to wide characters: valid texts, every kind of bad sequence (each bad
// byte one U+FFFD, nothing read past the given length), the size query and a
// buffer that is too small.
#include <gtest/gtest.h>

#include <string>

#include "base/WideString.h"
#include "win/CodePage.h"

namespace {

// Each text is converted in two passes, as a size query with no buffer and then a conversion into
// a buffer of that size, and Base::StringToWString must give the same result.
TEST(CodePage, Utf8ToWide) {
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring wide;
    };
    const Case kCases[] = {
        {"ascii", "Gate 3", L"Gate 3"},
        {"two, three and four bytes", "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80", L"\u00e9\u4e2d\U0001F600"},
        {"stray continuation", "a\x80z", L"a\ufffdz"},
        {"overlong", "\xc0\xaf", L"\ufffd\ufffd"},
        {"surrogate", "\xed\xa0\x80", L"\ufffd\ufffd\ufffd"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", L"\ufffd\ufffd\ufffd\ufffd"},
        {"cut short at the end", "x\xe4\xb8", L"x\ufffd\ufffd"},
        {"embedded NUL kept", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const Case& c : kCases) {
        const int n = static_cast<int>(c.bytes.size());
        const int needed = MultiByteToWideChar(CP_UTF8, 0, c.bytes.data(), n, nullptr, 0);
        // Stops the test on a mismatch, because the buffer below is sized by needed.
        ASSERT_EQ(needed, static_cast<int>(c.wide.size())) << c.name;
        // Filled with a character that no expected text contains, so a position left unwritten
        // fails the comparison.
        std::wstring out(needed, L'?');
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, c.bytes.data(), n, &out[0], needed), needed) << c.name;
        EXPECT_EQ(out, c.wide) << c.name;
        EXPECT_EQ(Base::StringToWString(c.bytes), c.wide) << c.name;
    }
    wchar_t small[2];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, small, 2), 0) << "too small";
    wchar_t withTerminator[4];
    // A length of -1 means the source ends at its NUL, which is then converted and counted too: 3
    // letters + 1 = 4.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, withTerminator, 4), 4);
    EXPECT_EQ(withTerminator[3], L'\0');
    // A null source with a nonzero length is refused with 0.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, 3, small, 2), 0);
    EXPECT_TRUE(Base::StringToWString("").empty());
}

}  // namespace
