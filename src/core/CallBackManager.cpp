#include "core/CallBackManager.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "base/ThreadJoin.h"
#include "core/ClientCall.h"
#include "core/PlayLocalFileBase.h"
#include "core/PlayStreamBase.h"
#include "olog/PeerText.h"
#include "olog/WriteLogLine.h"

namespace VIDRA {

// The message fields as every line of the manager prints them, after a literal
// prefix; the _AS form for a helper that writes the line of its caller.
#define VIDRA_CALLBACK_LOG(prefix, msg) VIDRA_CALLBACK_LOG_AS(__FUNCTION__, prefix, msg)
#define VIDRA_CALLBACK_LOG_AS(function, prefix, msg)                                                           \
    VIDRA_LOG_AS(function, ::VIDRA::kLogInfo, std::string(),                                                   \
                 prefix "enumStreamState:%d,enumFileState:%d,enumPlay:%d,errCode:%d,idResource:%d,picPath:%s", \
                 (msg).enumStreamState, (msg).enumFileState, (msg).enumPlay, (msg).errCode,                    \
                 static_cast<int>((msg).idResource), olog::PeerTextForLog((msg).picPath).c_str())

namespace {

template <typename TSet, typename TObject>
bool InsertPending(std::mutex& lock, TSet& set, const CallBackMessage& msg, TObject* pObject) {
    PendingCallBack<TObject> entry;
    entry.msg = msg;
    entry.pObject = pObject;
    std::lock_guard<std::mutex> guard(lock);
    return set.insert(std::move(entry)).second;
}

// Takes the first entry of `set` out; reads the object's callback while the
// set's lock still keeps the object alive.
template <typename TSet, typename TObject, typename TCallBack, typename TMark>
bool TakeFirst(std::mutex& lock, TSet& set, CallBackMessage& msg, TObject*& pObject, TCallBack*& pCallBack,
               TCallBack* TObject::*pMember, TMark mark) {
    std::lock_guard<std::mutex> guard(lock);
    if (set.empty()) return false;
    auto node = set.extract(set.begin());
    msg = std::move(node.value().msg);
    pObject = node.value().pObject;
    pCallBack = pObject != nullptr ? pObject->*pMember : nullptr;
    if (pCallBack != nullptr) mark(pObject);
    return true;
}

template <typename TSet, typename TObject>
void EraseObject(std::mutex& lock, TSet& set, const TObject* pObject) {
    std::lock_guard<std::mutex> guard(lock);
    for (auto it = set.begin(); it != set.end();) {
        if (it->pObject == pObject)
            it = set.erase(it);
        else
            ++it;
    }
}

template <typename TSet>
void ClearSet(std::mutex& lock, TSet& set) {
    std::lock_guard<std::mutex> guard(lock);
    set.clear();
}

// A refused push is one whose key equals a pending message of the same object.
// szFunction: the pushing operation, whose line this is.
void LogPush(const char* szFunction, bool bInserted, bool bSwitch, const CallBackMessage& msg) {
    if (bSwitch) {
        if (bInserted)
            VIDRA_CALLBACK_LOG_AS(szFunction, "PushCallBackMessageSmootchSwitch succ.", msg);
        else
            VIDRA_CALLBACK_LOG_AS(szFunction, "PushCallBackMessageSmootchSwitch fail.", msg);
    } else if (bInserted) {
        VIDRA_CALLBACK_LOG_AS(szFunction, "PushCallBackMessage succ.", msg);
    } else {
        VIDRA_CALLBACK_LOG_AS(szFunction, "PushCallBackMessage fail.", msg);
    }
}

}  // namespace

// While it lives, the object counts as being delivered to on this thread.
class CCallBackManager::CBusyMark {
public:
    CBusyMark(CCallBackManager& manager, const void* pObject) : m_manager(manager), m_pObject(pObject) {}
    ~CBusyMark() { m_manager.UnmarkBusy(m_pObject); }
    CBusyMark(const CBusyMark&) = delete;
    CBusyMark& operator=(const CBusyMark&) = delete;

private:
    CCallBackManager& m_manager;
    const void* m_pObject;
};

void CCallBackManager::Init() {
    boost::thread oldFirst;
    boost::thread oldSecond;
    {
        std::lock_guard<std::mutex> life(m_lifeLock);
        if (m_bRunning.load()) {
            LOG_INFO(std::string(), "CallBackManager Init fail.");
            return;
        }
        LOG_INFO(std::string(), "CallBackManager Init.");
        const std::uint64_t uGeneration = ++m_uGeneration;
        m_bRunning = true;
        oldFirst = std::move(m_firstThread);
        oldSecond = std::move(m_secondThread);
        m_firstThread = boost::thread(&CCallBackManager::FirstLoop, this, uGeneration);
        m_secondThread = boost::thread(&CCallBackManager::SecondLoop, this, uGeneration);
    }
    JoinNowThread();
    // Threads of an older generation end at their next check.
    Notify(m_firstWakeLock, m_firstWakeCond);
    Notify(m_secondWakeLock, m_secondWakeCond);
    StopThread(__FUNCTION__, oldFirst, "first");
    StopThread(__FUNCTION__, oldSecond, "second");
}

void CCallBackManager::UnInit() {
    boost::thread first;
    boost::thread second;
    {
        std::lock_guard<std::mutex> life(m_lifeLock);
        if (!m_bRunning.load()) {
            LOG_INFO(std::string(), "CallBackManager UnInit fail.");
            return;
        }
        LOG_INFO(std::string(), "CallBackManager UnInit.");
        m_bRunning = false;
        first = std::move(m_firstThread);
        second = std::move(m_secondThread);
    }
    Notify(m_firstWakeLock, m_firstWakeCond);
    StopThread(__FUNCTION__, first, "first");
    ClearSet(m_streamLock, m_streamSet);
    ClearSet(m_fileLock, m_fileSet);
    Notify(m_secondWakeLock, m_secondWakeCond);
    StopThread(__FUNCTION__, second, "second");
    ClearSet(m_switchLock, m_switchSet);
}

void CCallBackManager::PushCallBackMessage(CallBackMessage msg, CPlayStreamBase* pStream) {
    if (msg.enumPlay != PLAY_KIND_STREAM) return;
    LogPush(__FUNCTION__, InsertPending(m_streamLock, m_streamSet, msg, pStream), false, msg);
    Notify(m_firstWakeLock, m_firstWakeCond);
}

void CCallBackManager::PushCallBackMessage(CallBackMessage msg, CPlayLocalFileBase* pLocalFile) {
    if (msg.enumPlay != PLAY_KIND_LOCAL_FILE) return;
    LogPush(__FUNCTION__, InsertPending(m_fileLock, m_fileSet, msg, pLocalFile), false, msg);
    Notify(m_firstWakeLock, m_firstWakeCond);
}

void CCallBackManager::PushCallBackMessageNow(CallBackMessage msg, CPlayStreamBase* pStream) {
    if (m_bRunning.load()) {
        PushCallBackMessage(msg, pStream);
        return;
    }
    if (msg.enumPlay != PLAY_KIND_STREAM) return;
    LogPush(__FUNCTION__, InsertPending(m_nowLock, m_nowSet, msg, pStream), false, msg);
    boost::thread ended;
    {
        std::lock_guard<std::mutex> life(m_lifeLock);
        if (m_bNowThreadRunning) return;  // it takes this one too
        ended = std::move(m_nowThread);
        m_bNowThreadRunning = true;
        m_nowThread = boost::thread(&CCallBackManager::NowLoop, this);
    }
    Base::JoinUnlessCurrent(ended, boost::this_thread::get_id());
}

void CCallBackManager::NowLoop() {
    auto mark = [this](const void* pObject) { MarkBusy(pObject); };
    for (;;) {
        CallBackMessage msg;
        CPlayStreamBase* pStream = nullptr;
        CPlayStateCallBack* pCallBack = nullptr;
        if (TakeFirst(m_nowLock, m_nowSet, msg, pStream, pCallBack, &CPlayStreamBase::m_pPlayStateCallBack, mark)) {
            if (pCallBack != nullptr) {
                CBusyMark busy(*this, pStream);
                VIDRA_CALLBACK_LOG("PopCallBackMessage succ.", msg);
                pCallBack->OnPlayState(msg.enumStreamState, msg.errCode, msg.picPath);
            }
            continue;
        }
        std::lock_guard<std::mutex> life(m_lifeLock);
        std::lock_guard<std::mutex> guard(m_nowLock);
        if (!m_nowSet.empty()) continue;
        m_bNowThreadRunning = false;
        return;
    }
}

void CCallBackManager::JoinNowThread() {
    boost::thread now;
    {
        std::lock_guard<std::mutex> life(m_lifeLock);
        if (m_bNowThreadRunning) return;  // still delivering: the next push or Init joins it
        now = std::move(m_nowThread);
    }
    Base::JoinUnlessCurrent(now, boost::this_thread::get_id());
}

void CCallBackManager::PushCallBackMessageSmootchSwitch(CallBackMessage msg, CPlayLocalFileBase* pLocalFile) {
    if (msg.enumPlay != PLAY_KIND_LOCAL_FILE) return;
    LogPush(__FUNCTION__, InsertPending(m_switchLock, m_switchSet, msg, pLocalFile), true, msg);
    Notify(m_secondWakeLock, m_secondWakeCond);
}

void CCallBackManager::RemoveStreamCallBackMessage(CPlayStreamBase* pStream) {
    EraseObject(m_streamLock, m_streamSet, pStream);
    EraseObject(m_nowLock, m_nowSet, pStream);
    WaitNotBusy(__FUNCTION__, pStream);
}

void CCallBackManager::ForgetStreamCallBack(CPlayStreamBase* pStream) {
    {
        std::lock_guard<std::mutex> guard(m_streamLock);
        pStream->m_pPlayStateCallBack = nullptr;
    }
    RemoveStreamCallBackMessage(pStream);
}

void CCallBackManager::RemoveFileCallBackMessage(CPlayLocalFileBase* pLocalFile) {
    EraseObject(m_fileLock, m_fileSet, pLocalFile);
    EraseObject(m_switchLock, m_switchSet, pLocalFile);
    WaitNotBusy(__FUNCTION__, pLocalFile);
}

std::size_t CCallBackManager::PendingCount() const {
    std::size_t uCount = 0;
    {
        std::lock_guard<std::mutex> guard(m_streamLock);
        uCount += m_streamSet.size();
    }
    {
        std::lock_guard<std::mutex> guard(m_fileLock);
        uCount += m_fileSet.size();
    }
    std::lock_guard<std::mutex> guard(m_switchLock);
    return uCount + m_switchSet.size();
}

bool CCallBackManager::IsRunning(std::uint64_t uGeneration) const {
    return m_bRunning.load() && m_uGeneration.load() == uGeneration;
}

bool CCallBackManager::HasStreamOrFileMessage() const {
    {
        std::lock_guard<std::mutex> guard(m_streamLock);
        if (!m_streamSet.empty()) return true;
    }
    std::lock_guard<std::mutex> guard(m_fileLock);
    return !m_fileSet.empty();
}

bool CCallBackManager::HasSwitchMessage() const {
    std::lock_guard<std::mutex> guard(m_switchLock);
    return !m_switchSet.empty();
}

// The running flag is tested inside the wait's predicate under the wake lock,
// so an UnInit (which takes that lock before it notifies) can never be missed.
void CCallBackManager::FirstLoop(std::uint64_t uGeneration) {
    while (IsRunning(uGeneration)) {
        {
            std::unique_lock<std::mutex> wake(m_firstWakeLock);
            m_firstWakeCond.wait(wake, [&] { return !IsRunning(uGeneration) || HasStreamOrFileMessage(); });
        }
        PopCallBackMessage();
    }
}

void CCallBackManager::SecondLoop(std::uint64_t uGeneration) {
    while (IsRunning(uGeneration)) {
        {
            std::unique_lock<std::mutex> wake(m_secondWakeLock);
            m_secondWakeCond.wait(wake, [&] { return !IsRunning(uGeneration) || HasSwitchMessage(); });
        }
        PopCallBackMessageSmootchSwitch();
    }
}

void CCallBackManager::PopCallBackMessage() {
    auto mark = [this](const void* pObject) { MarkBusy(pObject); };
    {
        CallBackMessage msg;
        CPlayStreamBase* pStream = nullptr;
        CPlayStateCallBack* pCallBack = nullptr;
        if (TakeFirst(m_streamLock, m_streamSet, msg, pStream, pCallBack, &CPlayStreamBase::m_pPlayStateCallBack,
                      mark)) {
            if (pCallBack == nullptr) {
                VIDRA_CALLBACK_LOG(
                    "PopCallBackMessage fail.streamBase == NULL || streamBase->m_pPlayStateCallBack == NULL,", msg);
                return;  // the file set waits for the next pass
            }
            CBusyMark busy(*this, pStream);
            VIDRA_CALLBACK_LOG("PopCallBackMessage succ.", msg);
            CallClient(__FUNCTION__, [&] { pCallBack->OnPlayState(msg.enumStreamState, msg.errCode, msg.picPath); });
        }
    }
    CallBackMessage msg;
    CPlayLocalFileBase* pLocalFile = nullptr;
    CLocalFilePlayStateCallBack* pCallBack = nullptr;
    if (!TakeFirst(m_fileLock, m_fileSet, msg, pLocalFile, pCallBack,
                   &CPlayLocalFileBase::m_pLocalFilePlayStateCallBack, mark))
        return;
    if (pLocalFile == nullptr) {
        VIDRA_CALLBACK_LOG("PopCallBackMessage fail. pPlayFile == NULL,", msg);
    } else if (pCallBack == nullptr) {
        VIDRA_CALLBACK_LOG("PopCallBackMessage fail. pPlayFile->m_pLocalFilePlayStateCallBack == NULL, ", msg);
    } else {
        CBusyMark busy(*this, pLocalFile);
        VIDRA_CALLBACK_LOG("PopCallBackMessage succ.", msg);
        CallClient(__FUNCTION__, [&] { pCallBack->OnFilePlayState(msg.enumFileState, msg.errCode, msg.picPath); });
    }
}

void CCallBackManager::PopCallBackMessageSmootchSwitch() {
    CallBackMessage msg;
    CPlayLocalFileBase* pLocalFile = nullptr;
    CLocalFilePlayStateCallBack* pCallBack = nullptr;
    if (!TakeFirst(m_switchLock, m_switchSet, msg, pLocalFile, pCallBack,
                   &CPlayLocalFileBase::m_pLocalFilePlayStateCallBack,
                   [this](const void* pObject) { MarkBusy(pObject); }))
        return;
    if (pCallBack == nullptr) return;
    CBusyMark busy(*this, pLocalFile);
    CallClient(__FUNCTION__, [&] { pCallBack->OnSmootchSwitch(msg.enumFileState, msg.errCode, msg.picPath); });
}

void CCallBackManager::MarkBusy(const void* pObject) {
    std::lock_guard<std::mutex> guard(m_busyLock);
    m_vecBusy.emplace_back(boost::this_thread::get_id(), pObject);
}

void CCallBackManager::UnmarkBusy(const void* pObject) {
    {
        std::lock_guard<std::mutex> guard(m_busyLock);
        const auto entry = std::make_pair(boost::this_thread::get_id(), pObject);
        auto it = std::find(m_vecBusy.begin(), m_vecBusy.end(), entry);
        if (it != m_vecBusy.end()) m_vecBusy.erase(it);
    }
    m_busyCond.notify_all();
}

// Waits until no thread but the caller is inside a callback of pObject, for a
// bounded time: the running callback may itself wait for a lock that the
// remover holds (a stream front deletes its player under its call lock while
// the callback calls that front), and neither may block the other for ever.
// A caller that is itself delivering (a callback removing an object that the
// other delivery thread is calling back) waits only kCrossDeliveryWaitMs.
void CCallBackManager::WaitNotBusy(const char* szFunction, const void* pObject) {
    const boost::thread::id self = boost::this_thread::get_id();
    std::unique_lock<std::mutex> guard(m_busyLock);
    auto busyElsewhere = [&] {
        for (const auto& entry : m_vecBusy)
            if (entry.second == pObject && entry.first != self) return true;
        return false;
    };
    if (!busyElsewhere()) return;
    bool bSelfDelivering = false;
    for (const auto& entry : m_vecBusy)
        if (entry.first == self) bSelfDelivering = true;
    const unsigned uWaitMs = bSelfDelivering ? kCrossDeliveryWaitMs : kRemoveWaitMs;
    if (!m_busyCond.wait_for(guard, std::chrono::milliseconds(uWaitMs), [&] { return !busyElsewhere(); }))
        VIDRA_LOG_AS(
            szFunction, kLogWarn, std::string(),
            "RemoveCallBackMessage: a client callback of this object is still running after %u ms; not waiting "
            "longer.",
            uWaitMs);
}

// Taking the wake lock orders the notify after a delivery thread's test of its
// condition that is in progress, so the change just made is either seen by
// that test or notified to the wait that follows it. The notify itself comes
// after the lock is released: a delivery thread woken while the pusher still
// held it would first block on the lock and need a second wake-up and
// scheduling before it could deliver.
void CCallBackManager::Notify(std::mutex& wakeLock, std::condition_variable& wakeCond) {
    { std::lock_guard<std::mutex> guard(wakeLock); }
    wakeCond.notify_all();
}

void CCallBackManager::StopThread(const char* szFunction, boost::thread& thread, const char* szWhich) {
    if (!Base::JoinUnlessCurrent(thread, boost::this_thread::get_id()))
        VIDRA_LOG_AS(
            szFunction, kLogWarn, std::string(),
            "CallBackManager UnInit is called in a callback on the %s delivery thread; that thread ends by itself.",
            szWhich);
}

}  // namespace VIDRA
