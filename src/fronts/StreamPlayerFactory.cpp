#include "fronts/StreamPlayerFactory.h"

#include <atomic>

namespace VIDRA {

namespace {

// The library's own players. The in-process player is not part of this
// library yet: its kind makes no player.
class CLibraryStreamPlayerFactory : public CStreamPlayerFactory {
public:
    CPlayStreamBase* Create(StreamPlayerKind eKind, CPlayStateCallBack* pCallBack, bool bDecode) override {
        (void)pCallBack;
        (void)bDecode;
        switch (eKind) {
            default: return nullptr;
        }
    }
    bool PlayOrv(CPlayStreamBase& player, const ORVStreamPlayParam& param) override {
        (void)player;
        (void)param;
        return false;
    }
    bool PlayThird(CPlayStreamBase& player, const ThirdStreamPlayParam& param, SVAC_X509CertInfo cert) override {
        (void)player;
        (void)param;
        (void)cert;
        return false;
    }
    bool PlayNoProcess(CPlayStreamBase& player, const PlayStreamParam& param, SVAC_X509CertInfo cert) override {
        (void)player;
        (void)param;
        (void)cert;
        return false;
    }
    bool GeneralInterface(int iType, int iParm1, int iParm2) override {
        (void)iType;
        (void)iParm1;
        (void)iParm2;
        return false;
    }
};

CLibraryStreamPlayerFactory& LibraryFactory() {
    static CLibraryStreamPlayerFactory* s_pFactory = new CLibraryStreamPlayerFactory();
    return *s_pFactory;
}

std::atomic<CStreamPlayerFactory*> g_pInstalled{nullptr};

}  // namespace

StreamPlayerKind CStreamPlayerFactory::KindOf(const PlayStreamParam& param) {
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
    CStreamPlayerFactory* pInstalled = g_pInstalled.load();
    return pInstalled != nullptr ? *pInstalled : LibraryFactory();
}

void CStreamPlayerFactory::Install(CStreamPlayerFactory* pFactory) { g_pInstalled = pFactory; }

}  // namespace VIDRA
