// PlayLocalFileImpl.h — CPlayLocalFileImpl, the record-file front behind the
// exported CPlayLocalFile: it owns the record-file player of one facade,
// decides its kind and hands every other call to it.
//
// Kind 0 is the maker's in-process player (CPlayORVLocalFile); kind 1 the
// other-vendor decode-process player (CPlayThirdLocalFile). StartPlayFile
// takes the kind from its last argument; FramePrepareSetPosPlay from the
// file's first four bytes ("QZEL" or "LEZQ": kind 1), or, with mode 3, keeps
// the held player and creates kind 0 only when it holds none. A held player
// of the kind asked for is reused with its state; one of the other kind is
// deleted first, so at most one player exists. GetDecoderCompany reports the
// kind the last file probe chose (0 until one ran).
//
// Before it deletes the other-vendor player it drops that player's pending
// messages (DelMessageFromMap).
//
// StartPlayFile, FramePrepareSetPosPlay and FrameStartSetPosPlay refuse a
// path that is there but is not a regular file once links are followed (a
// fifo, a folder, a device) before any player, player library or decode
// process opens it: false, 0x0E42000D (the file code of a denied open) and
// the held player as it was.
//
// Without a player every forwarded operation (core/PlayLocalFileCatalog.h), every
// state read, FrameStartSetPosPlay and SetPlayedTimeEx store 0x0E410027 and
// give their no-player value.
//
// Threads: the front takes no lock and starts no thread; each call runs on the
// client's thread. The caller serialises calls on one front (the players lock
// their own state). Destruction deletes the held player, which stops it.
#pragma once

#include <cstdint>
#include <string>

#include "core/PlayLocalFileCatalog.h"
#include "vidra/PlayCallBacks.h"
#include "vidra/PlayRecords.h"

namespace VIDRA {

class CPlayLocalFileBase;
class CPlayORVLocalFile;
class CPlayThirdLocalFile;

class CPlayLocalFileImpl {
public:
    explicit CPlayLocalFileImpl(CLocalFilePlayStateCallBack* pCallBack);
    ~CPlayLocalFileImpl();
    CPlayLocalFileImpl(const CPlayLocalFileImpl&) = delete;
    CPlayLocalFileImpl& operator=(const CPlayLocalFileImpl&) = delete;

    // The code in the base library's last-error store.
    int GetLastError();
    // The fourteen arguments of CPlayLocalFile::StartPlayFile, in its order.
    bool StartPlayFile(const std::string& strPath, HWND hWnd, bool bEndWhenOutside, std::int64_t llStartTime,
                       std::string strKey, LOGINFO stLogInfo, std::string strKeyType, int iFixTime,
                       bool bStartWhenOutside, int iUnused, int iDisplayEngine, int iReserved1, int iReserved2,
                       int iKind);
    bool FramePrepareSetPosPlay(const std::string& strPath, LOGINFO stLogInfo, int iMode);
    bool FrameStartSetPosPlay(const std::string& strPath, HWND hWnd);
    bool SetPlayedTimeEx(std::uint64_t ullTimeMs);
    DecoderCompany::Type GetDecoderCompany() const { return m_enumDecoderCompany; }

    VIDRA_PLAY_LOCAL_FILE_CATALOG(VIDRA_PLAY_LOCAL_FILE_FRONT_DECLARE)

    // For tests: the held player (null when none).
    CPlayLocalFileBase* Player() const { return m_pPlayLocalFileBase; }

private:
    // The one step by which StartPlayFile and the probe get a player of a
    // kind; false when none of that kind can be made.
    bool TakePlayer(DecoderCompany::Type eKind);
    void DeletePlayers();
    void DeleteOrvPlayer();
    void DeleteThirdPlayer();
    // The file probe of FramePrepareSetPosPlay; false with the code stored.
    bool ChooseLocalFilePlayer(const std::string& strPath, int iMode);

    CLocalFilePlayStateCallBack* m_pLocalFilePlayStateCallBack;
    CPlayLocalFileBase* m_pPlayLocalFileBase = nullptr;
    CPlayORVLocalFile* m_pOrvLocalFile = nullptr;
    CPlayThirdLocalFile* m_pThirdLocalFile = nullptr;
    DecoderCompany::Type m_enumDecoderCompany = DecoderCompany::ORV;
};

}  // namespace VIDRA
