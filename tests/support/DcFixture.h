// DcFixture.h — test helper: a memory device context per test, with the call
// log on; when the test has failed, the picture is written as a PNG named after
// the test into the working folder (beside the test's output) for a look.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gdi/WinGdi.h"

namespace vidratest {

class DcFixture : public ::testing::Test {
protected:
    void SetUp() override { NewDC(400, 300); }
    void TearDown() override {
        if (HasFailure() && m_hdc != nullptr) {
            const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = std::string(info->test_suite_name()) + "_" + info->name() + ".png";
            for (char& c : name)
                if (c == '/') c = '_';
            if (WritePng(m_hdc, name.c_str())) std::printf("picture written: %s\n", name.c_str());
        }
        if (m_hdc != nullptr) DeleteDC(m_hdc);
        m_hdc = nullptr;
    }
    void NewDC(int w, int h) {
        if (m_hdc != nullptr) DeleteDC(m_hdc);
        m_hdc = CreateMemoryDC(w, h);
        ASSERT_NE(m_hdc, nullptr);
        EnableCallLog(m_hdc, true);
    }
    // Pixels of colour `color` inside [l, r) x [t, b).
    int CountPixels(int l, int t, int r, int b, COLORREF color) const {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                if (GetPixel(m_hdc, x, y) == color) ++n;
        return n;
    }
    // Pixels that are not black (the colour of a fresh context) inside the box.
    int CountDrawn(int l, int t, int r, int b) const {
        return (r - l) * (b - t) - CountPixels(l, t, r, b, 0);
    }

    HDC m_hdc = nullptr;
};

}  // namespace vidratest
