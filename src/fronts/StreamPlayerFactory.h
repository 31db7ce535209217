// StreamPlayerFactory.h — CStreamPlayerFactory: which stream player a start's
// parameters select, and the one place that creates the players and starts
// them with their family's own Play.
//
// The stream front holds its player as a CPlayStreamBase; the three families
// start differently (the own-device players take an ORVStreamPlayParam, the
// other-vendor players a ThirdStreamPlayParam and the certificate, the
// in-process player the PlayStreamParam and the certificate). The factory
// keeps that knowledge: the front asks it for a player of a kind and later
// starts the player through it with the kind that the front recorded, so a
// family's Play is never called on a player of another class.
//
// The process-wide factory (Current) creates the library's players; tests
// install one of their own that creates test doubles. Install before any
// front uses it; a front keeps the factory it was constructed with.
// Stateless otherwise; callable from any thread.
#pragma once

#include <cstdint>

#include "core/PlayStreamBase.h"
#include "core/StreamPlayParams.h"
#include "vidra/PlayCallBacks.h"
#include "vidra/PlayRecords.h"

namespace VIDRA {

// The player classes a start can select. A family with no valid variant
// (enumType outside 0 and 1) is kept apart, so that the front can tell "this
// family, no player" from "another family".
enum class StreamPlayerKind : std::int32_t {
    kNone = 0,
    kNoProcess = 1,   // CPlayNoProcessStream
    kOrvReal = 2,     // CPlayORVRealStream
    kOrvFile = 3,     // CPlayORVFileStream
    kOrvNone = 4,     // own device, enumType neither 0 nor 1
    kThirdReal = 5,   // CPlayThirdRealStream
    kThirdFile = 6,   // CPlayThirdFileStream
    kThirdNone = 7,   // other vendor, enumType neither 0 nor 1
};

enum class StreamPlayerFamily : std::int32_t { kNone, kNoProcess, kOrv, kThird };

class CStreamPlayerFactory {
public:
    virtual ~CStreamPlayerFactory() = default;

    // The kind that param selects: iProcessMode 3 the in-process player (the
    // other two fields not looked at); else strDeviceType non-zero the
    // other-vendor and zero the own-device family, enumType 0 live, 1 recorded.
    static StreamPlayerKind KindOf(const PlayStreamParam& param);
    static StreamPlayerFamily FamilyOf(StreamPlayerKind eKind);
    // Printable name of a kind, for log lines.
    static const char* NameOf(StreamPlayerKind eKind);

    // A new player of the kind, or null when none can be made (the *None
    // kinds, and the in-process player while this library has none).
    virtual CPlayStreamBase* Create(StreamPlayerKind eKind, CPlayStateCallBack* pCallBack, bool bDecode) = 0;
    // Starts a player that Create made with an own-device or other-vendor kind.
    virtual bool PlayOrv(CPlayStreamBase& player, const ORVStreamPlayParam& param) = 0;
    virtual bool PlayThird(CPlayStreamBase& player, const ThirdStreamPlayParam& param, SVAC_X509CertInfo cert) = 0;
    // Starts a player that Create made with kNoProcess.
    virtual bool PlayNoProcess(CPlayStreamBase& player, const PlayStreamParam& param, SVAC_X509CertInfo cert) = 0;
    // The static general-interface request to the own-device decode process.
    virtual bool GeneralInterface(int iType, int iParm1, int iParm2) = 0;

    // The process-wide factory: the library's players unless a test installed
    // another (null puts the library's back).
    static CStreamPlayerFactory& Current();
    static void Install(CStreamPlayerFactory* pFactory);
};

}  // namespace VIDRA
