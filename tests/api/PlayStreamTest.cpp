// The exported CPlayStream: the int-status results (never 0 for a failure),
// the Stop that a stopped library refuses, and the few methods that are more
// than a pass-through.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/Error.h"
#include "core/CallBackRecorder.h"
#include "fronts/FrontFakes.h"
#include "support/LogCapture.h"
#include "vidra/Vidra.h"

namespace {

using namespace VIDRA;

// One int-status method, wrapped so that the same call can be made on a failing, a playerless and
// a succeeding stream.
struct StatusRow {
    // Also compared with "Tptm_Interface" in the test to pick the row with the different log rule,
    // so the two spellings must stay equal.
    const char* szName;
    std::function<int(CPlayStream&)> call;
    const char* szOwnLine;  // the facade's own line on failure, or null
};

// Each lambda supplies its own arguments and output variables, so rows share no state and can be
// called repeatedly. A null last field means that no line of the method's own is checked.
std::vector<StatusRow> StatusRows() {
    return {
        {"SetSmallEagleEyeRotate",
         [](CPlayStream& s) {
             SRTRANSFERPARAM p;
             return s.SetSmallEagleEyeRotate(p);
         },
         nullptr},
        {"SetColorParam", [](CPlayStream& s) { COLOR_PARAM p; return s.SetColorParam(p); }, nullptr},
        {"SetShowPrivateDataOnCapture", [](CPlayStream& s) { return s.SetShowPrivateDataOnCapture(1, true); },
         "SetShowPrivateDataOnCapture error!"},
        {"SetRotate", [](CPlayStream& s) { return s.SetRotate(0, 90); }, "SetRotate error!"},
        {"SetIVSDataCallBack", [](CPlayStream& s) { return s.SetIVSDataCallBack("ivs.so", true); },
         "SetIVSDataCallBack error!"},
        {"SetStretchPlay", [](CPlayStream& s) { int i = 0; return s.SetStretchPlay(1, 2, i); }, nullptr},
        {"Tptm_Interface", [](CPlayStream& s) { std::string o; int i = 0; return s.Tptm_Interface("{}", 2, o, i); },
         "Tptm_Interface error!"},
    };
}

PlayStreamParam LiveParam() {
    PlayStreamParam param;
    param.stLogInfo.iHandle = 3;
    return param;
}

// Each row runs through three blocks with a new stream in each: a started player that fails, first
// without and then with a stored code, then no player at all, then a player that succeeds.
TEST(PlayStreamFacade, AnIntStatusIsZeroTheStoredCodeOrPlayOperationFailed) {
    vidratest::CRecorder rec;
    for (const StatusRow& row : StatusRows()) {
        SCOPED_TRACE(row.szName);
        {
            // The player fails without leaving a code: never 0.
            vidratest::CFakePlayerFactory factory;
            // Declared after the factory it points to and before the stream, so destruction runs
            // stream, installation, factory.
            vidratest::ScopedFactory installed(&factory);
            CPlayStream stream(&rec, true);
            ASSERT_TRUE(stream.StartPlayStream(LiveParam()));
            // Clears what an earlier row or the start may have stored; otherwise the call would
            // return that code instead of kPlayOperationFailed.
            Base::Error::SetLastError(0);
            vidratest::LogCapture log;
            EXPECT_EQ(kPlayOperationFailed, row.call(stream));
            EXPECT_TRUE(log.Contains("[iSecondCode=0] GetLastError is called."));
            // Tptm_Interface writes its warning only for a stored code.
            if (row.szOwnLine != nullptr && std::string(row.szName) == "Tptm_Interface") {
                EXPECT_FALSE(log.Contains(row.szOwnLine));
            } else if (row.szOwnLine != nullptr) {
                EXPECT_TRUE(log.Contains(row.szOwnLine));
            }

            // The player fails and leaves its code: that code.
            Base::Error::SetLastError(0x0E410017);
            // Drops the lines of the first call, so the checks below can only be met by the second
            // one.
            log.Clear();
            EXPECT_EQ(0x0E410017, row.call(stream));
            if (row.szOwnLine != nullptr) {
                EXPECT_TRUE(log.Contains(row.szOwnLine));
                // The stored code is written after the line in lower-case hex with eight digits:
                // 0x0E410017 appears as errcode=0x0e410017.
                EXPECT_TRUE(log.Contains(std::string(row.szOwnLine) + " errcode=0x0e410017"));
            }
        }
        {
            // No player: the front's code.
            CPlayStream stream(&rec, true);
            // The block above left 0x0E410017 stored. With zero here, the 0x0E410002 below can't
            // be a leftover.
            Base::Error::SetLastError(0);
            EXPECT_EQ(0x0E410002, row.call(stream));
        }
        {
            // Success: 0, and no line of the facade.
            class CMarked : public vidratest::CFakePlayerFactory {
            public:
                // Replaces the failing player with one whose methods succeed, which is what the
                // zero status needs.
                CPlayStreamBase* Create(StreamPlayerKind, CPlayStateCallBack* pCallBack, bool) override {
                    return new vidratest::CMarkedPlayStream(pCallBack);
                }
            } marked;
            vidratest::ScopedFactory installed(&marked);
            CPlayStream stream(&rec, true);
            ASSERT_TRUE(stream.StartPlayStream(LiveParam()));
            vidratest::LogCapture log;
            EXPECT_EQ(0, row.call(stream));
            EXPECT_FALSE(log.Contains("GetLastError is called."));
        }
    }
}

// The same stream is stopped twice, first with the library stopped and then after VidraInit, so
// the library's state is the only difference between the refused and the accepted call.
TEST(PlayStreamFacade, StopIsRefusedWhileTheLibraryIsStopped) {
    vidratest::CRecorder rec;
    vidratest::CFakePlayerFactory factory;
    vidratest::ScopedFactory installed(&factory);
    CPlayStream stream(&rec, true);
    ASSERT_TRUE(stream.StartPlayStream(LiveParam()));
    // Kept as a raw pointer and read after both stops, so the player has to outlive Stop.
    vidratest::CFrontTestPlayer* pPlayer = factory.m_pLast.load();
    {
        vidratest::LogCapture log;
        stream.Stop();
        EXPECT_TRUE(log.Contains("Stop fail. Vidra Already Uninit!"));
        // The refusal comes before the player is reached: its call record stays empty.
        EXPECT_TRUE(pPlayer->m_calls.Slots().empty());
    }
    ASSERT_TRUE(VidraInit(VERSION_2));  // starts no decode process
    stream.Stop();
    VidraUninit();
    // Exactly one entry, slot 3, from the second Stop; the refused one added nothing later either.
    EXPECT_EQ(std::vector<int>{3}, pPlayer->m_calls.Slots());
}

TEST(PlayStreamFacade, TheMethodsThatAreMoreThanAPassThrough) {
    vidratest::CRecorder rec;
    vidratest::CFakePlayerFactory factory;
    vidratest::ScopedFactory installed(&factory);

    // The general interface: 0 or -1, never another value.
    EXPECT_EQ(0, CPlayStream::stGeneralInterface(1, 0, 0));
    // The first call relies on the factory's default result being success; switching it to false
    // turns the same arguments into -1.
    factory.m_bGeneralResult = false;
    EXPECT_EQ(-1, CPlayStream::stGeneralInterface(1, 0, 0));

    // DecodeFrameI is SetDecodeFrameType(1).
    class CFrameTypePlayer : public vidratest::CMarkedPlayStream {
    public:
        using CMarkedPlayStream::CMarkedPlayStream;
        // Succeeds for 1 alone, so the true result of DecodeFrameI already depends on the argument
        // it passes on.
        bool SetDecodeFrameType(int iType) override {
            m_iType = iType;
            return iType == 1;
        }
        // Starts at a value other than 1, so a call that never arrives can't look like the right
        // one.
        int m_iType = -1;
    };
    class CFactory : public vidratest::CFakePlayerFactory {
    public:
        CPlayStreamBase* Create(StreamPlayerKind, CPlayStateCallBack* pCallBack, bool) override {
            m_pPlayer = new CFrameTypePlayer(pCallBack);
            return m_pPlayer;
        }
        // Keeps the derived type, so the test can read m_iType and the call record without a cast.
        // It is set once StartPlayStream has created the player.
        CFrameTypePlayer* m_pPlayer = nullptr;
    } frameFactory;
    // Installed while the first factory's installation is still in scope; it has to be in place
    // before the stream starts.
    vidratest::ScopedFactory frameInstalled(&frameFactory);
    CPlayStream stream(&rec, true);
    ASSERT_TRUE(stream.StartPlayStream(LiveParam()));
    EXPECT_TRUE(stream.DecodeFrameI());
    EXPECT_EQ(1, frameFactory.m_pPlayer->m_iType);

    // The picture-render and smart-analysis methods reach their own slots.
    std::vector<int> slots;
    // The braced list compiles only while the four methods share one signature, since its element
    // type is deduced from all of them.
    for (auto call : {&CPlayStream::OpenPictureRender, &CPlayStream::ClosePictureRender,
                      &CPlayStream::OpenSmartAnalyze, &CPlayStream::CloseSmartAnalyze}) {
        EXPECT_TRUE((stream.*call)());
        // Takes the newest entry right after each call, which ties the slot to the method just
        // called: OpenPictureRender gives 60, and CloseSmartAnalyze, called last, gives 59.
        slots.push_back(frameFactory.m_pPlayer->m_calls.Slots().back());
    }
    EXPECT_EQ((std::vector<int>{60, 61, 58, 59}), slots);

    // The last snapshot's record comes back by value.
    frameFactory.m_pPlayer->GetLastSnapshotFileInfo().picture_name = "a.jpg";
    // Reading through a const reference also holds the method to being callable on a const stream.
    const CPlayStream& constStream = stream;
    EXPECT_EQ("a.jpg", constStream.GetLastSnapshotFileInfo().picture_name);
}

// No factory is installed and nothing is started, so these values come from the stream object
// without a player behind it.
TEST(PlayStreamFacade, BeforeAnyStartTheResultsAreTheFrontsNoPlayerValues) {
    vidratest::CRecorder rec;
    CPlayStream stream(&rec, true);
    COLOR_PARAM color;
    EXPECT_EQ(0x0E410002, stream.SetColorParam(color));
    EXPECT_EQ(INPUT_STREAM_FAILED, stream.InputStreamData(nullptr, 0));
    const PictureFileInfo info = stream.GetLastSnapshotFileInfo();
    EXPECT_TRUE(info.picture_name.empty() && info.picture_path.empty());
    // An empty record has time -1 but size 0, so the two fields mark "no snapshot" differently.
    EXPECT_EQ(-1, info.picture_occur_time);
    EXPECT_EQ(0u, info.picture_size);
    // Seeded with a code other than the expected 0x0E410002, which shows that GetPlaySpeed returns
    // its own value and not the stored one.
    Base::Error::SetLastError(0x0E410005);
    EXPECT_EQ(0x0E410002, stream.GetPlaySpeed());
    EXPECT_EQ(0x0E410005, stream.GetLastError());  // GetPlaySpeed stores nothing
    EXPECT_FALSE(stream.IsEnable());
}

}  // namespace
