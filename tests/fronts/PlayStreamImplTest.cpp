// The stream front's own decisions: which player a start makes, when a held
// player is started again or replaced, deletion that keeps the decode
// resource, the remembered audio registration, the sync-group flag, and the
// lock contract between start, input, refusal and deletion.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>

#include "base/Error.h"
#include "core/CallBackRecorder.h"
#include "fronts/FrontFakes.h"
#include "fronts/PlayStreamImpl.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

namespace {

using namespace VIDRA;
using vidratest::CFakePlayerFactory;
using vidratest::CFrontTestPlayer;
using vidratest::WaitFor;

// Planted in the last-error store before a call. Finding it there afterwards shows that the call
// stored no code. It must differ from the codes the front reports, such as 0x0e410004, or a stored
// code would go unnoticed.
constexpr std::uint32_t kSentinel = 0x0E4100AB;

// Fills the three selectors plus a trace text and a handle made from iHandle. The trace text ends
// in a space because the front writes it straight before the next bracket: handle 7 gives "trace-7
// [ihandle=7] play End.", which the log checks search for.
PlayStreamParam Param(int iProcessMode, int iDeviceType, int iEnumType, int iHandle = 7) {
    PlayStreamParam param;
    param.iProcessMode = iProcessMode;
    // A number in spite of its prefix: in the table below 0 gives an Orv kind and 1, 7 and -4 give
    // a Third kind.
    param.strDeviceType = iDeviceType;
    param.enumType = iEnumType;
    param.stLogInfo.traceid = "trace-" + std::to_string(iHandle) + " ";
    param.stLogInfo.iHandle = iHandle;
    return param;
}

// Reads the factory's note of the player made last, not the front's own pointer, so take it after
// a start that created one. The front owns the player; the caller must not delete it.
CFrontTestPlayer* Held(CFakePlayerFactory& factory) { return factory.m_pLast.load(); }

// Holds pPlayer's next input and runs one through the front on another thread;
// back once that input is inside the player, or when the wait gave up (the
// caller asserts m_bInInput).
std::future<InputStreamResult> InputHeldInPlayer(CPlayStreamImpl& front, CFrontTestPlayer* pPlayer, unsigned char* pData,
                                                 unsigned int uLen) {
    // Set before the thread starts, so that the input cannot run through the player before the
    // hold is in place.
    pPlayer->m_bHoldInput = true;
    // The async policy forces a real thread; a deferred call would run only at get(), and the wait
    // below would never see the input arrive. Front and data are captured by address, so both must
    // outlive the returned future.
    std::future<InputStreamResult> input =
        std::async(std::launch::async, [&front, pData, uLen] { return front.InputStreamData(pData, uLen); });
    WaitFor([pPlayer] { return pPlayer->m_bInInput.load(); });
    return input;
}

// Does nothing, because the tests only compare its address with the one the player received.
void AudioCallBack(int, OUT_PUT_DB_INFO*, void*) {}

struct ChoiceRow {
    int iProcessMode, iDeviceType, iEnumType;
    StreamPlayerKind eKind;  // kNone: no player
};

// Each row gets a new factory and front, so no held player can influence the choice. Mode 3 wins
// over the other two selectors; in other modes the device picks the family and type 0 or 1 picks
// the real or file variant. For {0, -4, 1} the mode is not 3, the device is not 0, so the family
// is Third, and type 1 makes it kThirdFile. Types 2 and -1 match no variant.
TEST(PlayStreamImplChoice, TheParametersSelectThePlayerClass) {
    const ChoiceRow rows[] = {
        {3, 0, 0, StreamPlayerKind::kNoProcess},   {3, 5, 1, StreamPlayerKind::kNoProcess},
        {3, 0, 9, StreamPlayerKind::kNoProcess},   {0, 0, 0, StreamPlayerKind::kOrvReal},
        {0, 0, 1, StreamPlayerKind::kOrvFile},     {2, 0, 1, StreamPlayerKind::kOrvFile},
        {0, 1, 0, StreamPlayerKind::kThirdReal},   {0, -4, 1, StreamPlayerKind::kThirdFile},
        {1, 7, 0, StreamPlayerKind::kThirdReal},   {0, 0, 2, StreamPlayerKind::kNone},
        {0, 0, -1, StreamPlayerKind::kNone},       {0, 1, 2, StreamPlayerKind::kNone},
    };
    for (const ChoiceRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.iProcessMode << " device " << row.iDeviceType << " type "
                                        << row.iEnumType);
        // Declared before the front so that it outlives it: the front keeps this address, and
        // locals are destroyed in reverse order.
        CFakePlayerFactory factory;
        vidratest::CRecorder rec;
        CPlayStreamImpl front(&rec, true, &factory);
        vidratest::LogCapture log;
        Base::Error::SetLastError(kSentinel);
        const bool bStarted = front.StartPlayStream(Param(row.iProcessMode, row.iDeviceType, row.iEnumType));
        // A row without a player ends here, since the checks further down dereference the player.
        if (row.eKind == StreamPlayerKind::kNone) {
            EXPECT_FALSE(bStarted);
            EXPECT_FALSE(front.IsEnable());
            EXPECT_TRUE(factory.Starts().empty());
            EXPECT_TRUE(log.Contains("trace-7 [ihandle=7] play End. errcode=0x0e410004"));
            EXPECT_EQ(kSentinel, Base::Error::GetLastError());  // printed only
            continue;
        }
        // Fatal on purpose: after a failed start there is no player for the lines below to look
        // into.
        ASSERT_TRUE(bStarted);
        EXPECT_TRUE(front.IsEnable());
        // The kind is compared twice, as the front reports it and as the factory received it, so a
        // front that reports one kind and creates another fails.
        EXPECT_EQ(row.eKind, front.PlayerKind());
        ASSERT_NE(Held(factory), nullptr);
        EXPECT_EQ(row.eKind, Held(factory)->m_eKind);
        ASSERT_EQ(1u, factory.Starts().size());
        // Both variants of a family share one start record type, so the recorded start is compared
        // by family and not by kind.
        EXPECT_EQ(CStreamPlayerFactory::FamilyOf(row.eKind), factory.Starts()[0].eFamily);
        EXPECT_TRUE(log.Contains("[ihandle=7] StartPlayStream is End."));
    }
}

// The library's own factory makes the in-process player for iProcessMode 3
// and starts it; with no player library loaded its start fails, which the
// front reports in its line and keeps the player.
TEST(PlayStreamImplChoice, TheLibrarysInProcessBranchCreatesAndStartsThePlayer) {
    vidratest::CRecorder rec;
    CPlayStreamImpl front(&rec, true);
    vidratest::LogCapture log;
    EXPECT_TRUE(front.StartPlayStream(Param(3, 0, 0)));
    EXPECT_TRUE(front.IsEnable());
    // iResult:0 is the failed play. The return value stays true, so it does not tell a caller
    // whether playing began.
    EXPECT_TRUE(log.Contains("[ihandle=7, iResult:0] play End."));
    EXPECT_TRUE(log.Contains("[iHandle=7] PlayStream is fail."));
    // This code belongs to the case where the parameters select no player. Its absence tells a
    // failed play from a failed choice.
    EXPECT_FALSE(log.Contains("errcode=0x0e410004"));
}

// The return value reports that a player was selected and started, not that its play succeeded.
// The player stays held after the failure, so IsEnable stays true as well.
TEST(PlayStreamImplChoice, AFailedPlayStillReturnsTrueAndKeepsThePlayer) {
    CFakePlayerFactory factory;
    factory.m_bPlayResult = false;
    vidratest::CRecorder rec;
    CPlayStreamImpl front(&rec, true, &factory);
    vidratest::LogCapture log;
    EXPECT_TRUE(front.StartPlayStream(Param(0, 0, 0)));
    EXPECT_TRUE(front.IsEnable());
    EXPECT_TRUE(log.Contains("[ihandle=7, iResult:0] play End."));
}

// Every member of the client's record that a family's start record carries,
// and the ones it leaves at their defaults.
TEST(PlayStreamImplChoice, EachFamilyGetsItsOwnStartRecord) {
    unsigned char aHead[40] = {'W', 'Z', 'T', 'B'};
    // Mode 0, device 0 and type 1 make the first start a kOrvFile. The members below get
    // recognisable values, so one that lands in the wrong place or is dropped shows up in the
    // comparison.
    PlayStreamParam param = Param(0, 0, 1, 21);
    param.hwnd = reinterpret_cast<HWND>(0x1234);
    param.head_data = aHead;
    param.head_data_size = sizeof(aHead);
    param.is_GPU_decode = true;
    param.strStreamKey = "key";
    param.decodebuffer_size = 77;
    param.displaybuffer_framenum = 9;
    param.reverse_play = true;
    param.smalleagleeye_ability = true;
    param.open_privatedata = true;
    param.privatedata_type = 6;
    param.uDecodeThreadNum = 3;
    // Set to 1 so that the 0 expected in both records shows that the front does not pass this
    // member on.
    param.stLogInfo.iDeviceType = 1;
    param.streammode = 2;
    param.tmtime = 123456789012LL;
    param.decodeerc = 4;
    param.displayerrorrate = 5;
    param.autorefreshplaythreshold = 30;
    param.m_strSecretKeyType = "256";
    param.fontpath = "/fonts/a.ttf";
    param.stCertInfo.CertificateData = "cert";
    param.strkeyVersion = "kv";
    param.strvkekvalue = "vkek";
    param.strgbid = "gbid";
    param.DelayPlayTime = 8;
    param.decparam = "dec";
    param.FrameSmoothDrag = true;

    CFakePlayerFactory factory;
    vidratest::CRecorder rec;
    {
        // Both fronts, and their players with them, are gone at the end of this block. The checks
        // read the starts recorded in the factory, which live on.
        CPlayStreamImpl front(&rec, true, &factory);
        ASSERT_TRUE(front.StartPlayStream(param));
        // Only the selectors change: device 2 with type 0 now gives kThirdReal, so the same values
        // pass through the other family's record.
        param.strDeviceType = 2;
        param.enumType = 0;
        CPlayStreamImpl other(&rec, true, &factory);
        ASSERT_TRUE(other.StartPlayStream(param));
    }
    const std::vector<vidratest::RecordedStart> starts = factory.Starts();
    // Fatal, because the two references below index the list.
    ASSERT_EQ(2u, starts.size());
    const ORVStreamPlayParam& orv = starts[0].orv;
    const ThirdStreamPlayParam& third = starts[1].third;
    // The reference for members that a family leaves alone. Comparing with it, and not with
    // literals, keeps the checks right if a default changes.
    const StreamPlayCommonParam dflt;

    EXPECT_EQ(param.hwnd, orv.hwnd);
    // The address itself is expected, so the record points at the caller's buffer and holds no
    // copy of the header.
    EXPECT_EQ(aHead, orv.head_data);
    EXPECT_EQ(40u, orv.head_data_size);
    EXPECT_TRUE(orv.is_GPU_decode);
    // The Orv record has the key in a member of its own and leaves the one in the common part
    // empty; the Third record carries it in the common part.
    EXPECT_EQ("key", orv.strStreamKey);
    EXPECT_EQ("", orv.stCommonParam.strStreamKey);
    EXPECT_EQ(77u, orv.decodebuffer_size);
    EXPECT_EQ(9u, orv.displaybuffer_framenum);
    EXPECT_TRUE(orv.reverse_play);
    EXPECT_EQ(0, orv.strDeviceType);
    EXPECT_EQ(3u, orv.uDecodeThreadNum);
    EXPECT_EQ("trace-21 ", orv.stLogInfo.traceid);
    EXPECT_EQ(21, orv.stLogInfo.iHandle);
    EXPECT_EQ(0, orv.stLogInfo.iDeviceType);
    const StreamPlayCommonParam& oc = orv.stCommonParam;
    EXPECT_TRUE(oc.smalleagleeye_ability && oc.open_privatedata && oc.FrameSmoothDrag);
    EXPECT_EQ(6u, oc.privatedata_type);
    EXPECT_EQ(2u, oc.streammode);
    EXPECT_EQ(123456789012LL, oc.tmtime);
    EXPECT_EQ(4u, oc.decodeerc);
    EXPECT_EQ(5u, oc.displayerrorrate);
    EXPECT_EQ(30u, oc.autorefreshplaythreshold);
    EXPECT_EQ("256", oc.m_strSecretKeyType);
    EXPECT_EQ("/fonts/a.ttf", oc.fontpath);
    EXPECT_EQ(8u, oc.DelayPlayTime);
    EXPECT_EQ("dec", oc.decparam);
    // These three members go to the Third family. The client set "kv", "vkek" and "gbid", so any
    // of those texts appearing here would mean that the Orv record had started to carry them.
    EXPECT_EQ(dflt.strkeyVersion, oc.strkeyVersion);
    EXPECT_EQ(dflt.strvkekvalue, oc.strvkekvalue);
    EXPECT_EQ(dflt.strgbid, oc.strgbid);

    EXPECT_EQ(param.hwnd, third.hwnd);
    EXPECT_EQ(aHead, third.head_data);
    EXPECT_EQ(0, third.enumType);
    EXPECT_EQ(2, third.strDeviceType);
    EXPECT_EQ(77u, third.decodebuffer_size);
    EXPECT_EQ(21, third.stLogInfo.iHandle);
    EXPECT_EQ(0, third.stLogInfo.iDeviceType);
    const StreamPlayCommonParam& tc = third.stCommonParam;
    EXPECT_EQ("key", tc.strStreamKey);
    EXPECT_EQ("kv", tc.strkeyVersion);
    EXPECT_EQ("vkek", tc.strvkekvalue);
    EXPECT_EQ("gbid", tc.strgbid);
    EXPECT_EQ(30u, tc.autorefreshplaythreshold);
    EXPECT_EQ("dec", tc.decparam);
    // The client set 2, "/fonts/a.ttf" and true for these three, and the Orv record carries them;
    // the Third record must still show the defaults.
    EXPECT_EQ(dflt.streammode, tc.streammode);
    EXPECT_EQ(dflt.fontpath, tc.fontpath);
    EXPECT_EQ(dflt.FrameSmoothDrag, tc.FrameSmoothDrag);
    // The certificate reaches the player beside the start record, not inside it.
    EXPECT_EQ("cert", starts[1].cert.CertificateData);
}

// Stop ends playing but keeps the player, so the next start of the same kind calls start on it
// again and asks the factory for nothing. Handles 7, 8 and 9 tell the three records apart.
TEST(PlayStreamImplLifecycle, ASecondStartOfTheSameKindStartsTheSamePlayerAgain) {
    CFakePlayerFactory factory;
    vidratest::CRecorder rec;
    CPlayStreamImpl front(&rec, true, &factory);
    ASSERT_TRUE(front.StartPlayStream(Param(0, 1, 1)));
    CFrontTestPlayer* pFirst = Held(factory);
    front.Stop();
    ASSERT_TRUE(front.StartPlayStream(Param(0, 1, 1, 8)));
    // A start naming no variant of the held family starts it too.
    ASSERT_TRUE(front.StartPlayStream(Param(0, 1, 4, 9)));
    // Three starts but one creation: a front that replaced the player on every start would give 3.
    EXPECT_EQ(1, factory.m_iCreated.load());
    const std::vector<vidratest::RecordedStart> starts = factory.Starts();
    ASSERT_EQ(3u, starts.size());
    for (const vidratest::RecordedStart& s : starts) EXPECT_EQ(pFirst, s.pPlayer);
    EXPECT_EQ(8, starts[1].third.stLogInfo.iHandle);  // a new record for each start
    EXPECT_EQ(4, starts[2].third.enumType);
}

// What counts is the kind, not the family: the first row stays within Orv, from kOrvReal to
// kOrvFile, and still gets a new player. The old one is destroyed, the change is logged, and the
// second recorded start must belong to the new player.
TEST(PlayStreamImplLifecycle, AStartOfAnotherKindReplacesTheHeldPlayer) {
    struct Row {
        PlayStreamParam first, second;
    } rows[] = {
        {Param(0, 0, 0), Param(0, 0, 1)},  // live to recorded
        {Param(0, 0, 0), Param(0, 1, 0)},  // own device to other vendor
        {Param(0, 1, 1), Param(3, 1, 1)},  // other vendor to in-process
        {Param(3, 0, 0), Param(0, 0, 0)},  // in-process to own device
    };
    for (const Row& row : rows) {
        CFakePlayerFactory factory;
        vidratest::CRecorder rec;
        CPlayStreamImpl front(&rec, true, &factory);
        ASSERT_TRUE(front.StartPlayStream(row.first));
        CFrontTestPlayer* pOld = Held(factory);
        // Opened after the first start, so the replacement line can only come from the second.
        vidratest::LogCapture log;
        ASSERT_TRUE(front.StartPlayStream(row.second));
        CFrontTestPlayer* pNew = Held(factory);
        ASSERT_NE(pOld, pNew);
        EXPECT_TRUE(factory.WasDestroyed(pOld));
        // The expected kind comes from the factory's own rule; the table test above pins that rule
        // to concrete values.
        EXPECT_EQ(CStreamPlayerFactory::KindOf(row.second), front.PlayerKind());
        EXPECT_TRUE(log.Contains("StartPlayStream replaces the player of another kind."));
        const std::vector<vidratest::RecordedStart> starts = factory.Starts();
        ASSERT_EQ(2u, starts.size());
        EXPECT_EQ(pNew, starts[1].pPlayer);
        EXPECT_EQ(CStreamPlayerFactory::FamilyOf(front.PlayerKind()), starts[1].eFamily);
    }
}

// Type 3 names no variant, and device 1 asks for the Third family while an Orv player is held, so
// the start is refused. With a held player of the same family such a type is accepted and restarts
// it, as type 4 does in the test of a second start.
TEST(PlayStreamImplLifecycle, AStartThatCanMakeNothingKeepsThePlayerOfAnotherFamily) {
    CFakePlayerFactory factory;
    vidratest::CRecorder rec;
    CPlayStreamImpl front(&rec, true, &factory);
    ASSERT_TRUE(front.StartPlayStream(Param(0, 0, 0)));
    CFrontTestPlayer* pHeld = Held(factory);
    // The front has to find out that nothing can be made before it touches the held player;
    // deleting first would leave it empty after a refused start.
    EXPECT_FALSE(front.StartPlayStream(Param(0, 1, 3)));
    EXPECT_FALSE(factory.WasDestroyed(pHeld));
    EXPECT_TRUE(front.IsEnable());
    EXPECT_EQ(StreamPlayerKind::kOrvReal, front.PlayerKind());
}

// One thread sits inside the old player with an input while a second asks for another kind. The
// start may delete the old player only after that input has left it, otherwise the input would go
// on in freed memory.
TEST(PlayStreamImplLifecycle, ReplacementWaitsForAnInputRunningOnTheOldPlayer) {
    CFakePlayerFactory factory;
    vidratest::CRecorder rec;
    CPlayStreamImpl front(&rec, true, &factory);
    ASSERT_TRUE(front.StartPlayStream(Param(0, 0, 0)));
    CFrontTestPlayer* pOld = Held(factory);
    unsigned char aData[4] = {1, 2, 3, 4};
    std::future<InputStreamResult> input = InputHeldInPlayer(front, pOld, aData, sizeof(aData));
    ASSERT_TRUE(pOld->m_bInInput.load());
    std::future<bool> start = std::async(std::launch::async, [&] { return front.StartPlayStream(Param(0, 1, 0)); });
    // The timeout can only err one way: a start that really waits never fails here, while on a
    // slow machine one that does not wait might not have got far enough to be noticed.
    EXPECT_EQ(std::future_status::timeout, start.wait_for(std::chrono::milliseconds(50)));
    EXPECT_FALSE(factory.WasDestroyed(pOld));
    pOld->m_bHoldInput = false;
    // Accepted, not refused: the replacement waits for the running input and does not cancel it.
    EXPECT_EQ(INPUT_STREAM_ACCEPTED, input.get());
    EXPECT_TRUE(start.get());
    EXPECT_TRUE(factory.WasDestroyed(pOld));
}

// Only the player goes; the front stays usable, and its next start may choose another family, here
// Third after Orv.
TEST(PlayStreamImplLifecycle, DelPlayStreamBaseKeepsTheResourceAndTheNextStartMakesANewPlayer) {
    CFakePlayerFactory factory;
    vidratest::CRecorder rec;
    CPlayStreamImpl front(&rec, true, &factory);
    ASSERT_TRUE(front.StartPlayStream(Param(0, 0, 1)));
    CFrontTestPlayer* pFirst = Held(factory);
    bool bKeptBeforeDelete = false;
    {
        vidratest::LogCapture log;
        front.DelPlayStreamBase();
        // Evaluated inside the block because the captured lines are gone once the capture ends.
        bKeptBeforeDelete = log.Contains("qzm-delete m_pPlayStreamBase before in DelPlayStreamBase!") &&
                            log.Contains("[iHandle=7] delete m_pPlayStreamBase end in DelPlayStreamBase!");
    }
    EXPECT_TRUE(bKeptBeforeDelete);
    EXPECT_TRUE(factory.WasDestroyed(pFirst));
    EXPECT_FALSE(front.IsEnable());
    EXPECT_EQ(StreamPlayerKind::kNone, front.PlayerKind());

    // No player: nothing happens, no line, no code.
    {
        vidratest::LogCapture log;
        Base::Error::SetLastError(kSentinel);
        front.DelPlayStreamBase();
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(kSentinel, Base::Error::GetLastError());
    }
    ASSERT_TRUE(front.StartPlayStream(Param(0, 1, 0)));
    EXPECT_EQ(2, factory.m_iCreated.load());
    EXPECT_EQ(StreamPlayerKind::kThirdReal, front.PlayerKind());
}

// The kept resource: the player saw KeepDecodeResource before it was deleted,
// and the destructor (a plain delete) never does.
class CKeepWatch : public CFrontTestPlayer {
public:
    using CFrontTestPlayer::CFrontTestPlayer;
    // The derived destructor runs while the base part is still alive, so m_bKept can be read here.
    // The value goes to a bool outside the player, as the player no longer exists when the test
    // looks. m_pKeptAtDeletion must be set before any deletion.
    ~CKeepWatch() override { *m_pKeptAtDeletion = m_bKept.load(); }
    bool* m_pKeptAtDeletion = nullptr;
};

class CKeepWatchFactory : public CFakePlayerFactory {
public:
    // Makes the player without the base's Create, so it has to set m_pLast itself for helpers such
    // as Held.
    CPlayStreamBase* Create(StreamPlayerKind eKind, CPlayStateCallBack* pCallBack, bool bDecode) override {
        CKeepWatch* p = new CKeepWatch(*this, eKind, pCallBack, bDecode);
        // Points into the factory, which therefore has to outlive every player it makes.
        p->m_pKeptAtDeletion = &m_bKept;
        m_pLast = p;
        return p;
    }
    // Holds the answer of the player deleted last; each deletion overwrites it.
    bool m_bKept = false;
};

// Before each check the flag holds the opposite of the expected result: false before the deletion
// that keeps the resource, true before the two that give it back. A destructor that never ran
// would therefore fail the test too.
TEST(PlayStreamImplLifecycle, OnlyDelPlayStreamBaseAsksThePlayerToKeepItsResource) {
    vidratest::CRecorder rec;
    {
        CKeepWatchFactory factory;
        CPlayStreamImpl front(&rec, true, &factory);
        ASSERT_TRUE(front.StartPlayStream(Param(0, 0, 0)));
        front.DelPlayStreamBase();
        EXPECT_TRUE(factory.m_bKept);
    }
    {
        CKeepWatchFactory factory;
        factory.m_bKept = true;
        {
            CPlayStreamImpl front(&rec, true, &factory);
            ASSERT_TRUE(front.StartPlayStream(Param(0, 0, 0)));
            ASSERT_TRUE(front.StartPlayStream(Param(0, 1, 0)));  // replaced: gives its resource back
            EXPECT_FALSE(factory.m_bKept);
            // Set again because the replacement has just written false; the false expected after
            // the block must come from the second player.
            factory.m_bKept = true;
        }  // destroyed with the front: gives it back too
        EXPECT_FALSE(factory.m_bKept);
    }
}

// With no player the front can only remember the registration, and the call returns false. The
// mode 3 start passes it by, the next start hands it over and forgets it, and a later start must
// not hand it over again.
TEST(PlayStreamImplAudio, ARegistrationBeforeTheFirstStartIsAppliedOnceWithTheStartsHandle) {
    CFakePlayerFactory factory;
    vidratest::CRecorder rec;
    CPlayStreamImpl front(&rec, true, &factory);
    int iUser = 0, iReserved = 0;
    vidratest::LogCapture log;
    Base::Error::SetLastError(kSentinel);
    // The tag 99 given here is not the one the player sees: on application the start's handle, 12,
    // takes its place. The false is no error, so the store keeps its value.
    EXPECT_FALSE(front.RegisterAudioDataVolumeCallBack(99, &AudioCallBack, &iUser, 3, &iReserved));
    EXPECT_EQ(kSentinel, Base::Error::GetLastError());

    // The in-process start leaves it remembered.
    ASSERT_TRUE(front.StartPlayStream(Param(3, 0, 0, 11)));
    EXPECT_TRUE(Held(factory)->Audio().empty());

    // Mode 0 replaces the in-process player, so Held names another player from here on.
    ASSERT_TRUE(front.StartPlayStream(Param(0, 0, 0, 12)));
    const std::vector<CFrontTestPlayer::AudioRegistration> audio = Held(factory)->Audio();
    ASSERT_EQ(1u, audio.size());
    EXPECT_EQ(12, audio[0].iTag);
    EXPECT_EQ(&AudioCallBack, audio[0].pCallBack);
    EXPECT_EQ(&iUser, audio[0].pUser);
    EXPECT_EQ(3ul, audio[0].ulMode);
    EXPECT_EQ(&iReserved, audio[0].pReserved);

    front.Stop();
    ASSERT_TRUE(front.StartPlayStream(Param(0, 0, 0, 13)));
    // Still one entry. A registration applied again at this start would add a second, with tag 13.
    EXPECT_EQ(1u, Held(factory)->Audio().size());
}

// A remembered registration needs a user value as well as a callback before a start applies it.
// The second start checks that Stop and a restart do not bring it through later.
TEST(PlayStreamImplAudio, ARegistrationWithANullUserValueIsNeverApplied) {
    CFakePlayerFactory factory;
    vidratest::CRecorder rec;
    CPlayStreamImpl front(&rec, true, &factory);
    front.RegisterAudioDataVolumeCallBack(0, &AudioCallBack, nullptr, 0, nullptr);
    ASSERT_TRUE(front.StartPlayStream(Param(0, 0, 0)));
    EXPECT_TRUE(Held(factory)->Audio().empty());
    front.Stop();
    ASSERT_TRUE(front.StartPlayStream(Param(0, 0, 0)));
    EXPECT_TRUE(Held(factory)->Audio().empty());
}

TEST(PlayStreamImplAudio, ARegistrationThePlayerRefusesIsDroppedWithAWarning) {
    // The player refuses: applied once, a warning, nothing left for the next start.
    class CRefusingFactory : public CFakePlayerFactory {
    public:
        // Goes through the base so that m_pLast is set, then makes the new player refuse before
        // the front has a chance to register with it. m_pLast may be dereferenced only after the
        // base has returned a player.
        CPlayStreamBase* Create(StreamPlayerKind eKind, CPlayStateCallBack* pCallBack, bool bDecode) override {
            CPlayStreamBase* p = CFakePlayerFactory::Create(eKind, pCallBack, bDecode);
            if (p != nullptr) m_pLast.load()->m_bAudioResult = false;
            return p;
        }
    } factory;
    vidratest::CRecorder rec;
    CPlayStreamImpl front(&rec, true, &factory);
    int iUser = 0;
    front.RegisterAudioDataVolumeCallBack(0, &AudioCallBack, &iUser, 2, nullptr);
    vidratest::LogCapture log;
    ASSERT_TRUE(front.StartPlayStream(Param(0, 0, 1, 5)));
    // The player notes a registration even when it refuses it, so this counts attempts.
    EXPECT_EQ(1u, Held(factory)->Audio().size());
    EXPECT_TRUE(log.Contains("RegisterAudioDataVolumeCallBack is failed. errcode=0x0e410004"));
    // The same kind again, so the same player: a registration kept for another try would raise the
    // count to 2.
    ASSERT_TRUE(front.StartPlayStream(Param(0, 0, 1, 5)));
    EXPECT_EQ(1u, Held(factory)->Audio().size());
}

// A front on the stand-in factory, for the suites whose every test starts
// from one; members go in reverse order, the front first.
class FrontOnFakeFactory : public ::testing::Test {
protected:
    CFakePlayerFactory m_factory;
    vidratest::CRecorder m_rec;
    CPlayStreamImpl m_front{&m_rec, true, &m_factory};
};
// The two empty classes give the sync and lock tests suite names of their own on one fixture.
class PlayStreamImplSync : public FrontOnFakeFactory {};
class PlayStreamImplLocks : public FrontOnFakeFactory {};

// The front keeps the group flag itself. An accepted AddToSyncGroup sets it; QuitSyncGroup, Stop
// and a new start clear it, whatever the player answers.
TEST_F(PlayStreamImplSync, TheSyncFlagFollowsThePlayerAndStop) {
    ASSERT_TRUE(m_front.StartPlayStream(Param(0, 0, 0)));
    CFrontTestPlayer* pPlayer = Held(m_factory);

    pPlayer->m_bSyncResult = false;
    EXPECT_FALSE(m_front.AddToSyncGroup(4));
    EXPECT_FALSE(m_front.IsInSyncGroup());
    pPlayer->m_bSyncResult = true;
    EXPECT_TRUE(m_front.AddToSyncGroup(4));
    EXPECT_TRUE(m_front.IsInSyncGroup());
    pPlayer->m_bSyncResult = false;
    EXPECT_TRUE(m_front.QuitSyncGroup());  // left whatever the player says
    EXPECT_FALSE(m_front.IsInSyncGroup());

    // Stop in a group quits it before stopping, and a failed quit is only a warning.
    pPlayer->m_bSyncResult = true;
    ASSERT_TRUE(m_front.AddToSyncGroup(5));
    pPlayer->m_bSyncResult = false;
    // The player's call list keeps growing, so its length before Stop marks where Stop's own calls
    // begin.
    const std::size_t uBefore = pPlayer->m_calls.Slots().size();
    vidratest::LogCapture log;
    m_front.Stop();
    std::vector<int> slots = pPlayer->m_calls.Slots();
    slots.erase(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(uBefore));
    // Slot 11 is the quit and slot 3 the stop. The order matters, and the refused quit must not
    // keep the stop from being called.
    EXPECT_EQ((std::vector<int>{11, 3}), slots);
    EXPECT_FALSE(m_front.IsInSyncGroup());
    EXPECT_TRUE(log.Contains("[iHandle=7] Failed to QuitSyncGroup!"));
    EXPECT_TRUE(m_front.IsEnable());  // stopped, still held

    // A start clears the flag too.
    pPlayer->m_bSyncResult = true;
    // The player is still held after Stop and accepts again, so the flag is set once more before
    // the start that has to clear it.
    ASSERT_TRUE(m_front.AddToSyncGroup(6));
    ASSERT_TRUE(m_front.StartPlayStream(Param(0, 0, 0)));
    EXPECT_FALSE(m_front.IsInSyncGroup());
}

TEST_F(PlayStreamImplSync, AfterStopTheLinesCarryNoTraceAndHandleMinusOne) {
    ASSERT_TRUE(m_front.StartPlayStream(Param(0, 0, 0, 31)));
    m_front.Stop();
    // Removes the player so that the next call writes the no-player line, which prints the
    // remembered handle.
    m_front.DelPlayStreamBase();
    vidratest::LogCapture log;
    m_front.Pause(true);
    ASSERT_EQ(1u, log.Lines().size());
    // The handle bracket follows the first one after a single space, so there is no trace text
    // between them. With the trace still held the line would read "] trace-31 [iHandle=31]".
    EXPECT_NE(std::string::npos, log.Lines()[0].text.find("] [iHandle=-1] play object is null"));
    EXPECT_EQ(std::string::npos, log.All().find("trace-31"));
}

// A start keeps forwarded calls out until its play has returned, but it must not keep input out.
// The second start is of the same kind, so it reuses the player; a replacement would have to wait
// for the inputs.
TEST_F(PlayStreamImplLocks, InputFlowsWhileAStartWaitsForItsReply) {
    ASSERT_TRUE(m_front.StartPlayStream(Param(0, 0, 0)));
    // Set after the first start, which would otherwise block here on the test's own thread.
    m_factory.m_bHoldPlay = true;
    std::future<bool> start = std::async(std::launch::async, [&] { return m_front.StartPlayStream(Param(0, 0, 0)); });
    ASSERT_TRUE(WaitFor([&] { return m_factory.m_bInPlay.load(); }));

    unsigned char aData[64] = {};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(INPUT_STREAM_ACCEPTED, m_front.InputStreamData(aData, sizeof(aData)));
    // 10 inputs of 64 bytes make 640, so each one reached the player while the start was still
    // waiting.
    EXPECT_EQ(640u, Held(m_factory)->m_uInputBytes.load());
    EXPECT_TRUE(m_front.IsEnable());  // no lock either

    // A forwarded call waits for the start.
    std::future<bool> pause = std::async(std::launch::async, [&] { return m_front.Pause(true); });
    EXPECT_EQ(std::future_status::timeout, pause.wait_for(std::chrono::milliseconds(50)));
    m_factory.m_bHoldPlay = false;
    EXPECT_TRUE(start.get());
    // Only the return matters: once the start is over, the waiting call gets through.
    pause.get();
}

// Three calls meet: an input inside the player, a deletion waiting for it, and a refusal that has
// to end the input. If RefusedInput waited for the input or queued behind the deletion, none of
// the three could finish.
TEST_F(PlayStreamImplLocks, RefusedInputReleasesABlockedInputAndDeletionWaitsForIt) {
    ASSERT_TRUE(m_front.StartPlayStream(Param(3, 0, 0)));
    CFrontTestPlayer* pPlayer = Held(m_factory);
    unsigned char aData[8] = {};
    std::future<InputStreamResult> input = InputHeldInPlayer(m_front, pPlayer, aData, sizeof(aData));
    ASSERT_TRUE(pPlayer->m_bInInput.load());

    std::future<void> del = std::async(std::launch::async, [&] { m_front.DelPlayStreamBase(); });
    EXPECT_EQ(std::future_status::timeout, del.wait_for(std::chrono::milliseconds(50)));
    EXPECT_FALSE(m_factory.WasDestroyed(pPlayer));

    m_front.RefusedInput(true);  // takes neither lock: reaches the blocked input
    // Refused, not accepted: the refusal ended the input, as the hold was never lifted.
    EXPECT_EQ(INPUT_STREAM_REFUSED, input.get());
    del.get();
    EXPECT_TRUE(m_factory.WasDestroyed(pPlayer));
}

// A deletion of the player waits for a RefusedInput that runs in it, so the
// player is never freed under it.
TEST_F(PlayStreamImplLocks, DeletionWaitsForARefusedInputInThePlayer) {
    ASSERT_TRUE(m_front.StartPlayStream(Param(3, 0, 0)));
    CFrontTestPlayer* pPlayer = Held(m_factory);
    m_factory.m_bHoldRefuse = true;
    std::future<void> refuse = std::async(std::launch::async, [&] { m_front.RefusedInput(true); });
    // The refusal must be inside the player before the deletion starts; if the deletion went
    // first, RefusedInput would find no player and the test would show nothing.
    ASSERT_TRUE(WaitFor([&] { return m_factory.m_bInRefuse.load(); }));
    std::future<void> del = std::async(std::launch::async, [&] { m_front.DelPlayStreamBase(); });
    EXPECT_EQ(std::future_status::timeout, del.wait_for(std::chrono::milliseconds(50)));
    EXPECT_FALSE(m_factory.WasDestroyed(pPlayer));
    m_factory.m_bHoldRefuse = false;
    refuse.get();
    del.get();
    EXPECT_TRUE(m_factory.WasDestroyed(pPlayer));
    // Kept in the factory and not in the player, so it can still be read after the deletion.
    EXPECT_FALSE(m_factory.m_bDestroyedInRefuse.load());
    m_front.RefusedInput(false);  // no player: the no-player line, nothing else
}

// Stop must not wait for a running input. The hold is lifted only after Stop returns, so a Stop
// that waited would block the test at that call.
TEST_F(PlayStreamImplLocks, StopReachesAPlayerWhoseInputRuns) {
    ASSERT_TRUE(m_front.StartPlayStream(Param(0, 0, 0)));
    CFrontTestPlayer* pPlayer = Held(m_factory);
    unsigned char aData[8] = {};
    std::future<InputStreamResult> input = InputHeldInPlayer(m_front, pPlayer, aData, sizeof(aData));
    ASSERT_TRUE(pPlayer->m_bInInput.load());
    m_front.Stop();
    const std::vector<int> slots = pPlayer->m_calls.Slots();
    // Looks for slot 3, the player's stop, anywhere in the list, since earlier calls may be
    // recorded as well.
    EXPECT_NE(slots.end(), std::find(slots.begin(), slots.end(), 3));
    pPlayer->m_bHoldInput = false;
    EXPECT_EQ(INPUT_STREAM_ACCEPTED, input.get());
}

}  // namespace
