// VpConfig.h — the base library's static integer settings.
//
// Each setting is -1 while not set. The library reads them where they apply;
// a client (or a test) sets them before the call that reads them. They are
// atomics so that a setting changed on one thread is seen whole on another;
// no ordering beyond that is promised.
#pragma once

#include <atomic>

// X-macro list of every setting: the one place that names them.
#define VIDRA_VPCONFIG_SETTINGS(X) \
    X(m_iOrvDecode)                \
    X(m_iKavlo_buffer_size)        \
    X(m_iNetwork_perfor_value)     \
    X(m_iERCLever)                 \
    X(m_iDisplayErrorRate)         \
    X(m_iIsOpenDemuxModel)         \
    X(m_iIsOpenDrawCallbak)        \
    X(m_iDisplayEngine)            \
    X(m_iIsOpenConfig_RealAdapt)   \
    X(m_iRemainPer)                \
    X(m_iReStartDpErrType)

class CVpConfig {
public:
#define VIDRA_VPCONFIG_DECLARE(name) static std::atomic<int> name;
    VIDRA_VPCONFIG_SETTINGS(VIDRA_VPCONFIG_DECLARE)
#undef VIDRA_VPCONFIG_DECLARE

    // Puts every setting back to -1 (not set).
    static void ResetAll();
};
