// PlayThirdLocalFile.h — CPlayThirdLocalFile, the other-vendor record-file
// player: the other-vendor decode process (MediahostX.exe) opens the record
// file by its path and shows it in the client's window; this player only
// steers it. It sends no stream data and opens no pipe of its own: it takes a
// record-file resource ("apply_third_file_resource", kept in iPlayHandle),
// starts the file ("play_local_file"), carries each control as one request
// through CThirdDecodeProcessProxy, and gives the resource back
// ("free_resource") at StopPlay and at destruction.
//
// The notices that the decode process sends about the resource (display end,
// snapshot results, the first decoded frame) reach the client through the
// manager's receiver and the CCallBackManager, which find this player in the
// manager's record-file table; the player queues no message itself. The
// receiver's loop thread calls StopSnap (before it queues the display end)
// and GetRegion.
//
// Threads: the record-file front calls every slot from the client's threads,
// one at a time. The receiver's loop thread calls StopSnap and GetRegion at
// the same time: the region map is used only under m_regionLock, and
// iPlayHandle is atomic. Requests block the caller until the decode process
// replied or the manager gave up; the manager serialises them.
//
// A restart of the other-vendor decode process ends what this player plays:
// the manager clears its playing flag, and the next request that would name
// the resource finds it stale (CheckResource) and sends nothing.
//
// Destruction: frees the resource without a "stop" (the owner calls
// DelMessageFromMap first), removes every record-file table entry that still
// names the player (also after a failed free), then the base drops the
// player's pending messages.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/PlayLocalFileBase.h"
#include "dpplayers/OperationGuard.h"

namespace VIDRA {

class CPlayThirdLocalFile : public CPlayLocalFileBase {
public:
    explicit CPlayThirdLocalFile(CLocalFilePlayStateCallBack* pCallBack);
    ~CPlayThirdLocalFile() override;

    VIDRA_PLAY_LOCAL_FILE_CATALOG(VIDRA_SLOT_OVERRIDE)

    // A held resource is reused; otherwise "apply_third_file_resource".
    bool ApplyDecodeResource();
    // "free_resource" for a held resource; true when none is held after.
    bool FreeDecodeResource();
    // "stopsnap" for iPlayHandle, whatever the playing flag: ends a snapshot
    // series when the file has been shown to its end.
    void StopSnap();
    // The stale-resource check of every request that names the resource:
    // false when the resource was granted by an other-vendor decode process
    // that has been replaced since; the player then forgets it (the id and its
    // table entries), stops playing and stores kNotPlaying, and nothing is
    // sent. True otherwise (also while it holds none).
    bool CheckResource();

    // The resource pipe name sent with "apply_third_file_resource".
    const std::string& GetStreamPipeName() const { return m_strStreamPipeName; }

private:
    // The two private-data overlays of OpenTemperaryRenader and OpenFireDetcet.
    static constexpr std::size_t kTemperatureOverlay = 0;
    static constexpr std::size_t kFireOverlay = 1;

    // Shared start steps: the resource, "set_instance_type" when
    // bInstanceType and an instance type is stored, "play_local_file", then
    // the playing state and the file's times.
    bool StartInDecodeProcess(const std::string& strPath, HWND hWnd, bool bInstanceType);
    // The pixel rectangle of a display region given in fractions; false
    // (nothing sent) for a failed size query or a rectangle of 16 pixels or
    // less in either direction.
    bool PixelRegion(float fLeft, float fTop, float fRight, float fBottom, RECT& rect);
    // The calls of ThirdLocalFileCatalog.h written out below it.
    bool MarkFrame(bool bDone);
    bool MarkNormal(bool bDone);
    bool DrawGraphInDecodeProcess(unsigned int uRegionNum, int& iGraphId, const std::string& strXml);
    bool DisplayRegionInDecodeProcess(float fLeft, float fTop, float fRight, float fBottom);
    bool DisplayRegionExInDecodeProcess(int iRegionNum, float fLeft, float fTop, float fRight, float fBottom,
                                        HWND hWnd, int iEnable);
    bool OpenOverlay(std::size_t uOverlay, bool bEnable);
    int StoreInstanceType(int iType, int iValue);
    // An operation's guard (OperationGuard.h) for this player.
    bool Admit(OpGuard eGuard, const char* szName) const;

    const std::string m_strStreamPipeName;
    std::atomic<std::uint32_t> m_uThrowBFrameNum{0};
    // The decode-process generation of iPlayHandle's grant.
    std::atomic<std::uint32_t> m_uResourceGeneration{0};
};

}  // namespace VIDRA
