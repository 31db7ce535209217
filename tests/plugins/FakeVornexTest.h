// FakeVornexTest.h — test fixture: the scripted player library installed into
// the Orv_Vornex_ table before each test, on a reset configuration and last
// error, and the table cleared after it. A fixture that scripts more calls
// derives from it and calls its SetUp and TearDown around its own steps.
#pragma once

#include <gtest/gtest.h>

#include "FakeVornex.h"
#include "base/Error.h"
#include "base/VpConfig.h"

namespace vidratest {

class FakeVornexTest : public ::testing::Test {
protected:
    void SetUp() override {
        CVpConfig::ResetAll();
        Base::Error::SetLastError(0);
        Fake().Reset();
        Fake().Install();
    }
    void TearDown() override { FakeVornex::Uninstall(); }
    static FakeVornex& Fake() { return FakeVornex::Instance(); }
};

}  // namespace vidratest
