/*
 * Maps a start's parameters to a player kind, a kind to its family and printable name, and creates
 * and starts the players of the own-device and other-vendor families. A caller gets the kind from
 * KindOf, passes it to Create on the factory that Current returns, and later starts the player
 * through the Play function of that kind's family. The shared state is one atomic pointer to an
 * installed factory; while it is null, Current falls back to the library's own.
 */
#include "fronts/StreamPlayerFactory.h"

#include <atomic>
#include <utility>

#include "dpplayers/PlayORVFileStream.h"
#include "dpplayers/PlayORVRealStream.h"
#include "dpplayers/PlayThirdFileStream.h"
#include "dpplayers/PlayThirdRealStream.h"

namespace VIDRA {

namespace {

// The library's own players. The in-process player is not part of this
// library yet: its kind makes no player.
class CLibraryStreamPlayerFactory : public CStreamPlayerFactory {
public:
    CPlayStreamBase* Create(StreamPlayerKind eKind, CPlayStateCallBack* pCallBack, bool bDecode) override {
        switch (eKind) {
            case StreamPlayerKind::kOrvReal: return new CPlayORVRealStream(pCallBack, bDecode);
            case StreamPlayerKind::kOrvFile: return new CPlayORVFileStream(pCallBack, bDecode);
            case StreamPlayerKind::kThirdReal: return new CPlayThirdRealStream(pCallBack, bDecode);
            case StreamPlayerKind::kThirdFile: return new CPlayThirdFileStream(pCallBack, bDecode);
            // Also catches kNone, kOrvNone and kThirdNone, so a caller must test the result before
            // it passes the player on by reference.
            default: return nullptr;
        }
    }
    // The front passes only players that Create made with a kind of the family.
    bool PlayOrv(CPlayStreamBase& player, const ORVStreamPlayParam& param) override {
        // The cast is not checked at run time: a player of another family here is undefined
        // behaviour, so the kind recorded at creation must choose the function.
        return static_cast<CPlayORVStreamBase&>(player).Play(param);
    }
    bool PlayThird(CPlayStreamBase& player, const ThirdStreamPlayParam& param, SVAC_X509CertInfo cert) override {
        return static_cast<CPlayThirdStreamBase&>(player).Play(param, std::move(cert));
    }
    bool PlayNoProcess(CPlayStreamBase&, const PlayStreamParam&, SVAC_X509CertInfo) override { return false; }
    bool GeneralInterface(int iType, int iParm1, int iParm2) override {
        return CPlayORVStreamBase::stGeneralInterface(iType, iParm1, iParm2);
    }
};

CLibraryStreamPlayerFactory& LibraryFactory() {
    // Allocated once and not deleted, so a front that still holds the reference during process
    // exit does not meet a destroyed factory.
    static CLibraryStreamPlayerFactory* s_pFactory = new CLibraryStreamPlayerFactory();
    return *s_pFactory;
}

std::atomic<CStreamPlayerFactory*> g_pInstalled{nullptr};

}  // namespace

StreamPlayerKind CStreamPlayerFactory::KindOf(const PlayStreamParam& param) {
    // Tested first: mode 3 with strDeviceType 1 and enumType 0 gives kNoProcess, not kThirdReal.
    if (param.iProcessMode == 3) return StreamPlayerKind::kNoProcess;
    if (param.strDeviceType != 0) {
        if (param.enumType == 0) return StreamPlayerKind::kThirdReal;
        if (param.enumType == 1) return StreamPlayerKind::kThirdFile;
        return StreamPlayerKind::kThirdNone;
    }
    if (param.enumType == 0) return StreamPlayerKind::kOrvReal;
    if (param.enumType == 1) return StreamPlayerKind::kOrvFile;
    return StreamPlayerKind::kOrvNone;
}

StreamPlayerFamily CStreamPlayerFactory::FamilyOf(StreamPlayerKind eKind) {
    switch (eKind) {
        case StreamPlayerKind::kNoProcess: return StreamPlayerFamily::kNoProcess;
        case StreamPlayerKind::kOrvReal:
        case StreamPlayerKind::kOrvFile:
        case StreamPlayerKind::kOrvNone: return StreamPlayerFamily::kOrv;
        case StreamPlayerKind::kThirdReal:
        case StreamPlayerKind::kThirdFile:
        case StreamPlayerKind::kThirdNone: return StreamPlayerFamily::kThird;
        case StreamPlayerKind::kNone: break;
    }
    return StreamPlayerFamily::kNone;
}

const char* CStreamPlayerFactory::NameOf(StreamPlayerKind eKind) {
    switch (eKind) {
        case StreamPlayerKind::kNoProcess: return "CPlayNoProcessStream";
        case StreamPlayerKind::kOrvReal: return "CPlayORVRealStream";
        case StreamPlayerKind::kOrvFile: return "CPlayORVFileStream";
        case StreamPlayerKind::kThirdReal: return "CPlayThirdRealStream";
        case StreamPlayerKind::kThirdFile: return "CPlayThirdFileStream";
        case StreamPlayerKind::kOrvNone:
        case StreamPlayerKind::kThirdNone:
        case StreamPlayerKind::kNone: break;
    }
    return "none";
}

CStreamPlayerFactory& CStreamPlayerFactory::Current() {
    // One load into a local, so an Install(nullptr) between the test and the dereference cannot
    // turn the result into a null reference.
    CStreamPlayerFactory* pInstalled = g_pInstalled.load();
    return pInstalled != nullptr ? *pInstalled : LibraryFactory();
}

// Takes no ownership and does not delete the factory it replaces; an installed one must outlive
// its users.
void CStreamPlayerFactory::Install(CStreamPlayerFactory* pFactory) { g_pInstalled = pFactory; }

}  // namespace VIDRA
