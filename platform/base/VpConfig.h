// VpConfig.h — the base library's settings and its stream dump.
//
// The static integer settings hold their "not set" value until set: -1, but
// -2 for m_iNetwork_perfor_value, whose -1 is a count the player library takes. The library reads them
// where they apply; a client (or a test) sets them before the call that reads
// them. They are atomics so that a setting changed on one thread is seen whole
// on another; no ordering beyond that is promised.
//
// A CVpConfig object also holds one dump of a stream's input: the dump is on
// only while a dump folder is set (SetMp4DumpFolder; empty, the default, means
// off); GetMp4FileName names the file in that folder and WriteMp4File appends
// the header (kind 1) and data (kind 2) to it. One mutex per object guards the
// file, so the feeding thread and a stopping thread may use it at once.
// Locks: g_mutexDumpFolder and m_mutexDump, leaves, never nested (see
// src/core/LockOrder.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

// X-macro list of every setting: the one place that names them.
// X-macro list of every setting with its "not set" value: the one place that
// names them.
#define VIDRA_VPCONFIG_SETTINGS(X)     \
    X(m_iOrvDecode, -1)                \
    X(m_iKavlo_buffer_size, -1)        \
    X(m_iNetwork_perfor_value, -2)     \
    X(m_iERCLever, -1)                 \
    X(m_iDisplayErrorRate, -1)         \
    X(m_iIsOpenDemuxModel, -1)         \
    X(m_iIsOpenDrawCallbak, -1)        \
    X(m_iDisplayEngine, -1)            \
    X(m_iIsOpenConfig_RealAdapt, -1)   \
    X(m_iRemainPer, -1)                \
    X(m_iReStartDpErrType, -1)

class CVpConfig {
public:
#define VIDRA_VPCONFIG_DECLARE(name, unset) static std::atomic<int> name;
    VIDRA_VPCONFIG_SETTINGS(VIDRA_VPCONFIG_DECLARE)
#undef VIDRA_VPCONFIG_DECLARE

    // Puts every setting back to its "not set" value.
    static void ResetAll();

    // Set by the first stream data that a player takes.
    static std::atomic<bool> m_bIsTimeBegin;

    // The folder of the stream dumps; empty switches the dump off.
    static void SetMp4DumpFolder(const std::string& strFolder);

    CVpConfig() = default;
    ~CVpConfig();
    CVpConfig(const CVpConfig&) = delete;
    CVpConfig& operator=(const CVpConfig&) = delete;

    // Names the dump file after strName; false while the dump is off.
    bool GetMp4FileName(const std::string& strName, int iType);
    // True once a header has been written to the dump file.
    bool GetIsExistHead();
    // Appends a header (kind 1) or data (kind 2); the bytes written, 0 when
    // nothing was written (no name, dump off, write error).
    int WriteMp4File(int iKind, const std::uint8_t* pData, std::uint32_t uLen, int iType);
    // The open dump file, null when none is open.
    std::FILE* GetFileHandle();
    void CloseMp4File();

private:
    std::mutex m_mutexDump;  // guards the three fields below
    std::string m_strMp4Path;
    std::FILE* m_pMp4File = nullptr;
    bool m_bHeadWritten = false;
};
