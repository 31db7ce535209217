// CPlayORVLocalFile: the sound switches and the volume.
#include "localfile/PlayORVLocalFile.h"
#include "localfile/PlayORVLocalFileLog.h"

#include "plugins/VornexFunctionCatalog.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

// ----------------------------------------------------------------- sound

bool CPlayORVLocalFile::OpenSound(bool bShare) {
    // A play must be running before sound can be opened. The two branches below end in different
    // library calls, and only the exclusive one leaves a mark on this object, so a caller closes
    // with the same bShare it opened with.
    if (NotPlaying(__FUNCTION__, __LINE__, "OpenSound fail. Current is not play.")) return false;
    // This call is optional: when the library lacks the function the sound is still opened, and
    // its result is not looked at.
    if (PFN_Vornex_IgnoreHeaderAudioDefine pfn = Orv_Vornex_IgnoreHeaderAudioDefine.load()) pfn(Port(), 1);
    if (bShare) {
        PFN_Vornex_PlaySoundShare pfn = Orv_Vornex_PlaySoundShare.load();
        // A missing library function gives a plain false here, without a log line and without
        // StoreFailure, because no call was made that could have left an error.
        if (pfn == nullptr) return false;
        if (pfn(Port()) == 0) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d] Vornex_PlaySoundShare failed.", PlayHandle(),
                         failure.iRealError);
            return false;
        }
        LF_INFO("[iHandle=%d] remote x64 Vornex_PlaySoundShare succ.", PlayHandle());
        return true;
    }
    PFN_Vornex_PlaySound pfn = Orv_Vornex_PlaySound.load();
    if (pfn == nullptr) return false;
    if (pfn(Port()) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d] remote x64 Vornex_PlaySound failed.", PlayHandle(),
                     failure.iRealError);
        return false;
    }
    // Set only after the library accepted the call. CloseSound reads this flag to decide whether
    // the exclusive sound is this player's to stop.
    m_bSoundOpen = true;
    LF_INFO("[iHandle=%d] remote x64 Vornex_PlaySound succ.", PlayHandle());
    return true;
}

bool CPlayORVLocalFile::CloseSound(bool bShare) {
    if (bShare) {
        PFN_Vornex_StopSoundShare pfn = Orv_Vornex_StopSoundShare.load();
        if (pfn == nullptr) return false;
        if (pfn(Port()) == 0) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d] Vornex_StopSoundShare failed.", PlayHandle(),
                         failure.iRealError);
            return false;
        }
        LF_INFO("[iHandle=%d] Vornex_StopSoundShare succ.", PlayHandle());
        return true;
    }
    // The library's StopSound has no port: it silences whichever player has
    // the sound, so only a player that opened it stops it.
    if (!m_bSoundOpen.load()) return true;
    PFN_Vornex_StopSound pfn = Orv_Vornex_StopSound.load();
    if (pfn == nullptr) return false;
    if (pfn() == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d] Vornex_StopSound failed.", PlayHandle(),
                     failure.iRealError);
        // The flag stays set after a failed stop, so the next CloseSound(false) tries the library
        // again instead of returning true at once.
        return false;
    }
    m_bSoundOpen = false;
    LF_INFO("[iHandle=%d] Vornex_StopSound succ.", PlayHandle());
    return true;
}

bool CPlayORVLocalFile::SetVolume(unsigned short usVolume) {
    PFN_Vornex_SetVolume pfn = Orv_Vornex_SetVolume.load();
    if (pfn == nullptr) return false;
    // The volume goes to the library as given, with no clamping here and no test for a running
    // play, so a refusal can come only from the library.
    if (pfn(Port(), usVolume) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d] Vornex_SetVolume failed.", PlayHandle(),
                     failure.iRealError);
        return false;
    }
    LF_INFO("[iHandle=%d] Vornex_SetVolume succ.", PlayHandle());
    return true;
}

// Returns the library's 16-bit volume, 0 to 65535, widened to int so that -1 stays free to mean
// failure.
int CPlayORVLocalFile::GetVolume() {
    PFN_Vornex_GetVolume pfn = Orv_Vornex_GetVolume.load();
    if (pfn == nullptr) return -1;
    const std::uint16_t uVolume = pfn(Port());
    PFN_Vornex_GetLastError pfnError = Orv_Vornex_GetLastError.load();
    // A volume of 0 is ambiguous: it is both a valid setting and what a failed call returns. The
    // port's last error settles it: 0 with error 0 returns 0, 0 with any other error returns -1.
    // Without the error function, 0 is taken as a real volume.
    if (uVolume == 0 && pfnError != nullptr && pfnError(Port()) != 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d] Vornex_GetVolume failed.", PlayHandle(),
                     failure.iRealError);
        return -1;
    }
    return static_cast<int>(uVolume);
}

}  // namespace VIDRA
