// KavloPluginFixture.h — test fixture: the stand-in player library Kavlo.dll
// loaded the way the library loads it, its test-control functions bound, and
// everything given back after the test so that the next one starts from an
// unloaded library.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "base/LibraryPath.h"
#include "kavlo/KavloTest.h"
#include "plugins/OrvDllLoader.h"
#include "plugins/VornexFunctionCatalog.h"

namespace vidratest {

class KavloPluginFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ORV_Dll_Loader::unloadDll();
        ASSERT_TRUE(ORV_Dll_Loader::loadDll());
        ASSERT_TRUE(m_api.Bind(Base::GetLibraryPath("Vidra.dll", 0) + "/Kavlo.dll"));
        m_api.KavloTest_Reset();
    }
    void TearDown() override {
        m_api.KavloTest_Reset();
        // The binder keeps a reference of its own; give it back (with the one
        // taken here), so that the unload below unmaps the library and the
        // next test in this process starts from an unloaded one.
        const std::string strPath = Base::GetLibraryPath("Vidra.dll", 0) + "/Kavlo.dll";
        if (void* hModule = dlopen(strPath.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(hModule);
            dlclose(hModule);
        }
        ORV_Dll_Loader::unloadDll();
    }
    // The port that the next plugin gets: the lowest free one.
    static LONG NextPort() {
        LONG nPort = 0;
        EXPECT_TRUE(Orv_Vornex_GetPort(&nPort));
        Orv_Vornex_FreePort(nPort);
        return nPort;
    }

    kavlotest::KavloTestApi m_api;
};

}  // namespace vidratest
