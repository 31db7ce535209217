// The decode-process managers without a decode process: every forwarded
// operation without a sender (walked from the same catalogue the managers are
// built from), the command line of each kind and version, and a launch that
// cannot run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/Error.h"
#include "dpclient/AutoLaunch.h"
#include "dpclient/DecodeProcessRecord.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "support/LogCapture.h"
#include "support/PipeDir.h"
#include "win/WinKernel.h"

using namespace VIDRA;

namespace {

// Calls a member with value-initialised arguments (references bind to the
// tuple's elements) and gives its result.
template <typename C, typename R, typename... A>
R CallWithDefaults(C& obj, R (C::*pm)(A...)) {
    // Decaying strips const and references from the parameter types, so the tuple can own a value
    // for each: 0 for numbers, null for pointers, an empty string for strings. The tuple outlives
    // the call, which keeps references to its elements valid.
    std::tuple<std::decay_t<A>...> args{};
    // The lambda takes its arguments as lvalues, because an operation with an output parameter
    // needs a non-const reference to bind to.
    return std::apply([&](auto&... a) { return (obj.*pm)(a...); }, args);
}

// Both managers without a sender: they exist (their sender and receiver were
// made on first use) and UnInit has deleted sender and receiver.
class NoSender : public ::testing::Test {
protected:
    // This runs once for the suite. The pipe directory comes first because the Instance() calls
    // below make the sender and receiver. The managers are shared by the whole process and nothing
    // here starts them again, so they stay without a sender for tests that run later in it.
    static void SetUpTestSuite() {
        s_pPipes = new vidratest::ScopedPipeDir();
        COrvDecodeProcessMgr::Instance().UnInit();
        CThirdDecodeProcessMgr::Instance().UnInit();
    }
    // The pointer is cleared after the delete so that nothing can reach the directory once the
    // suite has ended.
    static void TearDownTestSuite() {
        delete s_pPipes;
        s_pPipes = nullptr;
    }
    // A pointer, and not an object, so that the directory lives from suite set-up to tear-down and
    // not for the whole run of the program. It is static because the suite hooks are.
    static vidratest::ScopedPipeDir* s_pPipes;
};
vidratest::ScopedPipeDir* NoSender::s_pPipes = nullptr;

// Calls the operation and compares its result (if it has one) to the neutral value.
template <typename C, typename R, typename... A, typename N>
void CallAndExpectNeutral(C& obj, R (C::*pm)(A...), N neutral, const char* szName) {
    // The choice is made at compile time: a void call has no result to compare, and the other
    // branch would not compile for it.
    if constexpr (std::is_void_v<R>) {
        CallWithDefaults(obj, pm);
    } else {
        // The neutral value is converted to the operation's own result type first, so a -1 for an
        // unsigned 32-bit result compares as 0xFFFFFFFF.
        EXPECT_EQ(CallWithDefaults(obj, pm), static_cast<R>(neutral)) << szName;
    }
}

}  // namespace

// The catalogue macros expand the given row macro once per operation, so the test follows the list
// the managers are built from. Each row starts with a fresh log capture, so a warning from an
// earlier row cannot satisfy it, and sets the last error to 0x12345, a marker that any write would
// replace.
TEST_F(NoSender, EveryForwardedOperationWarnsAndGivesItsNeutralValue) {
    COrvDecodeProcessMgr& orv = COrvDecodeProcessMgr::Instance();
    CThirdDecodeProcessMgr& third = CThirdDecodeProcessMgr::Instance();
    // Counts the expanded rows. The final check comes to 2 * 61 + 32 = 154, so adding or removing
    // a catalogue entry needs a change there too.
    int iRows = 0;
    // A row: called once, with the result compared to the neutral value, the
    // warning found with its class and code, and the last error untouched.
#define VIDRA_TEST_ROW(OBJ, CLS, CLASSNAME, R, Name, Neutral)                                                       \
    {                                                                                                               \
        vidratest::LogCapture cap;                                                                                  \
        Base::Error::SetLastError(0x12345u);                                                                        \
        CallAndExpectNeutral<CLS>(OBJ, &CLS::Name, Neutral, #Name);                                                 \
        EXPECT_EQ(Base::Error::GetLastError(), 0x12345u) << #Name;                                                  \
        const std::string strWant = CLASSNAME "::" #Name " is failed.m_pSendMessageToDP is NULL!";                  \
        bool bFound = false;                                                                                        \
        for (const vidratest::LogLine& line : cap.Lines())                                                          \
            if (line.level == 4 && line.text.find(strWant) != std::string::npos &&                                  \
                line.text.find("errcode=0x0e41000a") != std::string::npos)                                          \
                bFound = true;                                                                                      \
        EXPECT_TRUE(bFound) << #Name << "\n" << cap.All();                                                          \
        ++iRows;                                                                                                    \
    }
// Shared operations run once on each manager, called through the base class. A virtual one still
// reaches the manager's own override, and the warning must carry the base class name for both
// objects.
#define VIDRA_TEST_BASE(slot, R, Name, Params, Call, Prefix, Args, Neutral) \
    VIDRA_TEST_ROW(orv, CDecodeProcessBaseMgr, "CDecodeProcessBaseMgr", R, Name, Neutral)           \
    VIDRA_TEST_ROW(third, CDecodeProcessBaseMgr, "CDecodeProcessBaseMgr", R, Name, Neutral)
// The class that declares the operation and the class named in the warning differ here, which is
// why the row macro takes them as two arguments.
#define VIDRA_TEST_ORVONVIF(slot, R, Name, Params, Call, Prefix, Args, Neutral) \
    VIDRA_TEST_ROW(orv, CDecodeProcessOrvOnvifBaseMgr, "CDecodeProcessBaseMgr", R, Name, Neutral)
// These operations exist on the other-vendor manager alone and warn under its own class name.
#define VIDRA_TEST_THIRD(slot, R, Name, Params, Call, Prefix, Args, Neutral) \
    VIDRA_TEST_ROW(third, CThirdDecodeProcessMgr, "CThirdDecodeProcessMgr", R, Name, Neutral)
    // The order of the lists does not matter to the test, since a row depends on nothing left by
    // the row before it.
    VIDRA_DPMGR_VIRTUAL_FORWARDS_A(VIDRA_TEST_BASE)
    VIDRA_DPMGR_VIRTUAL_FORWARDS_B(VIDRA_TEST_BASE)
    VIDRA_DPMGR_BASE_FORWARDS(VIDRA_TEST_BASE)
    VIDRA_DPMGR_ORVONVIF_FORWARDS(VIDRA_TEST_ORVONVIF)
    VIDRA_DPMGR_THIRD_FORWARDS(VIDRA_TEST_THIRD)
#undef VIDRA_TEST_BASE
#undef VIDRA_TEST_ORVONVIF
#undef VIDRA_TEST_THIRD
#undef VIDRA_TEST_ROW
    // 34 + 23 virtual slots and 4 base operations on both managers, 25
    // own-device and 7 other-vendor operations.
    EXPECT_EQ(iRows, 2 * (34 + 23 + 4) + 25 + 7);
}

TEST_F(NoSender, WarningNamesTheResourceAndFailureValuesDoNotReadAsSuccess) {
    COrvDecodeProcessMgr& orv = COrvDecodeProcessMgr::Instance();
    CThirdDecodeProcessMgr& third = CThirdDecodeProcessMgr::Instance();
    vidratest::LogCapture cap;
    EXPECT_FALSE(orv.Stop(7));
    EXPECT_TRUE(cap.Contains("[idResource=7] CDecodeProcessBaseMgr::Stop is failed.m_pSendMessageToDP is NULL!"));
    // The own-device stream start time answers 1 for done: without a sender it
    // must answer the failure 0, not an error code that reads as done.
    EXPECT_EQ(orv.SetStreamStartTime(7, 0, 0, "", false), 0);
    // The same operation on the other-vendor manager answers a plain false.
    EXPECT_FALSE(third.SetStreamStartTime(7, 0, 0, "", false));
    // Some operations answer the error code itself as their result, the same number that the
    // warning prints as errcode=0x0e41000a.
    EXPECT_EQ(third.GetPlayPos(7), 0x0E41000A);
    // The starting value 5 is neither the code nor a default, so finding it again shows that a
    // failed call leaves the output argument alone.
    int iZone = 5;
    EXPECT_EQ(orv.GetSupplementaryTimeZone(7, iZone), 0x0E41000A);
    EXPECT_EQ(iZone, 5);
    // The failure value differs between operations: all 64 bits set for the buffer, -1 for the
    // time, all 32 bits set for the graph count. A caller that tests for one common value would
    // miss the others.
    EXPECT_EQ(orv.GetRemainBuffer(7), ~std::uint64_t(0));
    EXPECT_EQ(orv.GetOSDTime(7), -1);
    EXPECT_EQ(third.GetGraphNum(7, 0), 0xFFFFFFFFu);

    // Earlier calls logged similar warnings, so the log is emptied to tie the next check to this
    // call.
    cap.Clear();
    orv.ExitDecodeProcess();
    EXPECT_TRUE(cap.Contains("] CDecodeProcessBaseMgr::ExitDecodeProcess is failed.m_pSendMessageToDP is NULL!"));
    cap.Clear();
    EXPECT_FALSE(orv.stGeneralInterface(1, 2, 3));
    EXPECT_TRUE(cap.Contains("] CDecodeProcessBaseMgr::stGeneralInterface is failed.m_pSendMessageToDP is NULL!"));
}

TEST_F(NoSender, ResourceRequestsFailAndLookupsFindNothing) {
    COrvDecodeProcessMgr& orv = COrvDecodeProcessMgr::Instance();
    CThirdDecodeProcessMgr& third = CThirdDecodeProcessMgr::Instance();
    vidratest::LogCapture cap;
    // The name shows up as pipe_name in the warnings, next to the stream pipe name "out", so the
    // two cannot be mixed up unnoticed.
    std::string strPipe = "in";
    // A failed request answers 0xFFFFFFFF and not 0, so callers must compare with all ones.
    EXPECT_EQ(orv.ApplyResource(nullptr, "out", strPipe, 5), 0xFFFFFFFFu);
    EXPECT_TRUE(cap.Contains("strStreamPipeName=out,pipe_name=in,iHandle=5] "
                             "CDecodeProcessBaseMgr::ApplyResource is failed.m_pSendMessageToDP is NULL!"));
    EXPECT_EQ(third.ApplyResource(nullptr, "out", strPipe, 5), 0xFFFFFFFFu);
    EXPECT_TRUE(cap.Contains("CThirdDecodeProcessMgr::ApplyResource is failed.m_pSendMessageToDP is NULL!"));
    // The expected "(nil)" is how the GNU C library prints a null pointer; another C library may
    // print it differently and break this match.
    EXPECT_EQ(third.ApplyThirdFileResource(nullptr, "out", 5), 0xFFFFFFFFu);
    EXPECT_TRUE(cap.Contains("[pPlayFile=(nil),strStreamPipeName=out,iHandle=5] "
                             "CThirdDecodeProcessMgr::ApplyThirdFileResource is failed"));
    EXPECT_FALSE(orv.FreeResource(3));
    EXPECT_TRUE(cap.Contains("[idResource=3] CDecodeProcessBaseMgr::FreeResource is failed."));
    // The id is logged as a signed number, so 0xFFFFFFFF, the value a failed request gives,
    // appears as -1.
    EXPECT_FALSE(third.FreeResource(0xFFFFFFFFu));
    EXPECT_TRUE(cap.Contains("[idResource=-1] CThirdDecodeProcessMgr::FreeResource is failed."));
    EXPECT_FALSE(third.FreeThirdFileResource(3));
    EXPECT_TRUE(cap.Contains("[idResource=3] CThirdDecodeProcessMgr::FreeThirdFileResource is failed."));

    // No request above succeeded, so 3 belongs to no player, and a lookup must answer null for it.
    EXPECT_EQ(orv.GetPlayBaseByResource(3), nullptr);
    EXPECT_EQ(orv.GetPlayFileByResource(3), nullptr);
    EXPECT_EQ(third.GetPlayBaseByResource(3), nullptr);
    EXPECT_EQ(third.GetPlayFileByResource(3), nullptr);
}

TEST_F(NoSender, StatusWaitWithoutSenderReturnsAtOnceAndWritesNothing) {
    // 77 stands in for whatever the caller held before. Without a sender nothing may be written,
    // so a caller must not take its variable for a real exit code.
    DWORD exitcode = 77;
    bool bNotLaunched = false;
    COrvDecodeProcessMgr::Instance().GetDPStatus(exitcode);
    CThirdDecodeProcessMgr::Instance().GetDPStatus(exitcode, bNotLaunched);
    EXPECT_EQ(exitcode, 77u);
    EXPECT_FALSE(bNotLaunched);
    // After UnInit the start-up counts as not finished, yet CheckInit still answers true, so
    // neither of the two can replace the other.
    EXPECT_FALSE(COrvDecodeProcessMgr::Instance().IsInitFinished());
    EXPECT_TRUE(COrvDecodeProcessMgr::Instance().CheckInit());
}

// The kind chooses the program name and the version chooses the folder: 0 and 4 use the given
// folder, 1 its pd subfolder. Version 3 is expected to launch from pd for kind 1, while 2 and 5
// give nothing for kind 0. The quotes enclose the program path alone; the two pipe names and the
// number follow as separate arguments.
TEST(CommandLine, FollowsTheKindAndVersion) {
    struct Case {
        int iKind;
        version v;
        const char* szWant;  // null: nothing to launch
    } cases[] = {
        {0, VERSION_0, "\"C:\\lib\\Mediahost.exe\" \\\\.\\pipe\\a \\\\.\\pipe\\b 7"},
        {0, VERSION_4, "\"C:\\lib\\Mediahost.exe\" \\\\.\\pipe\\a \\\\.\\pipe\\b 7"},
        {0, VERSION_1, "\"C:\\lib\\pd\\Mediahost.exe\" \\\\.\\pipe\\a \\\\.\\pipe\\b 7"},
        {0, VERSION_2, nullptr},
        {0, VERSION_5, nullptr},
        {1, VERSION_0, "\"C:\\lib\\MediahostX.exe\" \\\\.\\pipe\\a \\\\.\\pipe\\b 7"},
        {1, VERSION_4, "\"C:\\lib\\MediahostX.exe\" \\\\.\\pipe\\a \\\\.\\pipe\\b 7"},
        {1, VERSION_1, "\"C:\\lib\\pd\\MediahostX.exe\" \\\\.\\pipe\\a \\\\.\\pipe\\b 7"},
        {1, VERSION_3, "\"C:\\lib\\pd\\MediahostX.exe\" \\\\.\\pipe\\a \\\\.\\pipe\\b 7"},
    };
    for (const Case& c : cases) {
        // The old text shows that a refusal also empties the output, so a caller cannot launch a
        // leftover line by mistake.
        std::string strLine = "old";
        const bool bOk = CAutoLaunch::BuildCommandLine(c.iKind, "C:\\lib", c.v, "\\\\.\\pipe\\a", "\\\\.\\pipe\\b", 7,
                                                       strLine);
        EXPECT_EQ(bOk, c.szWant != nullptr) << c.iKind << "/" << c.v;
        EXPECT_EQ(strLine, c.szWant != nullptr ? c.szWant : "") << c.iKind << "/" << c.v;
    }
}

TEST(CommandLine, ALineThatDoesNotFitIsRefusedNotCut) {
    // This is all that follows the folder, 21 characters. With the opening quote that leaves 1023
    // - 1 - 21 = 1001 characters for the folder.
    const std::string strTail = std::string("\\Mediahost.exe\" a b 7");
    // Exactly 1023 characters fit; one more does not.
    const std::string strFits(1023 - 1 - strTail.size(), 'p');
    std::string strLine;
    EXPECT_TRUE(CAutoLaunch::BuildCommandLine(0, strFits, VERSION_0, "a", "b", 7, strLine));
    EXPECT_EQ(strLine.size(), 1023u);
    // The line would have 1024 characters. The call must fail and clear strLine, which still holds
    // the line that fitted.
    EXPECT_FALSE(CAutoLaunch::BuildCommandLine(0, strFits + "p", VERSION_0, "a", "b", 7, strLine));
    EXPECT_EQ(strLine, "");
}

TEST(AutoLaunch, ARefusedLaunchStartsNothingAndLogsTheFailure) {
    vidratest::LogCapture cap;
    // Starts as true so that the false checked below can only come from the launcher.
    bool bLaunched = true;
    {
        // A folder of 2000 characters is over the 1023 limit, so no command line can be built.
        CAutoLaunch launcher(0, bLaunched, "a", "b", std::string(2000, 'p'), VERSION_0, nullptr);
    }
    EXPECT_FALSE(bLaunched);
    EXPECT_TRUE(cap.Contains("] Init decodeprocess fail. errcode=0x0e41001a")) << cap.All();
    // The record for kind 0 must show neither an id nor a handle, so a failed launch cannot be
    // taken for a running process.
    EXPECT_EQ(CDecodeProcessRecord::Of(0).ProcessId(), 0u);
    EXPECT_EQ(CDecodeProcessRecord::Of(0).ProcessHandle(), nullptr);

    // Set back to true, because the refused launch before left it false and would hide a missing
    // write.
    bLaunched = true;
    { CAutoLaunch launcher(1, bLaunched, "a", "b", "/nonexistent-folder", VERSION_0, nullptr); }
    EXPECT_FALSE(bLaunched);
    // This line is short enough to be built, and the log shows it, so the failure comes from
    // starting the program. The match stops before the number after the pipe names, which the test
    // does not pass in.
    EXPECT_TRUE(cap.Contains("[Path=\"/nonexistent-folder\\MediahostX.exe\" a b "));
    EXPECT_EQ(CDecodeProcessRecord::Of(1).ProcessId(), 0u);

    // A version that launches nothing: the empty line goes to the system,
    // whose refusal and error number are logged.
    cap.Clear();
    bLaunched = true;
    { CAutoLaunch launcher(0, bLaunched, "a", "b", "/lib", VERSION_2, nullptr); }
    EXPECT_FALSE(bLaunched);
    // Nothing stands between "Path=" and the bracket, which shows that the line was empty when the
    // launch began.
    EXPECT_TRUE(cap.Contains("[Path=] Init decodeprocess begin")) << cap.All();
    // The system's error number is logged in decimal here, unlike the hexadecimal errcode of the
    // line that was too long.
    EXPECT_TRUE(cap.Contains("[error=" + std::to_string(ERROR_INVALID_PARAMETER) + "] Init decodeprocess fail."))
        << cap.All();
}
