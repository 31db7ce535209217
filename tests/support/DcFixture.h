// DcFixture.h — test helper: a memory device context per test, with the call
// log on; when the test has failed, the picture is written as a PNG named after
// the test into the build's output folder (the test program's own folder, not
// the working folder, so a run from the source tree leaves nothing there).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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
            const std::string path = OutputFolder() + "/" + name;
            if (WritePng(m_hdc, path.c_str())) std::printf("picture written: %s\n", path.c_str());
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

private:
    static std::string OutputFolder() {
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::string(".") : self.parent_path().string();
    }
};

}  // namespace vidratest
