// CPlayORVLocalFile's snapshots on the stand-in player library: picture
// paths, the roads of one picture now (Direct3D, crop, small eagle eye), the
// next displayed frames, the timed series and its stop, and the wait for the
// next frame of SnapshotByCBFunc. Every picture written is decoded.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "localfile/PlayingFixture.h"
#include "vidra/ResultCodes.h"

namespace {

using namespace vidratest;
using VIDRA::CPlayORVLocalFile;
using VIDRA::SnapshotParam;
using VIDRA::SnapshotType;
using Clock = std::chrono::steady_clock;

// The code these tests expect when a library call is scripted to fail with player error 5: the
// library's own number is added to the player error base.
constexpr std::uint32_t kPlayerError5 = VIDRA::kPlayerErrorBase + 5;

// Gives a test a picture folder of its own and helpers that build requests, list the folder and
// derive numbered names. The folder is not made here: asking the player for a picture path makes
// it, and tests that bypass that call make it themselves. File counts in the tests rely on the
// folder starting empty.
class OrvLocalFileSnapshotTest : public PlayingFixture {
protected:
    void SetUp() override {
        PlayingFixture::SetUp();
        // Process id plus test name keeps test processes running side by side out of one another's
        // folders, which the exact file counts need.
        m_strFolder = ::testing::TempDir() + "/vidra_snap_" + std::to_string(getpid()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override {
        // The files go first because rmdir removes nothing but an empty directory. FolderFiles has
        // closed the directory and returned a copy of the names before the first removal.
        for (const std::string& strName : FolderFiles()) std::remove((m_strFolder + "/" + strName).c_str());
        ::rmdir(m_strFolder.c_str());
        PlayingFixture::TearDown();
    }
    // A request that is valid as it stands. The mode picks the road: 0 takes one picture now, 1 a
    // timed series, 2 the next displayed frames, and 3 names a picture without taking it.
    SnapshotParam Param(SnapshotType eType = VIDRA::SNAPSHOT_JPEG, int iMode = 0) const {
        SnapshotParam stParam;
        stParam.system_config_save_path = m_strFolder;
        stParam.camera_name = "cam";
        stParam.picture_type = eType;
        stParam.snap_mode.enumSnapMode = iMode;
        return stParam;
    }
    // Names without their folder, in no particular order. A folder that cannot be opened, such as
    // one not made yet, gives an empty list, so "no files" also holds before the first picture.
    std::vector<std::string> FolderFiles() const {
        std::vector<std::string> vec;
        DIR* pDir = ::opendir(m_strFolder.c_str());
        if (pDir == nullptr) return vec;
        while (dirent* pEntry = ::readdir(pDir)) {
            const std::string strName = pEntry->d_name;
            if (strName != "." && strName != "..") vec.push_back(strName);
        }
        ::closedir(pDir);
        return vec;
    }
    // The path a one-picture call of the player would take now.
    std::string PathFor(CPlayORVLocalFile& player, SnapshotType eType) {
        std::string strPath, strName;
        // Besides giving the path, this call makes the folder, which SnapOnce needs to be there.
        // EXPECT is used because the ASSERT macros cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(player.GetSnapshotFilePathAndName(strPath, strName, Param(eType)));
        return strPath;
    }
    // Puts the number before the extension, as a series does: "/f/cam_17.jpg" with 3 becomes
    // "/f/cam_17_3.jpg". The path must contain a dot, since otherwise the second substr throws.
    static std::string Numbered(const std::string& strPath, int n) {
        const std::size_t uDot = strPath.rfind('.');
        return strPath.substr(0, uDot) + "_" + std::to_string(n) + strPath.substr(uDot);
    }

    // Has no trailing separator; the tests add one where they build a path by hand.
    std::string m_strFolder;
};

TEST_F(OrvLocalFileSnapshotTest, PictureNamesFromTheRequest) {
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    struct Case {
        const char* szSuffix;  // appended to the folder
        const char* szGroup;
        const char* szCamera;
        const char* szCustom;
        int iType;
        const char* szPrefix;  // the name before the time digits; null: refused
        const char* szExt;
    };
    // Group and camera are joined by underscores and an empty one drops out with its underscore. A
    // slash or backslash already ending the folder is kept and not doubled. Types 0 and 2 end in
    // .jpg, 1 and 3 in .bmp, and 4 is refused.
    const Case cases[] = {
        {"", "g1", "cam2", "", 1, "/g1_cam2_", ".bmp"},
        {"/", "g1", "", "", 0, "/g1_", ".jpg"},
        {"\\", "", "cam2", "", 2, "\\cam2_", ".jpg"},
        {"", "", "", "", 3, "/", ".bmp"},
        {"", "g1", "cam2", "mine", 0, "/mine_", ".jpg"},          // a custom name wins
        {"", "../up", "a\\b:c", "", 0, "/.._up_a_b_c_", ".jpg"},  // separators stay inside the folder
        {"", "g1", "", "", 4, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SnapshotParam stParam;
        stParam.system_config_save_path = m_strFolder + c.szSuffix;
        stParam.group_name = c.szGroup;
        stParam.camera_name = c.szCamera;
        stParam.custom_filename = c.szCustom;
        stParam.picture_type = static_cast<SnapshotType>(c.iType);
        std::string strPath, strName;
        // Cleared so that the code checked for the refused case comes from this call.
        Base::Error::SetLastError(0);
        const bool bOk = pPlayer->GetSnapshotFilePathAndName(strPath, strName, stParam);
        if (c.szPrefix == nullptr) {
            EXPECT_FALSE(bOk) << c.iType;
            EXPECT_EQ(VIDRA::kInvalidParam, Base::Error::GetLastError());
            continue;
        }
        ASSERT_TRUE(bOk) << c.szPrefix;
        const std::string strPrefix = m_strFolder + c.szPrefix;
        // Asserted, not just expected: the length arithmetic below is unsigned and would wrap on a
        // path shorter than its prefix.
        ASSERT_EQ(0u, strPath.find(strPrefix)) << strPath;
        // What remains after cutting the prefix and the four characters of the extension. A
        // millisecond count since the epoch has 13 digits from 2001 until 2286.
        const std::string strTime = strPath.substr(strPrefix.size(), strPath.size() - strPrefix.size() - 4);
        EXPECT_EQ(13u, strTime.size()) << "milliseconds since the epoch: " << strPath;
        EXPECT_EQ(std::string::npos, strTime.find_first_not_of("0123456789")) << strPath;
        EXPECT_EQ(c.szExt, strPath.substr(strPath.size() - 4));
        // The name handed back is the tail of the path, not a separately built string.
        EXPECT_EQ(strPath.substr(strPath.size() - strName.size()), strName);
        struct stat st {};
        EXPECT_EQ(0, ::stat(m_strFolder.c_str(), &st)) << "the folder is made";
    }
    // A request left at its defaults is refused with the same code as an unknown picture type.
    SnapshotParam stEmpty;
    std::string strPath, strName;
    EXPECT_FALSE(pPlayer->GetSnapshotFilePathAndName(strPath, strName, stEmpty));
    EXPECT_EQ(VIDRA::kInvalidParam, Base::Error::GetLastError());
}

TEST_F(OrvLocalFileSnapshotTest, PathOf256CharactersIsTheLongestAccepted) {
    CRecorder recorder;
    auto pPlayer = MakePlayer(&recorder);
    // folder + "/" + custom + "_" + 13 digits + ".jpg"
    const std::size_t uFixed = m_strFolder.size() + 1 + 1 + 13 + 4;
    // Keeps the unsigned subtraction below from wrapping and leaves at least 7 characters for the
    // custom name.
    ASSERT_LT(uFixed, 250u);
    for (std::size_t uLength : {256u, 257u}) {
        SnapshotParam stParam = Param();
        // Fills the path up to the wanted length. With a folder of 60 characters the fixed part is
        // 79, so 177 letters give exactly 256 and 178 give 257.
        stParam.custom_filename = std::string(uLength - uFixed, 'n');
        std::string strPath, strName;
        const bool bOk = pPlayer->GetSnapshotFilePathAndName(strPath, strName, stParam);
        EXPECT_EQ(uLength == 256u, bOk) << uLength;
        if (bOk) {
            EXPECT_EQ(256u, strPath.size());
        } else {
            EXPECT_EQ(VIDRA::kPicturePathTooLong, Base::Error::GetLastError());
        }
    }
    // The same limit met through Snapshot on a playing file: the refusal comes before the library
    // is asked for a picture, and no last path is recorded.
    CRecorder playingRecorder;
    auto pPlaying = Playing(&playingRecorder);
    SnapshotParam stLong = Param();
    stLong.custom_filename = std::string(257 - uFixed, 'n');
    EXPECT_FALSE(pPlaying->Snapshot(stLong));
    EXPECT_EQ(VIDRA::kPicturePathTooLong, Base::Error::GetLastError());
    EXPECT_TRUE(Calls("Vornex_GetJPEG").empty()) << "nothing captured";
    EXPECT_TRUE(pPlaying->GetLastSnapshotPath().empty());
}

TEST_F(OrvLocalFileSnapshotTest, OnePictureNowIsWrittenReportedAndNeverOverwritten) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);
    // An idle player refuses the picture even though another player is playing: the state belongs
    // to the player object.
    EXPECT_FALSE(MakePlayer(&recorder)->Snapshot(Param()));
    EXPECT_EQ(VIDRA::kNotPlaying, Base::Error::GetLastError());

    ASSERT_TRUE(pPlayer->Snapshot(Param(VIDRA::SNAPSHOT_BMP)));
    const std::string strFirst = pPlayer->GetLastSnapshotPath();
    EXPECT_EQ(160, DecodePicture(strFirst).iWidth);
    // The message may arrive after Snapshot has returned, so it is waited for before element 0 is
    // read.
    ASSERT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_SNAPSHOT_TAKEN));
    EXPECT_EQ(0, StatesOf(recorder, VIDRA::FILE_STATE_SNAPSHOT_TAKEN)[0].iErrCode);
    EXPECT_EQ(strFirst, StatesOf(recorder, VIDRA::FILE_STATE_SNAPSHOT_TAKEN)[0].strPicPath);

    // Two pictures for one name: the second takes a name of its own.
    std::string strSame = Numbered(strFirst, 9);
    // The path argument goes in as a wish and comes out as the name really used, which is why both
    // calls start from the same text in separate strings.
    ASSERT_TRUE(pPlayer->SnapOnce(false, false, -1, VIDRA::SnapshotRegion(), VIDRA::SNAPSHOT_JPEG, strSame));
    std::string strAgain = Numbered(strFirst, 9);
    ASSERT_TRUE(pPlayer->SnapOnce(false, false, -1, VIDRA::SnapshotRegion(), VIDRA::SNAPSHOT_JPEG, strAgain));
    EXPECT_NE(strSame, strAgain);
    EXPECT_EQ(160, DecodePicture(strSame).iWidth);
    EXPECT_EQ(160, DecodePicture(strAgain).iWidth);
    // The first BMP and the two JPEGs. A lower count would mean that one picture replaced another.
    EXPECT_EQ(3u, FolderFiles().size());

    // Mode 3 names the picture and takes none.
    const std::size_t uCaptures = Calls("Vornex_GetJPEG").size();
    // The log still holds the captures made above, so the count is compared before and after. The
    // call succeeds and sets the last path, yet the library is not asked for a picture.
    ASSERT_TRUE(pPlayer->Snapshot(Param(VIDRA::SNAPSHOT_JPEG, 3)));
    EXPECT_FALSE(pPlayer->GetLastSnapshotPath().empty());
    EXPECT_EQ(uCaptures, Calls("Vornex_GetJPEG").size());
}

TEST_F(OrvLocalFileSnapshotTest, CropRegionsWithTheirRoundingAndEdgeFixes) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);  // 160 x 120
    struct Case {
        VIDRA::SnapshotRegion region;
        bool bCrop;
        PictureSize size;
    };
    // Edges are fractions of the picture, scaled to pixels with a half added and then cut to whole
    // numbers. 0.1 to 0.3 of 160 gives 16.5 and 48.5, so 16 to 48, 32 wide. The full region is
    // pulled in to 1 to 159 and 1 to 119, hence 158 x 118. From 0.5 to 0.505 is 0.8 pixel, too
    // narrow, so the whole picture is taken.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f, 0.0f}, false, {160, 120}},        // all 0: the whole picture
        {{0.6f, 0.0f, 0.4f, 1.0f}, false, {160, 120}},        // reversed
        {{0.0f, 0.6f, 1.0f, 0.4f}, false, {160, 120}},        // reversed top to bottom only
        {{0.5f, 0.5f, 0.505f, 1.0f}, false, {160, 120}},      // under one pixel wide
        {{0.0f, 0.0f, 1.0f, 1.0f}, true, {158, 118}},         // edges kept one pixel inside
        {{0.25f, 0.25f, 0.75f, 0.75f}, true, {80, 60}},       // 40.5 .. 120.5 wide, 30.5 .. 90.5 high
        {{0.1f, 0.2f, 0.3f, 0.4f}, true, {32, 24}},           // 16.5 .. 48.5, 24.5 .. 48.5
    };
    for (const Case& c : cases) {
        // Without this the counts below would include the captures of the earlier cases.
        m_api.KavloTest_ClearLog();
        std::string strPath = PathFor(*pPlayer, VIDRA::SNAPSHOT_JPEG);
        ASSERT_TRUE(pPlayer->SnapOnce(false, false, -1, c.region, VIDRA::SNAPSHOT_JPEG, strPath));
        // The size alone does not tell which library call was used, so the log must show one call
        // on the expected road and none on the other.
        EXPECT_EQ(c.bCrop ? 1u : 0u, Calls("Vornex_GetCropJPEG").size()) << c.region.right;
        EXPECT_EQ(c.bCrop ? 0u : 1u, Calls("Vornex_GetJPEG").size()) << c.region.right;
        const PictureSize size = DecodePicture(strPath);
        EXPECT_EQ(c.size.iWidth, size.iWidth) << c.region.left << " " << c.region.right;
        EXPECT_EQ(c.size.iHeight, size.iHeight) << c.region.top << " " << c.region.bottom;
    }
    std::string strBmp = PathFor(*pPlayer, VIDRA::SNAPSHOT_BMP);
    // The left edge moves from 0 to pixel 1 and the right one is cut from 80.5 to 80, which leaves
    // 79 columns. A BMP follows the same edge rules as a JPEG.
    ASSERT_TRUE(pPlayer->SnapOnce(false, false, -1, {0.0f, 0.0f, 0.5f, 0.5f}, VIDRA::SNAPSHOT_BMP, strBmp));
    EXPECT_EQ(79, DecodePicture(strBmp).iWidth);
}

TEST_F(OrvLocalFileSnapshotTest, FailedDirect3DCaptureFailsOnceAndTheOrdinaryRoadFollows) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);
    pPlayer->m_bDisplayModeSet = true;  // as a start in the Direct3D mode leaves it
    // The script covers a single capture; the one near the end of this test works again.
    m_api.KavloTest_ScriptResult("Vornex_GetD3DCapture", Port(*pPlayer), 1, 0, 5);
    std::string strPath = PathFor(*pPlayer, VIDRA::SNAPSHOT_D3D_JPEG);
    EXPECT_FALSE(pPlayer->SnapOnce(false, false, -1, {}, VIDRA::SNAPSHOT_D3D_JPEG, strPath));
    EXPECT_EQ(kPlayerError5, Base::Error::GetLastError());
    EXPECT_FALSE(FileExists(strPath));
    // The failed capture switches the Direct3D road off. The next request of the same type
    // therefore goes through the ordinary JPEG call, and the Direct3D count below stays at 1.
    EXPECT_FALSE(pPlayer->m_bDisplayModeSet.load());
    ASSERT_TRUE(pPlayer->SnapOnce(false, false, -1, {}, VIDRA::SNAPSHOT_D3D_JPEG, strPath));
    EXPECT_EQ(1u, Calls("Vornex_GetD3DCapture").size());
    EXPECT_EQ(1u, Calls("Vornex_GetJPEG").size());
    EXPECT_EQ(120, DecodePicture(strPath).iHeight);

    // A capture that works writes what the Direct3D road gave.
    pPlayer->m_bDisplayModeSet = true;
    std::string strBmp = PathFor(*pPlayer, VIDRA::SNAPSHOT_D3D_BMP);
    ASSERT_TRUE(pPlayer->SnapOnce(false, false, -1, {}, VIDRA::SNAPSHOT_D3D_BMP, strBmp));
    EXPECT_EQ(2u, Calls("Vornex_GetD3DCapture").size());
    // Index 1 is the second capture, the first being the failed one. A find result of 0 means that
    // the logged arguments begin with the format.
    EXPECT_EQ(0u, ArgsOf("Vornex_GetD3DCapture")[1].find("1,")) << "format 1 for a BMP";
    EXPECT_EQ(160, DecodePicture(strBmp).iWidth);
}

TEST_F(OrvLocalFileSnapshotTest, SmallEagleCaptureIsRenamedIntoPlaceWithoutAMessage) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);
    SnapshotParam stParam = Param();
    stParam.smalleagleeye_ability = true;
    stParam.region = {0.25f, 0.25f, 0.75f, 0.75f};  // not used on this road
    ASSERT_TRUE(pPlayer->Snapshot(stParam));
    const std::string strEagle = pPlayer->GetLastSnapshotPath();
    // The full 160 columns show that the region was passed over: cropped to it, the picture would
    // be 80 wide.
    EXPECT_EQ(160, DecodePicture(strEagle).iWidth);
    ASSERT_EQ(1u, Calls("Vornex_SR_Capture").size());
    EXPECT_EQ(std::string::npos, ArgsOf("Vornex_SR_Capture")[0].find("C:/Users")) << "a temporary file of its own";
    EXPECT_EQ(1u, FolderFiles().size()) << "no temporary file stays";

    // A failed capture leaves nothing; a folder that cannot take the
    // temporary file fails with the mapped error.
    m_api.KavloTest_ScriptResult("Vornex_SR_Capture", Port(*pPlayer), 1, 0, 5);
    // Still one file afterwards, the picture from before: the failed capture leaves neither a
    // temporary file nor a picture.
    EXPECT_FALSE(pPlayer->Snapshot(stParam));
    EXPECT_EQ(kPlayerError5, Base::Error::GetLastError());
    EXPECT_EQ(1u, FolderFiles().size());
    std::string strMissing = m_strFolder + "/no/such/folder/x.jpg";
    // SnapOnce makes no folders for the path it is given. The system's error number is added to
    // the file error base, here ENOENT.
    EXPECT_FALSE(pPlayer->SnapOnce(true, false, -1, {}, VIDRA::SNAPSHOT_JPEG, strMissing));
    EXPECT_EQ(VIDRA::kFileErrorBase + ENOENT, Base::Error::GetLastError());

    // The fisheye road alike, on a sub-port of the player.
    UINT nSubPort = 0;
    // The sub-port is taken straight from the library, because the fisheye road needs an existing
    // one to capture from.
    ASSERT_TRUE(Orv_Vornex_FEC_GetPort.load()(Port(*pPlayer), &nSubPort, 0, 0));
    stParam.smalleagleeye_ability = false;
    stParam.fisheye_ability = true;
    stParam.fisheye_subport = static_cast<std::int32_t>(nSubPort);
    ASSERT_TRUE(pPlayer->Snapshot(stParam));
    EXPECT_EQ(160, DecodePicture(pPlayer->GetLastSnapshotPath()).iWidth);
    EXPECT_EQ(2u, FolderFiles().size());

    // Then an ordinary picture: its message is the only one.
    ASSERT_TRUE(pPlayer->Snapshot(Param()));
    ASSERT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_SNAPSHOT_TAKEN));
    // Had the eagle eye or fisheye picture been reported, there would be a second message. The 100
    // ms leave time for a late one, and the path check below shows that the single message belongs
    // to the last picture.
    EXPECT_TRUE(StaysFalse([&] { return StatesOf(recorder, VIDRA::FILE_STATE_SNAPSHOT_TAKEN).size() > 1; },
                            std::chrono::milliseconds(100)));
    EXPECT_EQ(pPlayer->GetLastSnapshotPath(), StatesOf(recorder, VIDRA::FILE_STATE_SNAPSHOT_TAKEN)[0].strPicPath);
}

TEST_F(OrvLocalFileSnapshotTest, AFailedWriteLeavesNoFile) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);
    // Asked for before the limit is set, so that the folder is already there and the write is the
    // step that fails.
    std::string strPath = PathFor(*pPlayer, VIDRA::SNAPSHOT_BMP);
    // The file may grow to 1000 bytes only: the BMP (57654 bytes) cannot be written whole.
    struct sigaction stIgnore {}, stOld {};
    // By default SIGXFSZ ends the process when a write passes the file size limit. Ignored, it
    // lets the write fail with EFBIG, which the player can then report.
    stIgnore.sa_handler = SIG_IGN;
    ASSERT_EQ(0, ::sigaction(SIGXFSZ, &stIgnore, &stOld));
    rlimit stLimit{}, stOldLimit{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &stOldLimit));
    stLimit.rlim_cur = 1000;
    // The hard limit stays as it was, since an unprivileged process could not raise it again when
    // the old limits are restored.
    stLimit.rlim_max = stOldLimit.rlim_max;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &stLimit));
    // Result and error are kept in locals and checked after the limits are back, so that a failure
    // report is not itself cut by the limit and no later call changes the code. The 57654 bytes
    // are 160 x 120 x 3 plus 54 of headers.
    const bool bOk = pPlayer->SnapOnce(false, false, -1, {}, VIDRA::SNAPSHOT_BMP, strPath);
    const std::uint32_t uCode = Base::Error::GetLastError();
    ::setrlimit(RLIMIT_FSIZE, &stOldLimit);
    ::sigaction(SIGXFSZ, &stOld, nullptr);
    EXPECT_FALSE(bOk);
    EXPECT_EQ(VIDRA::kFileErrorOther, uCode);  // EFBIG is beyond the mapped numbers
    EXPECT_FALSE(FileExists(strPath));
    EXPECT_TRUE(FolderFiles().empty());
}

TEST_F(OrvLocalFileSnapshotTest, NextFramesArePicturesOneToNThenTheFrameAfterDisarms) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);
    // A stale error is left in place on purpose: the messages of the successful pictures must
    // carry 0 and not this code.
    Base::Error::SetLastError(VIDRA::kNotSupported);
    SnapshotParam stParam = Param(VIDRA::SNAPSHOT_JPEG, 2);
    stParam.snap_mode.iSnapTimes = 3;
    // Returns once the request is armed; pictures are taken as frames are shown. The path recorded
    // now is the base of the numbered names and is not written itself.
    ASSERT_TRUE(pPlayer->Snapshot(stParam));
    const std::string strBase = pPlayer->GetLastSnapshotPath();
    // A later request names its own pictures only.
    ASSERT_TRUE(pPlayer->Snapshot(Param(VIDRA::SNAPSHOT_BMP, 3)));
    // Frames 1 to 3 become pictures and the fourth ends the request. The fifth shows that nothing
    // is taken after that.
    ASSERT_TRUE(Deliver(*pPlayer, 5));
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(160, DecodePicture(Numbered(strBase, n)).iWidth) << n;
    EXPECT_FALSE(FileExists(Numbered(strBase, 4)));
    EXPECT_EQ(3u, FolderFiles().size());
    EXPECT_EQ(3u, Calls("Vornex_ConvertToJpegFile").size());
    ASSERT_TRUE(WaitState(recorder, kOnFilePlayState, VIDRA::FILE_STATE_SNAPSHOT_TAKEN));
    for (const Delivery& d : StatesOf(recorder, VIDRA::FILE_STATE_SNAPSHOT_TAKEN)) {
        EXPECT_EQ(0, d.iErrCode) << "a success reports no error";
        // Cuts the four characters of ".jpg" and expects the underscore of a numbered name. The
        // BMP request made in between has not renamed the running series.
        EXPECT_EQ(0u, d.strPicPath.find(strBase.substr(0, strBase.size() - 4) + "_"));
    }

    stParam.fisheye_ability = true;
    // The next-frames mode is not available together with the fisheye road.
    EXPECT_FALSE(pPlayer->Snapshot(stParam));
    EXPECT_EQ(VIDRA::kNotSupported, Base::Error::GetLastError());
}

TEST_F(OrvLocalFileSnapshotTest, TimedSeriesNumbersItsPictures) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);
    SnapshotParam stParam = Param(VIDRA::SNAPSHOT_BMP, 1);
    stParam.snap_mode.iSnapTimes = 3;
    stParam.snap_mode.iSpan = 5;  // raised to 20
    ASSERT_TRUE(pPlayer->Snapshot(stParam));
    const std::string strBase = pPlayer->GetLastSnapshotPath();
    // A file is there before it is written whole: wait for three whole pictures.
    ASSERT_TRUE(WaitFor([&] {
        if (FolderFiles().size() != 3) return false;
        for (int n = 1; n <= 3; ++n)
            if (DecodePicture(Numbered(strBase, n)).iHeight != 120) return false;
        return true;
    }));
    // A failed picture of a series is reported with its error.
    m_api.KavloTest_ScriptResult("Vornex_GetBMP", Port(*pPlayer), 1, 0, 5);
    stParam.snap_mode.iSnapTimes = 1;
    ASSERT_TRUE(pPlayer->Snapshot(stParam));
    // The messages of the three good pictures are in the list too, so the failed one is looked for
    // by its code instead of by position. The cast is needed because the message holds the code as
    // a signed number.
    ASSERT_TRUE(WaitFor([&] {
        for (const Delivery& d : StatesOf(recorder, VIDRA::FILE_STATE_SNAPSHOT_TAKEN))
            if (d.iErrCode == static_cast<std::int32_t>(kPlayerError5)) return true;
        return false;
    }));
}

TEST_F(OrvLocalFileSnapshotTest, StopAndDestructionEndALongSeriesAtOnce) {
    for (bool bDestroy : {false, true}) {
        CRecorder recorder;
        auto pPlayer = Playing(&recorder);
        SnapshotParam stParam = Param(VIDRA::SNAPSHOT_JPEG, 1);
        stParam.snap_mode.iSnapTimes = 100;
        // A minute between 100 pictures: left alone, the series would go on for 99 minutes.
        stParam.snap_mode.iSpan = 60000;
        ASSERT_TRUE(pPlayer->Snapshot(stParam));
        // The first picture comes without waiting for the span. Once it is there the series has
        // its long pause ahead, and that pause is what the stop must cut short.
        ASSERT_TRUE(WaitFor([&] { return FolderFiles().size() == 1; }));
        const auto tStart = Clock::now();
        if (bDestroy) {
            pPlayer.reset();
        } else {
            pPlayer->StopPlay();
        }
        // The 5 seconds are far below the 60 of the span, so the test passes only if the pause is
        // broken off and not waited out.
        EXPECT_LT(Clock::now() - tStart, std::chrono::seconds(5)) << (bDestroy ? "destruction" : "StopPlay");
        EXPECT_EQ(1u, FolderFiles().size());
        // Emptied for the second round, where a file left over would satisfy the wait for the
        // first picture before it is taken.
        for (const std::string& strName : FolderFiles()) std::remove((m_strFolder + "/" + strName).c_str());
    }
}

TEST_F(OrvLocalFileSnapshotTest, SnapshotByCallbackWaitsForTheNextFrame) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);
    ::mkdir(m_strFolder.c_str(), 0755);
    const std::string strPath = m_strFolder + "/bycb.bmp";
    // Runs on a thread of its own because the call blocks until a frame is shown, and that frame
    // has to be delivered from here.
    auto result = std::async(std::launch::async, [&] { return pPlayer->SnapshotByCBFunc(strPath, VIDRA::SNAPSHOT_BMP); });
    // The flag tells that the request is armed. A frame delivered earlier would pass unused and
    // the call would run into its time-out.
    ASSERT_TRUE(WaitFor([&] { return pPlayer->m_bSnapByCallBack.load(); }));
    ASSERT_TRUE(Deliver(*pPlayer, 1));
    EXPECT_TRUE(result.get());
    EXPECT_EQ(160, DecodePicture(strPath).iWidth);
    EXPECT_EQ(strPath, pPlayer->GetLastSnapshotPath());

    // No frame within the second: a time-out, and nothing stays pending.
    const auto tStart = Clock::now();
    EXPECT_FALSE(pPlayer->SnapshotByCBFunc(m_strFolder + "/late.jpg", VIDRA::SNAPSHOT_JPEG));
    EXPECT_EQ(VIDRA::kSnapshotTimeout, Base::Error::GetLastError());
    EXPECT_GE(Clock::now() - tStart, std::chrono::milliseconds(1000));
    EXPECT_FALSE(pPlayer->m_bSnapByCallBack.load());
    // A frame shown after the time-out finds no request pending and must not write the picture
    // that was given up.
    ASSERT_TRUE(Deliver(*pPlayer, 1));
    EXPECT_FALSE(FileExists(m_strFolder + "/late.jpg"));

    // An empty path is answered with the not-playing code, although the file is playing.
    EXPECT_FALSE(pPlayer->SnapshotByCBFunc("", VIDRA::SNAPSHOT_JPEG));
    EXPECT_EQ(VIDRA::kNotPlaying, Base::Error::GetLastError());
    EXPECT_FALSE(pPlayer->SnapshotByCBFunc(m_strFolder + "/" + std::string(257, 'x'), VIDRA::SNAPSHOT_JPEG));
    EXPECT_EQ(VIDRA::kPicturePathTooLong, Base::Error::GetLastError());
}

TEST_F(OrvLocalFileSnapshotTest, ALateConversionCompletesNothing) {
    CRecorder recorder;
    auto pPlayer = Playing(&recorder);
    ::mkdir(m_strFolder.c_str(), 0755);
    const std::string strFirst = m_strFolder + "/first.jpg";
    const std::string strSecond = m_strFolder + "/second.jpg";
    // The next conversion is held at this latch until the release below, so that the request can
    // time out while its picture is still being made.
    const int iLatch = m_api.KavloTest_BlockNext("Vornex_ConvertToJpegFile", 0, 1);
    std::uint32_t uFirstCode = 0;  // the last-error store is the calling thread's
    auto first = std::async(std::launch::async, [&] {
        const bool bOk = pPlayer->SnapshotByCBFunc(strFirst, VIDRA::SNAPSHOT_JPEG);
        uFirstCode = Base::Error::GetLastError();
        return bOk;
    });
    ASSERT_TRUE(WaitFor([&] { return pPlayer->m_bSnapByCallBack.load(); }));
    // Delivered from another thread, because the frame is not done until its conversion is
    // released.
    auto shown = std::async(std::launch::async, [&] { return Deliver(*pPlayer, 1); });
    // Makes sure that the frame was taken up for the first request before that request is left to
    // time out.
    ASSERT_TRUE(m_api.KavloTest_WaitBlocked(iLatch, 1, 5000));
    EXPECT_FALSE(first.get());  // its conversion is still running
    EXPECT_EQ(VIDRA::kSnapshotTimeout, uFirstCode);

    auto second =
        std::async(std::launch::async, [&] { return pPlayer->SnapshotByCBFunc(strSecond, VIDRA::SNAPSHOT_JPEG); });
    // The time-out of the first request has cleared the flag, so seeing it set means that the
    // second is armed. That must come before the release: the late conversion then ends while
    // another request is waiting. The second request's own second is already running, so the steps
    // below must be quick.
    ASSERT_TRUE(WaitFor([&] { return pPlayer->m_bSnapByCallBack.load(); }));
    m_api.KavloTest_Release(iLatch);
    ASSERT_TRUE(shown.get());
    EXPECT_FALSE(FileExists(strFirst)) << "the given-up request leaves no picture";
    EXPECT_FALSE(FileExists(strSecond)) << "the late frame did not serve the later request";
    // A fresh frame is what completes the second request; the one held at the latch belonged to
    // the first.
    ASSERT_TRUE(Deliver(*pPlayer, 1));
    EXPECT_TRUE(second.get());
    EXPECT_GT(DecodePicture(strSecond).iWidth, 0);
}

}  // namespace
