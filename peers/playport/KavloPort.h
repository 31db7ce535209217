// KavloPort.h — one player port of the simulated player library.
//
// A port takes the synthetic media (peers/media) as a stream (OpenStream, then
// InputData chunks) or as a record file (OpenFile), and from Play to Stop runs
// two threads of its own. A port of the maker's flavour takes a stream whose
// header is given to OpenStream and a record file with a media header; one of
// Brisal's flavour takes Brisal's stream header (04 04 04 04), either given to
// OpenStream or, when none is given, as the first 40 bytes of the data, and a
// record file that begins with that header or with the media header. Brisal-shaped callbacks (display
// with user value, decoded data, file index, region draw) have slots of their
// own beside the maker's.
//
//  - the decode thread decodes the frames ahead of the play position (checks
//    or removes the key, a decoded frame is its clear payload) and calls the
//    decoded-data, additional-data, audio-level, file-index, encryption-type and
//    encryption-change callbacks;
//  - the display thread shows decoded frames when the play clock says they are
//    due: it renders the frame's test pattern into the port's device context
//    and calls, in this order, the display callbacks (plain, with record), the
//    YUV callback, the draw callback of each registered region, and the
//    run-time information callbacks; at the end of a file the file-end callback.
// Everything a getter answers (times, positions, picture size, frame rate...)
// comes from the frames fed in and shown.
//
// Callbacks run only on those two threads. Quiesce: after Stop, CloseStream,
// CloseFile, Release or a re-registration (null or not) has returned, the old
// callback neither runs nor is in flight; a call made on the thread that runs
// that callback (from inside it) does not wait for itself.
//
// Threads: every public method may be called from any thread. One mutex
// (m_mutex) guards all state; callbacks are called without it (their
// function, user value and in-flight count are taken and given back under it).
// A thread about to wait for a callback holds no other lock of the library.
// After Release the port refuses every call; the object lives until the last
// shared reference (a call in progress, a thread) has gone.
#pragma once

#include <array>
#include <map>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FrameCanvas.h"
#include "FrameParser.h"
#include "KavloPorts.h"
#include "PlayClock.h"
#include "plugins/VornexTypes.h"

namespace kavlo {

// The run-time information record that the run-time callbacks receive
// (byte layout relied on by callers: type at 16, frame time at 21..29).
#pragma pack(push, 1)
struct KavloRunTimeInfo {
    DWORD nModule;
    LONG nPort;
    BYTE abyReserved1[8];
    DWORD nType;
    BYTE byReserved2;
    BYTE byYearLow, byYearHigh, byMonth, byDay, byHour, byMinute, bySecond, byMsLow, byMsHigh;
    BYTE abyReserved3[2];
};
#pragma pack(pop)
static_assert(sizeof(KavloRunTimeInfo) == 32, "run-time record layout");

// Information types of the run-time callbacks.
constexpr DWORD kRunTimeKeyError = 5;   // a frame did not decode with the port's key (always sent)
constexpr DWORD kRunTimeFrameTime = 8;  // a frame was shown; its time (sent where switched on)

// The decoded-frame record of the decoded-data callback.
struct KavloFrameInfo {
    LONG nWidth;
    LONG nHeight;
    LONG nStamp;      // ms since the first frame of the stream or file
    LONG nType;       // 1 key frame, 0 other
    LONG nFrameRate;
    DWORD nFrameNum;
    long long llTimeMs;  // ms since the epoch
};

// The additional-data record (one per key frame) and the audio-level record.
struct KavloAdditionInfo {
    DWORD nType;  // 1: key-frame index entry
    DWORD nFrameNum;
    long long llTimeMs;
};
struct KavloAudioDbInfo {
    DWORD nFrameNum;
    int nLevelDb;  // -90 (silence) to 0
};

class CKavloPort : public std::enable_shared_from_this<CKavloPort> {
public:
    static constexpr int kRegions = 16;
    static constexpr int kModules = 5;

    enum Slot {
        kSlotDisplay,
        kSlotDisplayEx,
        kSlotYuv,
        kSlotRunTime,                         // kModules slots
        kSlotDraw = kSlotRunTime + kModules,  // kRegions slots
        kSlotFileEnd = kSlotDraw + kRegions,
        kSlotFileRef,
        kSlotDecode,
        kSlotAddition,
        kSlotAudioDb,
        kSlotEncrypt,
        kSlotEncChange,
        kSlotBrsDisplay,
        kSlotBrsDecode,
        kSlotBrsFileRef,
        kSlotBrsDrawEx,                           // kRegions slots
        kSlotCount = kSlotBrsDrawEx + kRegions
    };

    CKavloPort(LONG nPort, PortFlavour eFlavour);
    ~CKavloPort();
    CKavloPort(const CKavloPort&) = delete;
    CKavloPort& operator=(const CKavloPort&) = delete;

    LONG Number() const { return m_nPort; }

    // Every Set/Fail returns FALSE after setting the last error.
    BOOL Fail(DWORD dwError);
    void SetError(DWORD dwError);
    DWORD LastError() const;

    // Input.
    BOOL SetStreamOpenMode(DWORD nMode);
    DWORD StreamOpenMode() const;
    BOOL OpenStream(const BYTE* pHead, DWORD nSize, DWORD nBufPoolSize);
    BOOL InputData(const BYTE* pBuf, DWORD nSize);
    BOOL CloseStream();
    BOOL OpenFile(const char* szFileName);
    BOOL CloseFile();
    BOOL SetSecretKey(LONG lKeyType, const char* pKey, LONG lKeyBits);

    // Play control.
    BOOL Play(HWND hWnd);
    BOOL Stop();
    BOOL Pause(DWORD nPause);
    BOOL Fast();
    BOOL Slow();
    BOOL Normal();
    BOOL OneByOne();
    BOOL OneByOneBack();
    BOOL ReversePlay();
    BOOL Refresh();
    BOOL SetPlayPos(float fRelativePos);
    BOOL SetPlayedTimeEx(DWORD nTimeMs);
    BOOL SetCurrentFrameNum(DWORD nFrameNum);
    BOOL SetDisplayBuf(DWORD nNum);
    BOOL ResetBuffer(DWORD nBufType);

    // A setting the simulation keeps without acting on it: with bNeedSource
    // refused (kErrorOrder) while no stream or file is open; else its
    // arguments are kept (Settings::mapAccepted) and TRUE returned.
    BOOL Accept(const char* szFunction, std::string strArgs, bool bNeedSource);

    // Callback registration (the quiesce guarantee applies to each).
    BOOL Register(int iSlot, void* pfn, void* pUser, long long llExtra = 0);
    BOOL SetRunTimeType(int iModule, DWORD nType, bool bOn);

    // Getters; false/failure values with the last error set when nothing is known.
    bool PictureSize(LONG* pWidth, LONG* pHeight);
    DWORD FrameRate();
    float PlayPos();
    DWORD PlayedTimeMs();
    DWORD PlayedFrames();
    DWORD FileTimeSeconds();
    DWORD FileTotalFrames();
    DWORD CurrentFrameNum();
    bool FileTimes(std::int64_t* pllFirstMs, std::int64_t* pllLastMs);
    bool ShownTime(std::int64_t* pllMs);
    DWORD SourceBufferRemain();
    DWORD BufferValue(DWORD nBufType);
    DWORD DisplayBuf() const;
    int Speed() const;
    bool IsPlaying() const;
    bool HasSource() const;  // a stream or a file is open

    // The picture on display as 32-bit pixels, shared, not copied: a frame
    // shown later gets pixels of its own, so these stay as they are for as
    // long as the caller holds them. False when nothing is shown.
    bool CurrentPicture(std::shared_ptr<const std::vector<std::uint8_t>>* ppBgra, int* piWidth, int* piHeight);

    // Plain per-port settings that the getters report back.
    struct Settings {
        WORD wVolume = 0x7FFF;
        std::array<std::array<int, 4>, kRegions> aColor{};  // brightness, contrast, saturation, hue
        int iTimeZone = 0;
        UINT uDecodeType = 0;
        UINT uDisplayEngine = 0;
        DWORD dwDecodeEngine = 0;
        bool bSound = false;
        bool bSoundShare = false;
        std::array<bool, kRegions> aRegionOn{};
        std::array<RECT, kRegions> aRegionRect{};
        HWND hWnd = nullptr;
        // The settings whose effect is not simulated: the arguments (after
        // the port) of the last call each accepted, by function name.
        std::map<std::string, std::string> mapAccepted;
    };
    // Runs f(settings) under the port's lock.
    template <typename F>
    auto WithSettings(F f) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f(m_settings);
    }

    // Test control.
    void HoldFrames(bool bHold);
    int DeliverFrames(int iCount, DWORD dwTimeoutMs);
    int FramesShown();
    int CallbackThreads(long long* pIds, int iCount);
    // Writes the next frame as its window would show it (the test pattern
    // with what the draw callbacks drew) as a PNG file; false when no frame
    // was presented within the time or the file could not be written.
    bool WritePresentedPng(const std::string& strPath, DWORD dwTimeoutMs);

    // Ends play and drops every callback; later calls are refused.
    void Release();

private:
    struct Frame {
        kmedia::FrameHeader header;
        std::vector<std::uint8_t> payload;
        bool bDecoded = false;
        bool bKeyError = false;  // encrypted and not decodable with the port's key
    };
    struct CallbackEntry {
        void* pfn = nullptr;
        void* pUser = nullptr;
        long long llExtra = 0;
        int iInFlight = 0;
    };

    BOOL FailLocked(DWORD dwError);  // Fail with m_mutex held
    BOOL ChangeSpeed(bool bFaster);
    bool OnLibraryThread(int iSlot) const;
    void EndThreads(std::unique_lock<std::mutex>& lock);
    void DropData();
    void StartThreadsLocked();
    BOOL PlayOnLocked();  // unpaused, clock from now, threads running (m_mutex held)
    void DecodeLoop(unsigned uRun);
    void DisplayLoop(unsigned uRun);
    bool ShowFrame(std::unique_lock<std::mutex>& lock, unsigned uRun, std::size_t uIndex);
    template <typename F>
    void Invoke(std::unique_lock<std::mutex>& lock, unsigned uRun, int iSlot, F call);
    void SeekLocked(long lIndex);
    void IngestLocked();
    bool DecodableLocked(const Frame& frame) const;

    const LONG m_nPort;
    const PortFlavour m_eFlavour;
    mutable std::mutex m_mutex;
    std::condition_variable m_cvState;   // frames, commands, stop
    std::condition_variable m_cvQuiet;   // callbacks returned
    DWORD m_dwLastError = 0;
    bool m_bReleased = false;

    // Input.
    enum class Source { None, Stream, File } m_eSource = Source::None;
    DWORD m_nStreamMode = 0;
    kmedia::CFrameParser m_parser;
    DWORD m_nPoolSize = 0;
    bool m_bAwaitHeader = false;         // a Brisal stream's header is still to come in the data
    std::vector<std::uint8_t> m_vecHead;  // the part of it that came
    std::uint32_t m_uFileKeyType = 0;
    std::deque<Frame> m_frames;  // a stream keeps a bounded history for stepping back
    std::size_t m_uDropped = 0;  // stream frames dropped from the front of m_frames
    std::int64_t m_llOriginTs = -1;  // time of the first frame fed since the open (stamps count from it)
    std::string m_strKey;
    LONG m_lKeyType = 0;

    // Play.
    bool m_bPlaying = false;
    bool m_bPaused = false;
    bool m_bReverse = false;
    bool m_bFileEndSent = false;
    bool m_bKeyErrorSent = false;
    bool m_bEncryptSent = false;
    long m_lShown = -1;     // index into m_frames of the frame on display
    long m_lCursor = 0;     // index of the next frame to show
    int m_iSteps = 0;       // single steps asked for while paused
    DWORD m_nDisplayBuf = 3;
    CPlayClock m_clock;
    unsigned m_uRun = 0;    // bumps at every stop: threads of an older run end
    std::thread m_threadDecode;
    std::thread m_threadDisplay;
    std::thread::id m_idDecode;
    std::thread::id m_idDisplay;
    long long m_llTidDecode = 0;
    long long m_llTidDisplay = 0;

    // Shown state.
    int m_iFramesShown = 0;
    int m_iFramesHandled = 0;  // shown, or skipped for a key error (what DeliverFrames counts)
    std::int64_t m_llShownTimeMs = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> m_pPicture;  // replaced per frame, never changed
    int m_iPictureWidth = 0;
    int m_iPictureHeight = 0;
    std::mutex m_mutexCanvas;  // the canvas: display threads (an ending one and a new one) and draw callbacks
    CFrameCanvas m_canvas;

    // Test hold.
    bool m_bHold = false;
    int m_iGrants = 0;
    // A PNG of the next presented frame asked for (WritePresentedPng).
    std::string m_strPresentPath;
    int m_iPresentResult = 0;  // 0 waiting, 1 written, -1 failed

    std::array<CallbackEntry, kSlotCount> m_callbacks{};
    std::array<std::set<DWORD>, kModules> m_runTimeTypes{};
    Settings m_settings;
};

}  // namespace kavlo
