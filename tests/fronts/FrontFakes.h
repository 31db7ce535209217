// FrontFakes.h — test doubles for the stream front: a player factory that
// creates recording players of any kind and records every start with its
// record, a player whose input can be held until RefusedInput, and a player
// generated from the slot list whose every slot records and answers with a
// marked value (so a forwarded result is told from a no-player value).
//
// The factory and its players are used from several threads; counters and
// flags are atomic, recorded starts and call logs are under a mutex.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/FakePlayers.h"
#include "fronts/StreamPlayerFactory.h"

namespace vidratest {

// A marked result per type: not the no-player value of any operation.
template <typename T>
T MarkedValue() {
    if constexpr (std::is_same_v<T, bool>) {
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(2);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return static_cast<T>(42);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "forwarded";
    } else {
        return T();
    }
}

// Every slot records its number and returns MarkedValue (the BASE slots also
// run the base's body).
#define VIDRA_MARKED_SLOT(slot, impl, ret, name, params, args, ...) \
    VIDRA_MARKED_SLOT_##impl(slot, ret, name, params, args)
#define VIDRA_MARKED_SLOT_PURE(slot, ret, name, params, args) \
    ret name params override {                                \
        ::VIDRA::IgnoreSlotArgs args;                         \
        m_calls.Record(slot);                                 \
        return MarkedValue<ret>();                            \
    }
#define VIDRA_MARKED_SLOT_DEFAULT VIDRA_MARKED_SLOT_PURE
#define VIDRA_MARKED_SLOT_READ(slot, ret, name, params, args)
#define VIDRA_MARKED_SLOT_FRONT(slot, ret, name, params, args)
#define VIDRA_MARKED_SLOT_BASE(slot, ret, name, params, args) \
    ret name params override {                                \
        m_calls.Record(slot);                                 \
        return CPlayStreamBase::name args;                    \
    }

class CMarkedPlayStream : public VIDRA::CPlayStreamBase {
public:
    explicit CMarkedPlayStream(VIDRA::CPlayStateCallBack* pCallBack) : CPlayStreamBase(pCallBack, true) {}
    VIDRA_PLAY_STREAM_CATALOG(VIDRA_MARKED_SLOT)
    CallLog m_calls;
};

#undef VIDRA_MARKED_SLOT_BASE
#undef VIDRA_MARKED_SLOT_DEFAULT
#undef VIDRA_MARKED_SLOT_READ
#undef VIDRA_MARKED_SLOT_FRONT
#undef VIDRA_MARKED_SLOT_PURE
#undef VIDRA_MARKED_SLOT

class CFakePlayerFactory;

// A recording player that knows its kind and its factory.
class CFrontTestPlayer : public CFakePlayStream {
public:
    CFrontTestPlayer(CFakePlayerFactory& factory, VIDRA::StreamPlayerKind eKind, VIDRA::CPlayStateCallBack* pCallBack,
                     bool bDecode)
        : CFakePlayStream(pCallBack, bDecode), m_factory(factory), m_eKind(eKind) {}
    ~CFrontTestPlayer() override;

    // While m_bHoldInput is set an input waits (at most 10 s) until
    // RefusedInput(true), then gives 2.
    VIDRA::InputStreamResult InputStreamData(unsigned char* pData, unsigned int uLen) override {
        (void)pData;
        m_calls.Record(2);
        m_uInputBytes += uLen;
        m_bInInput = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_bHoldInput.load() && !m_bRefusedInput.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_bInInput = false;
        return m_bRefusedInput.load() ? VIDRA::INPUT_STREAM_REFUSED : VIDRA::INPUT_STREAM_ACCEPTED;
    }
    // While the factory's m_bHoldRefuse is set a RefusedInput waits (at most
    // 10 s) inside the player until it is cleared.
    void RefusedInput(bool bRefuse) override;
    bool AddToSyncGroup(int iGroup) override {
        m_calls.Record(10);
        m_iGroup = iGroup;
        return m_bSyncResult.load();
    }
    bool QuitSyncGroup() override {
        m_calls.Record(11);
        return m_bSyncResult.load();
    }
    bool RegisterAudioDataVolumeCallBack(int iTag, VIDRA::AudioDataVolumeCallBackFunc pCallBack, void* pUser,
                                         unsigned long ulMode, void* pReserved) override {
        m_calls.Record(9);
        std::lock_guard<std::mutex> lock(m_audioMutex);
        m_vecAudio.push_back({iTag, pCallBack, pUser, ulMode, pReserved});
        return m_bAudioResult.load();
    }
    void KeepDecodeResource() override {
        m_calls.Record(91);
        m_bKept = true;
    }

    struct AudioRegistration {
        int iTag;
        VIDRA::AudioDataVolumeCallBackFunc pCallBack;
        void* pUser;
        unsigned long ulMode;
        void* pReserved;
    };
    std::vector<AudioRegistration> Audio() {
        std::lock_guard<std::mutex> lock(m_audioMutex);
        return m_vecAudio;
    }

    CFakePlayerFactory& m_factory;
    const VIDRA::StreamPlayerKind m_eKind;
    std::atomic<bool> m_bHoldInput{false};
    std::atomic<bool> m_bInInput{false};
    std::atomic<unsigned> m_uInputBytes{0};
    std::atomic<bool> m_bSyncResult{true};
    std::atomic<bool> m_bAudioResult{true};
    std::atomic<bool> m_bKept{false};
    std::atomic<int> m_iGroup{0};
    std::mutex m_audioMutex;
    std::vector<AudioRegistration> m_vecAudio;
};

// One start that the factory was asked to run.
struct RecordedStart {
    VIDRA::StreamPlayerFamily eFamily;
    VIDRA::CPlayStreamBase* pPlayer;
    VIDRA::ORVStreamPlayParam orv;
    VIDRA::ThirdStreamPlayParam third;
    VIDRA::PlayStreamParam noProcess;
    VIDRA::SVAC_X509CertInfo cert;
};

class CFakePlayerFactory : public VIDRA::CStreamPlayerFactory {
public:
    VIDRA::CPlayStreamBase* Create(VIDRA::StreamPlayerKind eKind, VIDRA::CPlayStateCallBack* pCallBack,
                                   bool bDecode) override {
        if (FamilyOf(eKind) == VIDRA::StreamPlayerFamily::kNone || eKind == VIDRA::StreamPlayerKind::kOrvNone ||
            eKind == VIDRA::StreamPlayerKind::kThirdNone)
            return nullptr;
        CFrontTestPlayer* pPlayer = new CFrontTestPlayer(*this, eKind, pCallBack, bDecode);
        m_pLast = pPlayer;
        ++m_iCreated;
        return pPlayer;
    }
    bool PlayOrv(VIDRA::CPlayStreamBase& player, const VIDRA::ORVStreamPlayParam& param) override {
        RecordedStart start{VIDRA::StreamPlayerFamily::kOrv, &player, param, {}, {}, {}};
        return Run(start);
    }
    bool PlayThird(VIDRA::CPlayStreamBase& player, const VIDRA::ThirdStreamPlayParam& param,
                   VIDRA::SVAC_X509CertInfo cert) override {
        RecordedStart start{VIDRA::StreamPlayerFamily::kThird, &player, {}, param, {}, cert};
        return Run(start);
    }
    bool PlayNoProcess(VIDRA::CPlayStreamBase& player, const VIDRA::PlayStreamParam& param,
                       VIDRA::SVAC_X509CertInfo cert) override {
        RecordedStart start{VIDRA::StreamPlayerFamily::kNoProcess, &player, {}, {}, param, cert};
        return Run(start);
    }
    bool GeneralInterface(int iType, int iParm1, int iParm2) override {
        m_iGeneral = iType + iParm1 + iParm2;
        return m_bGeneralResult.load();
    }

    std::vector<RecordedStart> Starts() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecStarts;
    }
    void Destroyed(CFrontTestPlayer* pPlayer) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecDestroyed.push_back(pPlayer);
    }
    bool WasDestroyed(const void* pPlayer) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const CFrontTestPlayer* p : m_vecDestroyed)
            if (p == pPlayer) return true;
        return false;
    }

    std::atomic<CFrontTestPlayer*> m_pLast{nullptr};
    std::atomic<int> m_iCreated{0};
    std::atomic<bool> m_bPlayResult{true};
    std::atomic<bool> m_bGeneralResult{true};
    std::atomic<int> m_iGeneral{0};
    // While set, a start waits in Play (at most 10 s) until it is cleared.
    std::atomic<bool> m_bHoldPlay{false};
    std::atomic<bool> m_bHoldRefuse{false};
    std::atomic<bool> m_bInRefuse{false};
    // A player was destroyed while one of its RefusedInput calls ran.
    std::atomic<bool> m_bDestroyedInRefuse{false};
    std::atomic<bool> m_bInPlay{false};

private:
    bool Run(const RecordedStart& start) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_vecStarts.push_back(start);
        }
        m_bInPlay = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_bHoldPlay.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_bInPlay = false;
        return m_bPlayResult.load();
    }

    std::mutex m_mutex;
    std::vector<RecordedStart> m_vecStarts;
    std::vector<CFrontTestPlayer*> m_vecDestroyed;
};

inline CFrontTestPlayer::~CFrontTestPlayer() {
    if (m_factory.m_bInRefuse.load()) m_factory.m_bDestroyedInRefuse = true;
    m_factory.Destroyed(this);
}

inline void CFrontTestPlayer::RefusedInput(bool bRefuse) {
    m_calls.Record(31);
    m_factory.m_bInRefuse = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_factory.m_bHoldRefuse.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_bRefusedInput = bRefuse;  // the player is still there
    m_factory.m_bInRefuse = false;
}

// Installs a factory as the process-wide one for a scope (facade tests).
class ScopedFactory {
public:
    explicit ScopedFactory(VIDRA::CStreamPlayerFactory* pFactory) { VIDRA::CStreamPlayerFactory::Install(pFactory); }
    ~ScopedFactory() { VIDRA::CStreamPlayerFactory::Install(nullptr); }
    ScopedFactory(const ScopedFactory&) = delete;
    ScopedFactory& operator=(const ScopedFactory&) = delete;
};

}  // namespace vidratest
