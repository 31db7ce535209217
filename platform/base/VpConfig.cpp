/*
 * Keeps process-wide integer settings as atomics and appends stream data to one .mp4 file per
 * object. A dump needs SetMp4DumpFolder first, then GetMp4FileName to fix the path; WriteMp4File
 * opens the file when first needed, and CloseMp4File or the destructor closes it. The folder is
 * shared by all objects, while path and file belong to one.
 */
#include "base/VpConfig.h"

#include <fcntl.h>
#include <unistd.h>

namespace {
std::mutex g_mutexDumpFolder;
std::string g_strDumpFolder;  // guarded by g_mutexDumpFolder
}  // namespace

std::atomic<bool> CVpConfig::m_bIsTimeBegin{false};

#define VIDRA_VPCONFIG_DEFINE(name, unset) std::atomic<int> CVpConfig::name{unset};
VIDRA_VPCONFIG_SETTINGS(VIDRA_VPCONFIG_DEFINE)
#undef VIDRA_VPCONFIG_DEFINE

void CVpConfig::ResetAll() {
#define VIDRA_VPCONFIG_RESET(name, unset) name.store(unset);
    VIDRA_VPCONFIG_SETTINGS(VIDRA_VPCONFIG_RESET)
#undef VIDRA_VPCONFIG_RESET
}

void CVpConfig::SetMp4DumpFolder(const std::string& strFolder) {
    std::lock_guard<std::mutex> lock(g_mutexDumpFolder);
    g_strDumpFolder = strFolder;
}

CVpConfig::~CVpConfig() { CloseMp4File(); }

bool CVpConfig::GetMp4FileName(const std::string& strName, int /*iType*/) {
    std::string strFolder;
    {
        // The folder is copied out so that this lock is released before m_mutexDump is taken.
        std::lock_guard<std::mutex> lock(g_mutexDumpFolder);
        strFolder = g_strDumpFolder;
    }
    if (strFolder.empty() || strName.empty() || strName.find('/') != std::string::npos) return false;
    std::lock_guard<std::mutex> lock(m_mutexDump);
    m_strMp4Path = strFolder + "/" + strName + ".mp4";
    return true;
}

bool CVpConfig::GetIsExistHead() {
    std::lock_guard<std::mutex> lock(m_mutexDump);
    return m_bHeadWritten;
}

int CVpConfig::WriteMp4File(int iKind, const std::uint8_t* pData, std::uint32_t uLen, int /*iType*/) {
    std::lock_guard<std::mutex> lock(m_mutexDump);
    if (m_strMp4Path.empty() || (iKind != 1 && iKind != 2)) return 0;
    if (m_pMp4File == nullptr) {
        // Appending keeps what an existing file of that name holds; mode 0600 limits a new one to
        // its owner.
        const int fd = open(m_strMp4Path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return 0;
        m_pMp4File = fdopen(fd, "ab");
        if (m_pMp4File == nullptr) {
            // fdopen takes over the descriptor only when it succeeds, so here it must still be
            // closed by hand.
            close(fd);
            return 0;
        }
    }
    if (iKind == 1) m_bHeadWritten = true;
    if (pData == nullptr || uLen == 0) return 0;
    return static_cast<int>(std::fwrite(pData, 1, uLen, m_pMp4File));
}

std::FILE* CVpConfig::GetFileHandle() {
    std::lock_guard<std::mutex> lock(m_mutexDump);
    return m_pMp4File;
}

void CVpConfig::CloseMp4File() {
    std::lock_guard<std::mutex> lock(m_mutexDump);
    if (m_pMp4File != nullptr) std::fclose(m_pMp4File);
    m_pMp4File = nullptr;
}
