/*
 * Plays one stream or file, held as a list of parsed frames, and reports to registered callbacks.
 * Each run has two threads: one decodes the frames next to the cursor, the other shows the frame
 * at the cursor once it is decoded and due. One mutex guards the state, and a change that either
 * thread may wait for is announced on m_cvState. Callbacks run with that mutex released. A run
 * ends when its number is raised, which both loops and the callback helper compare with their own.
 * A source has to be opened before play can start.
 */
#include "KavloPort.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "KavloPorts.h"
#include "ThreadSlot.h"
#include "gdi/WinGdi.h"
#include "PictureCodec.h"
#include "TestControl.h"
#include "plugins/BrisalFunctionCatalog.h"

namespace kavlo {
namespace {

// Frames a stream keeps behind the play position for stepping back.
constexpr long kStreamHistory = 250;
// 8 * 2^20 = 8388608 bytes, used when OpenStream is given a pool size of 0.
constexpr DWORD kDefaultPoolSize = 8u << 20;
// 256 * 2^20 = 268435456 bytes; the limit matters because OpenFile reads the whole file into
// memory.
constexpr long kMaxFileBytes = 256L << 20;

// Which port (if any) the calling thread is a library thread of, and which one.
// (Thread keys, not thread_local: see ThreadSlot.h.)
playport::CThreadSlot<const CKavloPort*> t_pThreadPort;
// Tells the port's two loops apart. It has a meaning only while t_pThreadPort is set, since the
// loops clear that one at their end and leave this one as it is.
playport::CThreadSlot<bool> t_bDecodeThread;

// Lists the slots that DecodeLoop calls; the others belong to the display thread. Keep it in step
// with DecodeLoop: with a slot missing here, a callback that registers its own slot anew would
// wait for itself to return.
bool IsDecodeSlot(int iSlot) {
    return iSlot == CKavloPort::kSlotDecode || iSlot == CKavloPort::kSlotAddition ||
           iSlot == CKavloPort::kSlotAudioDb || iSlot == CKavloPort::kSlotEncrypt ||
           iSlot == CKavloPort::kSlotEncChange || iSlot == CKavloPort::kSlotFileRef ||
           iSlot == CKavloPort::kSlotBrsDecode || iSlot == CKavloPort::kSlotBrsFileRef;
}

// A steady clock, so setting the system time does not disturb the pacing. Its values have no
// relation to the frames' timestamps; m_clock connects the two.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CKavloPort::CKavloPort(LONG nPort, PortFlavour eFlavour) : m_nPort(nPort), m_eFlavour(eFlavour) {
    for (auto& color : m_settings.aColor) color = {64, 64, 64, 0};
}

CKavloPort::~CKavloPort() {
    // A running loop holds a shared reference to the port, so none can still be at work here. The
    // thread objects must still be joined or detached, because destroying a joinable std::thread
    // ends the program.
    std::unique_lock<std::mutex> lock(m_mutex);
    EndThreads(lock);
}

// Takes the mutex itself, so it is for callers that do not hold it; under the lock use FailLocked,
// as the mutex cannot be taken twice by one thread.
BOOL CKavloPort::Fail(DWORD dwError) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dwLastError = dwError;
    return FALSE;
}

BOOL CKavloPort::FailLocked(DWORD dwError) {
    m_dwLastError = dwError;
    return FALSE;
}

void CKavloPort::SetError(DWORD dwError) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dwLastError = dwError;
}

DWORD CKavloPort::LastError() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dwLastError;
}

// ---- threads and callbacks --------------------------------------------------

bool CKavloPort::OnLibraryThread(int iSlot) const {
    // Both must match: a decode callback that registers a display slot still waits, since the call
    // in flight there runs on the other thread.
    return t_pThreadPort == this && t_bDecodeThread == IsDecodeSlot(iSlot);
}

template <typename F>
void CKavloPort::Invoke(std::unique_lock<std::mutex>& lock, unsigned uRun, int iSlot, F call) {
    // When a callback has ended the run, the remaining callbacks of the same frame stop here.
    if (uRun != m_uRun || m_callbacks[iSlot].pfn == nullptr) return;
    // A copy, so that a Register made during the call cannot exchange the function or its user
    // data halfway.
    const CallbackEntry entry = m_callbacks[iSlot];
    ++m_callbacks[iSlot].iInFlight;
    // Released so that the callback may call the port's own methods. Whatever the caller read
    // before may be out of date afterwards, so it must compare the run again before it uses
    // indices or frames.
    lock.unlock();
    call(entry);
    lock.lock();
    --m_callbacks[iSlot].iInFlight;
    m_cvQuiet.notify_all();
}

// The new function is put in before the wait, so calls that start meanwhile already go to it. When
// a call from another thread returns TRUE, the old function is no longer running; from inside the
// callback itself that holds only once the callback has returned. A null function switches the
// slot off.
BOOL CKavloPort::Register(int iSlot, void* pfn, void* pUser, long long llExtra) {
    if (iSlot < 0 || iSlot >= kSlotCount) return Fail(kErrorParameter);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_bReleased) return FailLocked(kErrorBadPort);
    m_callbacks[iSlot].pfn = pfn;
    m_callbacks[iSlot].pUser = pUser;
    m_callbacks[iSlot].llExtra = llExtra;
    // The old function may still be running on a library thread: wait until it
    // has returned, unless this call comes from inside it.
    if (!OnLibraryThread(iSlot)) m_cvQuiet.wait(lock, [&] { return m_callbacks[iSlot].iInFlight == 0; });
    return TRUE;
}

// In ShowFrame the set decides which modules get the frame time; a key error goes to each module's
// function whether or not its type is switched on.
BOOL CKavloPort::SetRunTimeType(int iModule, DWORD nType, bool bOn) {
    if (iModule < 0 || iModule >= kModules) return Fail(kErrorParameter);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (bOn) m_runTimeTypes[iModule].insert(nType);
    else m_runTimeTypes[iModule].erase(nType);
    return TRUE;
}

BOOL CKavloPort::PlayOnLocked() {
    m_bPaused = false;
    // Frame time and running time part at a start, a pause, a seek and a hold, so the clock is
    // reanchored at each of them.
    m_clock.Reanchor();
    m_bPlaying = true;
    StartThreadsLocked();
    m_cvState.notify_all();
    return TRUE;
}

void CKavloPort::StartThreadsLocked() {
    // Play on a running port must not start a second pair; the caller's notify is then enough to
    // wake the existing one.
    if (m_threadDecode.joinable() || m_threadDisplay.joinable()) return;
    // Each thread keeps the number of its own run. Once m_uRun has moved on it ends for good, even
    // when a new run has started before it noticed.
    const unsigned uRun = m_uRun;
    // The threads own a share of the port, so it outlives them even if its last user lets go
    // during a callback.
    std::shared_ptr<CKavloPort> pSelf = shared_from_this();
    m_threadDecode = std::thread([pSelf, uRun] { pSelf->DecodeLoop(uRun); });
    m_threadDisplay = std::thread([pSelf, uRun] { pSelf->DisplayLoop(uRun); });
    m_idDecode = m_threadDecode.get_id();
    m_idDisplay = m_threadDisplay.get_id();
}

// Must be called with the mutex held and returns with it held, but releases it during each join,
// so other calls may change the port in between.
void CKavloPort::EndThreads(std::unique_lock<std::mutex>& lock) {
    ++m_uRun;
    m_bPlaying = false;
    m_cvState.notify_all();
    // Moved out of the members first, so that a call coming in while the mutex is free finds no
    // thread objects there and does not join the same threads.
    std::thread threads[2] = {std::move(m_threadDecode), std::move(m_threadDisplay)};
    for (std::thread& thread : threads) {
        if (!thread.joinable()) continue;
        if (thread.get_id() == std::this_thread::get_id()) {
            // Called from inside a callback of this thread: it ends by itself
            // once the callback returns (its run is over), and keeps the port
            // alive until then.
            thread.detach();
            continue;
        }
        // The loop needs the mutex to see that its run is over; joining with it held would never
        // end.
        lock.unlock();
        thread.join();
        lock.lock();
    }
}

// Needs the mutex held and the threads ended, since both loops work with the indices and frames
// reset here. Callbacks, settings, the key and the stream mode stay. m_iFramesHandled also keeps
// counting, because DeliverFrames works with its difference.
void CKavloPort::DropData() {
    m_eSource = Source::None;
    m_parser.Reset();
    m_bAwaitHeader = false;
    m_vecHead.clear();
    m_frames.clear();
    m_uDropped = 0;
    m_llOriginTs = -1;
    m_uFileKeyType = 0;
    // -1 means that no frame has been shown; the getters and the play functions test for it.
    m_lShown = -1;
    m_lCursor = 0;
    m_iSteps = 0;
    m_bPaused = false;
    m_bReverse = false;
    m_bFileEndSent = false;
    m_bKeyErrorSent = false;
    m_bEncryptSent = false;
    m_iFramesShown = 0;
    m_pPicture.reset();
    m_iPictureWidth = m_iPictureHeight = 0;
    m_clock.Normal();
}

void CKavloPort::Release() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Set before the threads end: EndThreads frees the mutex while joining, and a Play or Register
    // arriving then must already fail. Its notify also wakes DeliverFrames and WritePresentedPng,
    // whose waits end on this flag.
    m_bReleased = true;
    EndThreads(lock);
    DropData();
    for (int iSlot = 0; iSlot < kSlotCount; ++iSlot) {
        m_callbacks[iSlot].pfn = nullptr;
        m_callbacks[iSlot].pUser = nullptr;
    }
}

// ---- input ------------------------------------------------------------------

BOOL CKavloPort::SetStreamOpenMode(DWORD nMode) {
    if (nMode > 1) return Fail(kErrorParameter);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eSource != Source::None) return FailLocked(kErrorOrder);
    m_nStreamMode = nMode;
    return TRUE;
}

DWORD CKavloPort::StreamOpenMode() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nStreamMode;
}

BOOL CKavloPort::OpenStream(const BYTE* pHead, DWORD nSize, DWORD nBufPoolSize) {
    kmedia::HeaderKind eKind;
    const bool bBrisal = m_eFlavour == PortFlavour::Brisal;
    // A port of this flavour may be opened without a header; InputData then takes it from the
    // first bytes of the stream.
    const bool bHeaderInData = bBrisal && pHead == nullptr && nSize == 0;
    if (!bHeaderInData) {
        if (pHead == nullptr || nSize < 4) return Fail(kErrorParameter);
        // The kind must fit the flavour both ways: a Brisal header is refused on other ports, and
        // any other header on a Brisal port.
        if (!kmedia::DetectHeader(pHead, nSize, &eKind) || (eKind == kmedia::HeaderKind::Brisal) != bBrisal)
            return Fail(kErrorFormat);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eSource != Source::None) return FailLocked(kErrorOrder);
    DropData();
    m_eSource = Source::Stream;
    m_nPoolSize = nBufPoolSize == 0 ? kDefaultPoolSize : nBufPoolSize;
    m_bAwaitHeader = bHeaderInData;
    // Bytes after the header in the same buffer are the stream's first data.
    if (nSize > kmedia::kHeaderSize) {
        m_parser.Feed(pHead + kmedia::kHeaderSize, nSize - kmedia::kHeaderSize);
        IngestLocked();
    }
    return TRUE;
}

// Moves each whole frame from the parser to the list; the bytes of an unfinished one stay in the
// parser for the next feed. The caller holds the mutex.
void CKavloPort::IngestLocked() {
    kmedia::ParsedFrame parsed;
    bool bAdded = false;
    while (m_parser.Next(&parsed)) {
        // The first frame's time is kept apart from the list, so stamps and played time keep their
        // zero point when a stream later drops that frame.
        if (m_llOriginTs < 0) m_llOriginTs = static_cast<std::int64_t>(parsed.header.ullTimestampMs);
        Frame frame;
        frame.header = parsed.header;
        frame.payload = std::move(parsed.payload);
        m_frames.push_back(std::move(frame));
        bAdded = true;
    }
    if (bAdded) m_cvState.notify_all();
}

BOOL CKavloPort::InputData(const BYTE* pBuf, DWORD nSize) {
    if (pBuf == nullptr || nSize == 0) return Fail(kErrorParameter);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eSource != Source::Stream) return FailLocked(kErrorOrder);
    std::size_t uPending = m_parser.Buffered();
    // Frames before the cursor are history and take no room in the pool. The cursor can be -1
    // after reverse play, hence the lower bound of 0.
    for (long l = std::max<long>(m_lCursor, 0); l < static_cast<long>(m_frames.size()); ++l)
        uPending += kmedia::kFrameHeaderSize + m_frames[l].payload.size();
    // A call is refused whole, with nothing taken, so the same bytes can be offered again. With
    // the default pool and 8388000 bytes pending, 600 more fit (8388600) and 700 do not.
    if (uPending + nSize > m_nPoolSize) return FailLocked(kErrorBufferFull);
    if (m_bAwaitHeader) {
        // The header may arrive in pieces: each call adds what is still lacking and returns TRUE
        // until it is complete. Bytes beyond it go on to the parser below.
        const std::size_t uTake = std::min<std::size_t>(nSize, kmedia::kHeaderSize - m_vecHead.size());
        m_vecHead.insert(m_vecHead.end(), pBuf, pBuf + uTake);
        pBuf += uTake;
        nSize -= static_cast<DWORD>(uTake);
        if (m_vecHead.size() < kmedia::kHeaderSize) return TRUE;
        kmedia::HeaderKind eKind;
        if (!kmedia::DetectHeader(m_vecHead.data(), m_vecHead.size(), &eKind) || eKind != kmedia::HeaderKind::Brisal) {
            // The wait for a header goes on, so the next call starts collecting from its first
            // byte.
            m_vecHead.clear();
            return FailLocked(kErrorFormat);
        }
        m_bAwaitHeader = false;
        if (nSize == 0) return TRUE;
    }
    m_parser.Feed(pBuf, nSize);
    IngestLocked();
    return TRUE;
}

BOOL CKavloPort::CloseStream() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_eSource != Source::Stream) return FailLocked(kErrorOrder);
    EndThreads(lock);
    DropData();
    return TRUE;
}

BOOL CKavloPort::OpenFile(const char* szFileName) {
    if (szFileName == nullptr || *szFileName == '\0') return Fail(kErrorParameter);
    std::string strPath = szFileName;
    // Lets paths written with Windows separators open on this platform.
    std::replace(strPath.begin(), strPath.end(), '\\', '/');
    std::FILE* pFile = std::fopen(strPath.c_str(), "rbe");
    if (pFile == nullptr) return Fail(kErrorOpenFile);
    std::vector<std::uint8_t> data;
    std::uint8_t abyChunk[65536];
    std::size_t uRead = 0;
    bool bTooLong = false;
    while ((uRead = std::fread(abyChunk, 1, sizeof(abyChunk), pFile)) > 0) {
        data.insert(data.end(), abyChunk, abyChunk + uRead);
        // Checked after each 64 KiB chunk, so an overlong file is given up soon after the limit
        // and not read to its end.
        if (static_cast<long>(data.size()) > kMaxFileBytes) {
            bTooLong = true;
            break;
        }
    }
    const bool bReadError = std::ferror(pFile) != 0;
    std::fclose(pFile);
    if (bReadError) return Fail(kErrorOpenFile);
    kmedia::HeaderKind eKind;
    // A Wztb file opens on a port of either kind, a Brisal file only on a Brisal port. Up to here
    // the mutex has not been taken, so a file already open plays on during the loading and stays
    // when this one is refused.
    if (bTooLong || data.size() < kmedia::kHeaderSize || !kmedia::DetectHeader(data.data(), data.size(), &eKind) ||
        (eKind != kmedia::HeaderKind::Wztb && (m_eFlavour != PortFlavour::Brisal || eKind != kmedia::HeaderKind::Brisal)))
        return Fail(kErrorFormat);
    kmedia::CFrameParser parser;
    parser.Feed(data.data() + kmedia::kHeaderSize, data.size() - kmedia::kHeaderSize);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_eSource == Source::Stream) return FailLocked(kErrorOrder);
    // A file opened on a port that holds one replaces it, as the player
    // library does: its play ends first.
    if (m_eSource == Source::File) EndThreads(lock);
    DropData();
    m_eSource = Source::File;
    m_uFileKeyType = kmedia::HeaderKeyType(data.data(), data.size());
    m_parser = parser;
    IngestLocked();
    // An incomplete frame at the end of the file can never be completed, so its bytes are dropped
    // and do not count as buffered.
    m_parser.Reset();
    // A file without a single whole frame leaves the port with no source. SetPlayPos,
    // SetPlayedTimeEx and FileTimeSeconds rely on this when they read the first and last frame
    // unchecked.
    if (m_frames.empty()) {
        DropData();
        m_dwLastError = kErrorFormat;
        return FALSE;
    }
    return TRUE;
}

BOOL CKavloPort::CloseFile() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_eSource != Source::File) return FailLocked(kErrorOrder);
    EndThreads(lock);
    DropData();
    return TRUE;
}

BOOL CKavloPort::SetSecretKey(LONG lKeyType, const char* pKey, LONG lKeyBits) {
    if (pKey == nullptr) return Fail(kErrorParameter);
    // Only two pairs pass: type 1 with 128 bits, which reads 16 bytes, and type 2 with 256 bits,
    // which reads 32.
    if (!((lKeyType == 1 && lKeyBits == 128) || (lKeyType == 2 && lKeyBits == 256))) return Fail(kErrorKey);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Takes exactly that many bytes and does not stop at a zero byte, so the caller's buffer must
    // be at least that long.
    m_strKey.assign(pKey, static_cast<std::size_t>(lKeyBits / 8));
    m_lKeyType = lKeyType;
    // Frames already decoded with the old key are decoded again.
    for (Frame& frame : m_frames)
        if (frame.header.IsEncrypted()) frame.bDecoded = false;
    // A new key earns new reports: one about the encryption and, if it does not fit, one key
    // error.
    m_bKeyErrorSent = false;
    m_bEncryptSent = false;
    m_cvState.notify_all();
    return TRUE;
}

// ---- play control -----------------------------------------------------------

BOOL CKavloPort::Play(HWND hWnd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bReleased || m_eSource == Source::None) return FailLocked(kErrorOrder);
    m_settings.hWnd = hWnd;
    // During forward play the cursor stays, so Play just ends a pause. After a stop or in reverse
    // it goes on behind the shown picture: with frame 10 shown, reverse play had the cursor at 9
    // and it moves to 11.
    if (m_bReverse || !m_bPlaying) {
        m_bReverse = false;
        if (m_lShown >= 0) m_lCursor = m_lShown + 1;
        m_bFileEndSent = false;
    }
    return PlayOnLocked();
}

// Ends the threads but keeps source, frames and shown picture, so a later Play goes on with the
// next frame.
BOOL CKavloPort::Stop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    EndThreads(lock);
    m_bPaused = false;
    m_iSteps = 0;
    return TRUE;
}

BOOL CKavloPort::Pause(DWORD nPause) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bPlaying) return FailLocked(kErrorOrder);
    m_bPaused = nPause != 0;
    m_clock.Reanchor();
    m_cvState.notify_all();
    return TRUE;
}

BOOL CKavloPort::Fast() { return ChangeSpeed(true); }

BOOL CKavloPort::Slow() { return ChangeSpeed(false); }

BOOL CKavloPort::ChangeSpeed(bool bFaster) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bPlaying) return FailLocked(kErrorOrder);
    if (!(bFaster ? m_clock.Faster() : m_clock.Slower())) return FailLocked(kErrorLimit);
    // The display thread may be sleeping until a due time worked out with the old speed; the wake
    // makes it work out a new one.
    m_cvState.notify_all();
    return TRUE;
}

BOOL CKavloPort::Normal() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock.Normal();
    m_cvState.notify_all();
    return TRUE;
}

// Pauses and asks for one frame. Requests add up, so three quick calls show three frames one after
// the other.
BOOL CKavloPort::OneByOne() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bPlaying) return FailLocked(kErrorOrder);
    if (m_bReverse) {
        m_bReverse = false;
        if (m_lShown >= 0) m_lCursor = m_lShown + 1;
    }
    m_bPaused = true;
    ++m_iSteps;
    m_cvState.notify_all();
    return TRUE;
}

BOOL CKavloPort::OneByOneBack() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bPlaying) return FailLocked(kErrorOrder);
    // Refuses both with the first frame shown (0) and with none shown yet (-1).
    if (m_lShown <= 0) return FailLocked(kErrorLimit);
    m_bReverse = true;
    // Two quick calls with frame 10 shown both set the cursor to 9 and ask for two steps; the
    // display thread then shows 9 and, still in reverse, 8.
    m_lCursor = m_lShown - 1;
    m_bPaused = true;
    ++m_iSteps;
    m_cvState.notify_all();
    return TRUE;
}

BOOL CKavloPort::ReversePlay() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bReleased || m_eSource == Source::None) return FailLocked(kErrorOrder);
    if (!m_bReverse) {
        m_bReverse = true;
        // With nothing shown yet, reverse play starts at the last frame the port holds.
        m_lCursor = m_lShown >= 0 ? m_lShown - 1 : static_cast<long>(m_frames.size()) - 1;
        m_bFileEndSent = false;
    }
    return PlayOnLocked();
}

BOOL CKavloPort::Refresh() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bPlaying || m_lShown < 0) return FailLocked(kErrorNoData);
    // Sends the shown frame through the display thread again. The step lets it pass a pause and
    // the clock, and the cursor then moves on from there in the current direction.
    m_lCursor = m_lShown;
    ++m_iSteps;
    m_cvState.notify_all();
    return TRUE;
}

// Needs at least one frame, since the clamp's upper bound would otherwise lie below its lower one.
// The callers make sure by accepting only an open file.
void CKavloPort::SeekLocked(long lIndex) {
    m_lCursor = std::clamp<long>(lIndex, 0, static_cast<long>(m_frames.size()) - 1);
    m_bFileEndSent = false;
    m_clock.Reanchor();
    if (m_bPaused) ++m_iSteps;  // a paused picture follows the seek
    m_cvState.notify_all();
}

BOOL CKavloPort::SetPlayPos(float fRelativePos) {
    // Written as a negated range test so that NaN, for which each comparison is false, is refused
    // too.
    if (!(fRelativePos >= 0.0f && fRelativePos <= 1.0f)) return Fail(kErrorParameter);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eSource != Source::File) return FailLocked(kErrorOrder);
    const std::int64_t llFirst = static_cast<std::int64_t>(m_frames.front().header.ullTimestampMs);
    const std::int64_t llLast = static_cast<std::int64_t>(m_frames.back().header.ullTimestampMs);
    // The position is a share of the time span, not of the frame count. With frames at 0, 40, 80
    // and 120 ms, 0.5 gives 60 ms, and the search stops at the first frame not before it, the one
    // at 80.
    const std::int64_t llTarget = llFirst + static_cast<std::int64_t>(static_cast<double>(llLast - llFirst) * fRelativePos);
    long lIndex = 0;
    while (lIndex + 1 < static_cast<long>(m_frames.size()) &&
           static_cast<std::int64_t>(m_frames[lIndex].header.ullTimestampMs) < llTarget)
        ++lIndex;
    SeekLocked(lIndex);
    return TRUE;
}

BOOL CKavloPort::SetPlayedTimeEx(DWORD nTimeMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eSource != Source::File) return FailLocked(kErrorOrder);
    const std::uint64_t ullTarget = m_frames.front().header.ullTimestampMs + nTimeMs;
    // Also bounds the search below, which has no end test of its own: the last frame is never
    // earlier than the target.
    if (ullTarget > m_frames.back().header.ullTimestampMs) return FailLocked(kErrorLimit);
    long lIndex = 0;
    while (m_frames[lIndex].header.ullTimestampMs < ullTarget) ++lIndex;
    SeekLocked(lIndex);
    return TRUE;
}

BOOL CKavloPort::SetCurrentFrameNum(DWORD nFrameNum) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eSource != Source::File) return FailLocked(kErrorOrder);
    for (long l = 0; l < static_cast<long>(m_frames.size()); ++l) {
        if (m_frames[l].header.uNumber == nFrameNum) {
            SeekLocked(l);
            return TRUE;
        }
    }
    m_dwLastError = kErrorLimit;
    return FALSE;
}

BOOL CKavloPort::SetDisplayBuf(DWORD nNum) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // 0xFFFFFFFF selects 3; other values are brought into 1 to 50, so 0 becomes 1 and 80 becomes
    // 50.
    m_nDisplayBuf = nNum == 0xFFFFFFFFu ? 3 : std::clamp<DWORD>(nNum, 1, 50);
    m_cvState.notify_all();
    return TRUE;
}

DWORD CKavloPort::DisplayBuf() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nDisplayBuf;
}

BOOL CKavloPort::ResetBuffer(DWORD nBufType) {
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (nBufType) {
        case 1:  // source bytes not yet cut into frames, and frames not yet shown
            m_parser.Reset();
            // Only a stream loses its frames here, as its sender can supply more; a file was read
            // once and its frames would not come back.
            if (m_eSource == Source::Stream && m_lCursor >= 0 && m_lCursor < static_cast<long>(m_frames.size()))
                m_frames.erase(m_frames.begin() + m_lCursor, m_frames.end());
            return TRUE;
        case 2:
        case 3:  // decoded frames waiting for display: decoded again when due
            for (long l = std::max<long>(m_lCursor, 0); l < static_cast<long>(m_frames.size()); ++l)
                m_frames[l].bDecoded = false;
            m_cvState.notify_all();
            return TRUE;
        default:
            m_dwLastError = kErrorParameter;
            return FALSE;
    }
}

// ---- decode thread ----------------------------------------------------------

bool CKavloPort::DecodableLocked(const Frame& frame) const {
    return !frame.bDecoded;
}

// Holds the mutex except while waiting and in callbacks, and decodes at most one frame per turn.
// Its wait has no timeout, so whoever changes the cursor, direction, window, key or frames so that
// there is new work must notify m_cvState.
void CKavloPort::DecodeLoop(unsigned uRun) {
    t_pThreadPort = this;
    t_bDecodeThread = true;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_llTidDecode = CurrentThreadId();
    bool bFileRefSent = false;
    while (uRun == m_uRun) {
        // Told once per run and before the first frame is decoded. The turn then starts over,
        // because the callbacks may have ended the run or moved the cursor.
        if (m_eSource == Source::File && !bFileRefSent) {
            bFileRefSent = true;
            Invoke(lock, uRun, kSlotFileRef, [&](const CallbackEntry& e) {
                reinterpret_cast<VORNEX_PORT_CB>(e.pfn)(m_nPort, e.pUser);
            });
            Invoke(lock, uRun, kSlotBrsFileRef, [&](const CallbackEntry& e) {
                reinterpret_cast<BRS_FILE_REF_CB>(e.pfn)(m_nPort, TRUE, e.pUser);
            });
            continue;
        }
        // The next undecoded frame within the display buffer ahead of the cursor.
        long lFound = -1;
        const long lStep = m_bReverse ? -1 : 1;
        // The frame at the cursor counts besides the buffer: with the cursor at 10 and a buffer of
        // 3 it looks at 10 to 13, in reverse at 10 down to 7.
        for (long i = 0, l = m_lCursor; i <= static_cast<long>(m_nDisplayBuf); ++i, l += lStep) {
            if (l < 0 || l >= static_cast<long>(m_frames.size())) break;
            if (DecodableLocked(m_frames[l])) {
                lFound = l;
                break;
            }
        }
        if (lFound < 0) {
            m_cvState.wait(lock);
            continue;
        }
        // An index alone would not survive the callbacks, during which the display thread may drop
        // old frames. Index 260 with none dropped gives 260; if ten go meanwhile, the same frame
        // is found at 260 - 10 = 250.
        const std::size_t uSeq = m_uDropped + static_cast<std::size_t>(lFound);
        const kmedia::FrameHeader header = m_frames[lFound].header;
        // A copy, because the list may change while the callbacks run, and because the key is
        // applied in place: the stored bytes stay encrypted and can be tried again with another
        // key.
        std::vector<std::uint8_t> payload = m_frames[lFound].payload;
        const std::string strKey = m_strKey;
        const std::int64_t llFirstTs = m_llOriginTs;
        const bool bFileEncrypted = m_uFileKeyType != 0;
        bool bKeyError = false;
        if (header.IsEncrypted()) {
            kmedia::ApplyKey(strKey, header.uNumber, payload.data(), payload.size());
            bKeyError = strKey.empty() || !kmedia::PayloadIsClear(header.uNumber, payload.data(), payload.size());
        }
        if ((header.IsEncrypted() || bFileEncrypted) && !m_bEncryptSent) {
            // Set before the callbacks, so that a SetSecretKey made inside one, which clears the
            // flag, is not overwritten and brings a new report.
            m_bEncryptSent = true;
            KP_ENCRYPT_TYPE_INFO info{};
            // The type named in the file header goes first; otherwise it is derived from the
            // length of the key that is set.
            info.nVideoEncryptType = bFileEncrypted ? m_uFileKeyType : kmedia::KeyTypeOf(strKey.size());
            info.nAudioEncryptType = 0;
            info.nSetSecretKey = strKey.empty() ? 0 : 1;
            Invoke(lock, uRun, kSlotEncrypt, [&](const CallbackEntry& e) {
                reinterpret_cast<VORNEX_ENCRYPT_TYPE_CB>(e.pfn)(m_nPort, &info, e.pUser, 0);
            });
            Invoke(lock, uRun, kSlotEncChange, [&](const CallbackEntry& e) {
                reinterpret_cast<VORNEX_PORT_CB>(e.pfn)(m_nPort, e.pUser);
            });
        }
        // After a key error no data callback is called; ShowFrame reports the failure when the
        // cursor gets there.
        if (!bKeyError) {
            KavloFrameInfo frameInfo{};
            frameInfo.nWidth = static_cast<LONG>(header.uWidth);
            frameInfo.nHeight = static_cast<LONG>(header.uHeight);
            // Milliseconds since the source's first frame: a first frame at 1000 and this one at
            // 1080 give 80.
            frameInfo.nStamp = static_cast<LONG>(static_cast<std::int64_t>(header.ullTimestampMs) - llFirstTs);
            frameInfo.nType = header.IsKeyFrame() ? 1 : 0;
            frameInfo.nFrameNum = header.uNumber;
            frameInfo.llTimeMs = static_cast<long long>(header.ullTimestampMs);
            Invoke(lock, uRun, kSlotDecode, [&](const CallbackEntry& e) {
                // Points into this turn's copy, valid only during the call. The second decode
                // callback gets the same buffer, including what the first has written to it.
                reinterpret_cast<VORNEX_DEC_CB>(e.pfn)(m_nPort, reinterpret_cast<char*>(payload.data()),
                                                       static_cast<LONG>(payload.size()),
                                                       reinterpret_cast<KP_FRAME_INFO*>(&frameInfo), e.pUser, 0, 0);
            });
            Invoke(lock, uRun, kSlotBrsDecode, [&](const CallbackEntry& e) {
                BRS_FRAME_INFO brsInfo{frameInfo.nWidth,    frameInfo.nHeight,   frameInfo.nStamp,
                                       frameInfo.nType,     frameInfo.nFrameRate, frameInfo.nFrameNum};
                reinterpret_cast<BRS_DEC_CB>(e.pfn)(m_nPort, reinterpret_cast<char*>(payload.data()),
                                                    static_cast<LONG>(payload.size()), &brsInfo, e.pUser);
            });
            if (header.IsKeyFrame()) {
                KavloAdditionInfo addition{1, header.uNumber, static_cast<long long>(header.ullTimestampMs)};
                Invoke(lock, uRun, kSlotAddition, [&](const CallbackEntry& e) {
                    reinterpret_cast<VORNEX_ADDITION_DATA_CB>(e.pfn)(
                        m_nPort, reinterpret_cast<KP_ADDITION_DATA_INFO*>(&addition), e.pUser);
                });
            }
            // The level runs from 0 down to -90 and starts over: frame 95 gives 95 % 91 = 4 and so
            // -4.
            KavloAudioDbInfo audio{header.uNumber, -static_cast<int>(header.uNumber % 91)};
            Invoke(lock, uRun, kSlotAudioDb, [&](const CallbackEntry& e) {
                reinterpret_cast<VORNEX_AUDIO_DB_CB>(e.pfn)(m_nPort, reinterpret_cast<KP_AUDIO_DB_INFO*>(&audio),
                                                            e.pUser);
            });
        }
        if (uRun != m_uRun) break;
        // The frame may be gone by now, dropped as history or removed by ResetBuffer.
        if (uSeq >= m_uDropped && uSeq - m_uDropped < m_frames.size()) {
            Frame& frame = m_frames[uSeq - m_uDropped];
            // Set after a key error as well, as the display thread waits for this mark before it
            // can pass the frame. SetSecretKey takes it back for encrypted frames.
            frame.bDecoded = true;
            frame.bKeyError = bKeyError;
        }
        m_cvState.notify_all();
    }
    t_pThreadPort = nullptr;
}

// ---- display thread ---------------------------------------------------------

void CKavloPort::DisplayLoop(unsigned uRun) {
    t_pThreadPort = this;
    t_bDecodeThread = false;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_llTidDisplay = CurrentThreadId();
    // A frame has to pass several gates in order: pause, cursor within the list, decoded, then
    // hold or due time. After each wait the turn starts over, since any of them may have changed
    // meanwhile.
    while (uRun == m_uRun) {
        // A step passes the pause, the hold and the clock, but still waits until the frame is
        // decoded.
        const bool bStep = m_iSteps > 0;
        if (m_bPaused && !bStep) {
            m_cvState.wait(lock);
            continue;
        }
        const long lIndex = m_lCursor;
        if (lIndex < 0 || lIndex >= static_cast<long>(m_frames.size())) {
            // Steps past the end are forgotten; otherwise a paused stream would show frames by
            // itself when more data came in.
            m_iSteps = 0;
            // Reached at either end of a file, since reverse play runs the cursor to -1. A stream
            // just waits for more data.
            if (m_eSource == Source::File && !m_bFileEndSent) {
                m_bFileEndSent = true;
                Invoke(lock, uRun, kSlotFileEnd, [&](const CallbackEntry& e) {
                    reinterpret_cast<VORNEX_PORT_CB>(e.pfn)(m_nPort, e.pUser);
                });
                continue;
            }
            m_cvState.wait(lock);
            continue;
        }
        if (!m_frames[lIndex].bDecoded) {
            m_cvState.wait(lock);
            continue;
        }
        if (m_bHold) {
            // While frames are held the clock plays no part: each frame uses up one grant from
            // DeliverFrames or one step.
            if (m_iGrants <= 0 && !bStep) {
                m_cvState.wait(lock);
                continue;
            }
        } else if (!bStep) {
            const std::int64_t llNow = NowMs();
            const std::int64_t llDue =
                m_clock.DueAt(static_cast<std::int64_t>(m_frames[lIndex].header.ullTimestampMs), llNow);
            if (llNow < llDue) {
                // A notify ends the sleep early, for example after a seek or a change of speed, so
                // the due time is worked out again and not taken as reached.
                m_cvState.wait_for(lock, std::chrono::milliseconds(llDue - llNow));
                continue;
            }
        }
        ShowFrame(lock, uRun, static_cast<std::size_t>(lIndex));
    }
    t_pThreadPort = nullptr;
}

// Called and left with the mutex held, but releases it for drawing and for callbacks. False means
// that nothing was shown or that the run ended on the way.
bool CKavloPort::ShowFrame(std::unique_lock<std::mutex>& lock, unsigned uRun, std::size_t uIndex) {
    const Frame& frame = m_frames[uIndex];
    // Copied because the reference into the list must not be used once the mutex has been
    // released.
    const kmedia::FrameHeader header = frame.header;
    const bool bKeyError = frame.bKeyError;
    const std::int64_t llFirstTs = m_llOriginTs;
    // Moved, and step and grant used up, before the mutex is first released, so that a seek made
    // during a callback is not overwritten. Frame 10 leads to 11, in reverse to 9.
    m_lCursor = static_cast<long>(uIndex) + (m_bReverse ? -1 : 1);
    if (m_iSteps > 0) --m_iSteps;
    if (m_bHold && m_iGrants > 0) --m_iGrants;

    if (bKeyError) {
        // Not decodable with the port's key: nothing is shown; the run-time
        // callbacks hear of it once per key.
        if (!m_bKeyErrorSent && !m_strKey.empty()) {  // without a key the encryption callback told it
            m_bKeyErrorSent = true;
            KavloRunTimeInfo info{};
            info.nPort = m_nPort;
            info.nType = kRunTimeKeyError;
            for (int iModule = 0; iModule < kModules; ++iModule) {
                info.nModule = static_cast<DWORD>(iModule);
                Invoke(lock, uRun, kSlotRunTime + iModule, [&](const CallbackEntry& e) {
                    reinterpret_cast<VORNEX_RUNTIME_INFO_CB>(e.pfn)(m_nPort, reinterpret_cast<KP_RUNTIME_INFO*>(&info),
                                                                    e.pUser);
                });
            }
        }
        // Counts as handled though not as shown, so DeliverFrames does not wait in vain for a
        // frame that gives no picture.
        ++m_iFramesHandled;
        m_cvState.notify_all();
        return false;
    }

    // Drawing and converting take time, so other calls can use the port meanwhile; the canvas has
    // its own mutex.
    lock.unlock();
    std::vector<std::uint8_t> pixels, yuv;
    HDC hDc = nullptr;
    {
        std::lock_guard<std::mutex> canvasLock(m_mutexCanvas);
        m_canvas.Render(header.uNumber, static_cast<std::int64_t>(header.ullTimestampMs),
                        static_cast<int>(header.uWidth), static_cast<int>(header.uHeight));
        // Copied before the draw callbacks run: CurrentPicture and the display callbacks get the
        // plain picture, while the PNG, taken from the device context later, has their drawing in
        // it.
        m_canvas.CopyPixels(&pixels);
        hDc = m_canvas.Dc();
    }
    BgraToI420(pixels.data(), static_cast<int>(header.uWidth), static_cast<int>(header.uHeight), &yuv);
    lock.lock();
    // The run may have ended during the drawing and its source may be gone, so nothing of this
    // frame is published.
    if (uRun != m_uRun) return false;
    m_lShown = static_cast<long>(uIndex);
    m_llShownTimeMs = static_cast<std::int64_t>(header.ullTimestampMs);
    // A new buffer for each frame, never changed afterwards, so whoever still holds the last one
    // can read it without the lock.
    m_pPicture = std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
    m_iPictureWidth = static_cast<int>(header.uWidth);
    m_iPictureHeight = static_cast<int>(header.uHeight);
    ++m_iFramesShown;

    const LONG nWidth = static_cast<LONG>(header.uWidth), nHeight = static_cast<LONG>(header.uHeight);
    const LONG nStamp = static_cast<LONG>(static_cast<std::int64_t>(header.ullTimestampMs) - llFirstTs);
    char* pYuv = reinterpret_cast<char*>(yuv.data());
    const LONG nYuvLen = static_cast<LONG>(yuv.size());
    Invoke(lock, uRun, kSlotDisplay, [&](const CallbackEntry& e) {
        reinterpret_cast<VORNEX_DISPLAY_CB>(e.pfn)(m_nPort, pYuv, nYuvLen, nWidth, nHeight, nStamp, kFrameTypeI420, 0);
    });
    Invoke(lock, uRun, kSlotBrsDisplay, [&](const CallbackEntry& e) {
        reinterpret_cast<BRS_DISPLAY_CB>(e.pfn)(m_nPort, pYuv, nYuvLen, nWidth, nHeight, nStamp, kFrameTypeI420,
                                                e.pUser);
    });
    Invoke(lock, uRun, kSlotDisplayEx, [&](const CallbackEntry& e) {
        KP_DISPLAY_INFO info{m_nPort, pYuv, nYuvLen, nWidth, nHeight, nStamp, kFrameTypeI420, 0, e.pUser};
        reinterpret_cast<VORNEX_DISPLAY_EX_CB>(e.pfn)(&info);
    });
    // A registered YUV function is called only while the slot's extra value is not 0.
    if (m_callbacks[kSlotYuv].llExtra != 0) {
        Invoke(lock, uRun, kSlotYuv, [&](const CallbackEntry& e) {
            KP_DISPLAY_INFO_YUV info{};
            info.nPort = m_nPort;
            info.pBuf = pYuv;
            info.nBufLen = nYuvLen;
            info.nWidth = nWidth;
            info.nHeight = nHeight;
            info.nType = kFrameTypeI420;
            info.pUser = e.pUser;
            reinterpret_cast<VORNEX_DISPLAY_YUV_CB>(e.pfn)(&info);
        });
    }
    for (int iRegion = 0; iRegion < kRegions; ++iRegion) {
        Invoke(lock, uRun, kSlotDraw + iRegion, [&](const CallbackEntry& e) {
            // Taken while m_mutex is free, and the draw function may then call methods that take
            // m_mutex. So the order is canvas first: code that waited for the canvas with m_mutex
            // held could block both threads.
            std::lock_guard<std::mutex> canvasLock(m_mutexCanvas);
            reinterpret_cast<VORNEX_DRAW_CB>(e.pfn)(m_nPort, hDc, e.pUser);
        });
        Invoke(lock, uRun, kSlotBrsDrawEx + iRegion, [&](const CallbackEntry& e) {
            std::lock_guard<std::mutex> canvasLock(m_mutexCanvas);
            reinterpret_cast<BRS_DRAW_EX_CB>(e.pfn)(m_nPort, static_cast<LONG>(iRegion), hDc, e.pUser);
        });
    }
    if (!m_strPresentPath.empty()) {
        const std::string strPath = m_strPresentPath;
        // Cleared before the mutex is released, so one request is met by one frame only.
        m_strPresentPath.clear();
        lock.unlock();
        bool bWritten = false;
        {
            std::lock_guard<std::mutex> canvasLock(m_mutexCanvas);
            bWritten = WritePng(hDc, strPath.c_str());
        }
        lock.lock();
        // 0 stands for a pending request, so success and failure both need another value to end
        // the wait in WritePresentedPng.
        m_iPresentResult = bWritten ? 1 : -1;
        m_cvState.notify_all();
        if (uRun != m_uRun) return false;
    }
    KavloRunTimeInfo info{};
    info.nPort = m_nPort;
    info.nType = kRunTimeFrameTime;
    {
        const std::time_t t = static_cast<std::time_t>(header.ullTimestampMs / 1000);
        std::tm tmLocal{};
        // Local time here, while the text drawn into the picture is UTC.
        localtime_r(&t, &tmLocal);
        const int iYear = tmLocal.tm_year + 1900, iMs = static_cast<int>(header.ullTimestampMs % 1000);
        // The year takes two bytes: 2024 = 7 * 256 + 232 gives low 232 and high 7. Milliseconds
        // are split the same way.
        info.byYearLow = static_cast<BYTE>(iYear & 0xFF);
        info.byYearHigh = static_cast<BYTE>(iYear >> 8);
        info.byMonth = static_cast<BYTE>(tmLocal.tm_mon + 1);
        info.byDay = static_cast<BYTE>(tmLocal.tm_mday);
        info.byHour = static_cast<BYTE>(tmLocal.tm_hour);
        info.byMinute = static_cast<BYTE>(tmLocal.tm_min);
        info.bySecond = static_cast<BYTE>(tmLocal.tm_sec);
        info.byMsLow = static_cast<BYTE>(iMs & 0xFF);
        info.byMsHigh = static_cast<BYTE>(iMs >> 8);
    }
    for (int iModule = 0; iModule < kModules; ++iModule) {
        if (m_runTimeTypes[iModule].count(kRunTimeFrameTime) == 0) continue;
        info.nModule = static_cast<DWORD>(iModule);
        Invoke(lock, uRun, kSlotRunTime + iModule, [&](const CallbackEntry& e) {
            reinterpret_cast<VORNEX_RUNTIME_INFO_CB>(e.pfn)(m_nPort, reinterpret_cast<KP_RUNTIME_INFO*>(&info), e.pUser);
        });
    }
    // Once the run is over the list and its indices may belong to another source, so they must not
    // be trimmed.
    if (uRun != m_uRun) return true;
    // A stream forgets frames long behind the play position.
    if (m_eSource == Source::Stream && m_lShown > kStreamHistory) {
        // With frame 251 shown, one frame goes: shown becomes 250, the cursor moves down by one
        // and m_uDropped up by one. All three must shift together to keep naming the same frames.
        const long lDrop = m_lShown - kStreamHistory;
        m_frames.erase(m_frames.begin(), m_frames.begin() + lDrop);
        m_uDropped += static_cast<std::size_t>(lDrop);
        m_lShown -= lDrop;
        m_lCursor -= lDrop;
    }
    // Raised after the last callback, so when DeliverFrames sees the count the callbacks of that
    // frame have returned.
    ++m_iFramesHandled;
    m_cvState.notify_all();
    return true;
}

// ---- getters ----------------------------------------------------------------

bool CKavloPort::PictureSize(LONG* pWidth, LONG* pHeight) {
    long long llW = 0, llH = 0;
    if (ScriptedValue(m_nPort, "PictureSize", &llW, &llH)) {
        *pWidth = static_cast<LONG>(llW);
        *pHeight = static_cast<LONG>(llH);
        return true;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The shown frame goes first; before anything is shown the first one held serves, so the size
    // is known before play starts.
    const Frame* pFrame = nullptr;
    if (m_lShown >= 0 && m_lShown < static_cast<long>(m_frames.size())) pFrame = &m_frames[m_lShown];
    else if (!m_frames.empty()) pFrame = &m_frames.front();
    if (pFrame == nullptr) {
        m_dwLastError = kErrorNoData;
        return false;
    }
    *pWidth = static_cast<LONG>(pFrame->header.uWidth);
    *pHeight = static_cast<LONG>(pFrame->header.uHeight);
    return true;
}

DWORD CKavloPort::FrameRate() {
    long long llRate = 0;
    if (ScriptedValue(m_nPort, "FrameRate", &llRate, nullptr)) return static_cast<DWORD>(llRate);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_frames.size() < 2) {
        m_dwLastError = kErrorNoData;
        return 0xFFFFFFFFu;
    }
    const std::uint64_t ullSpan = m_frames.back().header.ullTimestampMs - m_frames.front().header.ullTimestampMs;
    if (ullSpan == 0) return 0;
    // Intervals per second, rounded by adding half the span: three frames over 67 ms give (2000 +
    // 33) / 67 = 30, where plain division would give 29.
    return static_cast<DWORD>(((m_frames.size() - 1) * 1000 + ullSpan / 2) / ullSpan);
}

// For a stream this is the place within the frames still held, as the first one moves up when
// history is dropped. Nothing shown gives 0, a list without time span 1.
float CKavloPort::PlayPos() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_frames.empty() || m_lShown < 0) return 0.0f;
    const double dFirst = static_cast<double>(m_frames.front().header.ullTimestampMs);
    const double dSpan = static_cast<double>(m_frames.back().header.ullTimestampMs) - dFirst;
    if (dSpan <= 0) return 1.0f;
    return static_cast<float>((static_cast<double>(m_llShownTimeMs) - dFirst) / dSpan);
}

DWORD CKavloPort::PlayedTimeMs() {
    long long llMs = 0;
    if (ScriptedValue(m_nPort, "PlayedTimeEx", &llMs, nullptr)) return static_cast<DWORD>(llMs);
    std::lock_guard<std::mutex> lock(m_mutex);
    // A frame stamped before the first one has no played time: 0, not a wrapped difference.
    if (m_lShown < 0 || m_llShownTimeMs < m_llOriginTs) return 0;
    // Counted from the origin and not from the oldest frame held, so it does not fall back when a
    // stream drops frames.
    return static_cast<DWORD>(m_llShownTimeMs - m_llOriginTs);
}

DWORD CKavloPort::PlayedFrames() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts pictures, not distinct frames: one shown again by a refresh or in reverse counts
    // again.
    return static_cast<DWORD>(m_iFramesShown);
}

DWORD CKavloPort::FileTimeSeconds() {
    long long llSeconds = 0;
    if (ScriptedValue(m_nPort, "FileTime", &llSeconds, nullptr)) return static_cast<DWORD>(llSeconds);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_eSource != Source::File) {
        m_dwLastError = kErrorOrder;
        return 0xFFFFFFFFu;
    }
    // A file whose last frame is older than its first has no length: 0.
    if (m_frames.back().header.ullTimestampMs < m_frames.front().header.ullTimestampMs) return 0;
    const std::uint64_t ullSpan = m_frames.back().header.ullTimestampMs - m_frames.front().header.ullTimestampMs;
    // The last frame lasts for one average interval too. 25 frames at 40 ms span 960 ms; with the
    // 40 added that makes 1 second, where the span alone would give 0.
    const std::uint64_t ullInterval = m_frames.size() > 1 ? ullSpan / (m_frames.size() - 1) : 0;
    return static_cast<DWORD>((ullSpan + ullInterval) / 1000);
}

DWORD CKavloPort::FileTotalFrames() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_eSource == Source::File ? static_cast<DWORD>(m_frames.size()) : 0;
}

DWORD CKavloPort::CurrentFrameNum() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_lShown < 0) return 0;
    return m_frames[m_lShown].header.uNumber;
}

bool CKavloPort::FileTimes(std::int64_t* pllFirstMs, std::int64_t* pllLastMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_frames.empty()) {
        m_dwLastError = kErrorNoData;
        return false;
    }
    *pllFirstMs = static_cast<std::int64_t>(m_frames.front().header.ullTimestampMs);
    *pllLastMs = static_cast<std::int64_t>(m_frames.back().header.ullTimestampMs);
    return true;
}

bool CKavloPort::ShownTime(std::int64_t* pllMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_lShown < 0) {
        m_dwLastError = kErrorNoData;
        return false;
    }
    *pllMs = m_llShownTimeMs;
    return true;
}

DWORD CKavloPort::SourceBufferRemain() {
    long long llBytes = 0;
    if (ScriptedValue(m_nPort, "SourceBufferRemain", &llBytes, nullptr)) return static_cast<DWORD>(llBytes);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The same sum that InputData holds against the pool size; keep the two alike, so that a
    // caller can tell from it how much still fits.
    std::size_t uPending = m_parser.Buffered();
    for (long l = std::max<long>(m_lCursor, 0); l < static_cast<long>(m_frames.size()); ++l)
        uPending += kmedia::kFrameHeaderSize + m_frames[l].payload.size();
    return static_cast<DWORD>(uPending);
}

DWORD CKavloPort::BufferValue(DWORD nBufType) {
    // Passed on before the lock, because SourceBufferRemain takes the mutex itself.
    if (nBufType == 1) return SourceBufferRemain();
    std::lock_guard<std::mutex> lock(m_mutex);
    DWORD dwDecoded = 0, dwWaiting = 0;
    for (long l = std::max<long>(m_lCursor, 0); l < static_cast<long>(m_frames.size()); ++l) {
        ++dwWaiting;
        if (m_frames[l].bDecoded) ++dwDecoded;
    }
    // Type 2 counts the frames from the cursor on, type 3 only those of them that are decoded.
    if (nBufType == 2 || nBufType == 3) return nBufType == 3 ? dwDecoded : dwWaiting;
    m_dwLastError = kErrorParameter;
    return 0xFFFFFFFFu;
}

int CKavloPort::Speed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clock.Level();
}

bool CKavloPort::IsPlaying() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bPlaying;
}

BOOL CKavloPort::Accept(const char* szFunction, std::string strArgs, bool bNeedSource) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bReleased || (bNeedSource && m_eSource == Source::None)) return FailLocked(kErrorOrder);
    // Keeps one entry per function name, so a later call replaces the arguments of an earlier one.
    m_settings.mapAccepted[szFunction] = std::move(strArgs);
    return TRUE;
}

bool CKavloPort::HasSource() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_eSource != Source::None;
}

// Shares the buffer and does not copy it. The picture outlives a Stop and goes only when the
// source is closed or replaced.
bool CKavloPort::CurrentPicture(std::shared_ptr<const std::vector<std::uint8_t>>* ppBgra, int* piWidth,
                                int* piHeight) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pPicture == nullptr || m_pPicture->empty()) {
        m_dwLastError = kErrorNoData;
        return false;
    }
    *ppBgra = m_pPicture;
    *piWidth = m_iPictureWidth;
    *piHeight = m_iPictureHeight;
    return true;
}

// ---- test control -----------------------------------------------------------

void CKavloPort::HoldFrames(bool bHold) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bHold = bHold;
    // Grants left from a DeliverFrames that timed out must not let frames through later.
    m_iGrants = 0;
    m_clock.Reanchor();
    m_cvState.notify_all();
}

// Turns the hold on, grants iCount frames and waits until that many more are handled; on a timeout
// it returns the smaller number. Called from a display callback it can only time out, since that
// thread would have to do the work.
int CKavloPort::DeliverFrames(int iCount, DWORD dwTimeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_bHold = true;
    const int iStart = m_iFramesHandled;
    m_iGrants += iCount;
    m_cvState.notify_all();
    m_cvState.wait_for(lock, std::chrono::milliseconds(dwTimeoutMs),
                       [&] { return m_iFramesHandled - iStart >= iCount || m_bReleased; });
    return m_iFramesHandled - iStart;
}

int CKavloPort::FramesShown() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_iFramesShown;
}

// Leaves a request that the next shown frame meets. A paused port shows none without a step, so
// the call then runs into its timeout.
bool CKavloPort::WritePresentedPng(const std::string& strPath, DWORD dwTimeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_strPresentPath = strPath;
    m_iPresentResult = 0;
    const bool bDone = m_cvState.wait_for(lock, std::chrono::milliseconds(dwTimeoutMs),
                                          [this] { return m_iPresentResult != 0 || m_bReleased; });
    // Withdraws a request that timed out, so no later frame writes the file unasked.
    m_strPresentPath.clear();
    return bDone && m_iPresentResult == 1;
}

int CKavloPort::CallbackThreads(long long* pIds, int iCount) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The display thread comes first, so a caller with room for one id gets that one.
    const long long aIds[2] = {m_llTidDisplay, m_llTidDecode};
    int iWritten = 0;
    for (int i = 0; i < 2 && i < iCount; ++i) pIds[iWritten++] = aIds[i];
    return iWritten;
}

}  // namespace kavlo
