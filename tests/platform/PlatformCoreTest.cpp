// Contract tests of the platform core: log formatting, last error, settings,
// safe strings, runtime events/semaphores, library paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/Error.h"
#include "base/FmtLog.h"
#include "base/LibraryPath.h"
#include "base/VpConfig.h"
#include "olog/OLog.h"
#include "olog/WriteLogLine.h"
#include "orx/Orx.h"
#include "securec/Securec.h"
#include "support/LogCapture.h"
#include "win/NativePath.h"

// These tests pin down the platform core's return codes, text formats and edge behaviour through
// direct calls. Several touch state that outlives a single test: the log target chosen through
// VIDRA_LOG_FILE, the static CVpConfig fields and the calling thread's last error. The log file
// test restores the environment and the settings test ends on a reset, so later tests do not
// inherit their values. Where a second thread takes part, it is joined before its result is read
// or the object it uses is destroyed.
TEST(WriteLogLine, FormatsFunctionLineTraceAndCode) {
    vidratest::LogCapture cap;
    LOG_WARN_CODE(std::string("trace-1 "), 0x0E41000Au, "[iHandle=%d] play object is null", 7);
    // The outside text goes in as an argument, so its own "%s" has to come out verbatim;
    // formatting the finished line a second time would look for an argument that does not exist.
    LOG_INFO(std::string(), "%s", "100%s of outside text");
    auto lines = cap.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, 4);
    EXPECT_EQ(lines[0].tag, "VidraWarn");
    EXPECT_NE(lines[0].text.find("line="), std::string::npos);
    EXPECT_NE(lines[0].text.find("] trace-1 [iHandle=7] play object is null errcode=0x0e41000a"), std::string::npos)
        << lines[0].text;
    EXPECT_EQ(lines[1].tag, "VidraInfo");
    EXPECT_NE(lines[1].text.find("100%s of outside text"), std::string::npos);
    EXPECT_STREQ(VIDRA::LogTagOf(2), "VidraDebug");
    EXPECT_STREQ(VIDRA::LogTagOf(5), "VidraError");
}

// Without VIDRA_LOG_FILE a run that fails nowhere prints nothing: warnings
// and info lines stay off stderr, errors reach it.
TEST(OLog, WithoutLogFileOnlyErrorsReachStderr) {
    const char* szOld = std::getenv("VIDRA_LOG_FILE");
    // Copied because changing the environment can invalidate the pointer from getenv; afterwards
    // szOld serves only as a "was set" flag.
    const std::string strOld = szOld != nullptr ? szOld : "";
    ::unsetenv("VIDRA_LOG_FILE");
    olog::ReopenLogFile();
    EXPECT_FALSE(olog::IsEnabled(olog::kWarn));
    EXPECT_TRUE(olog::IsEnabled(olog::kError));
    testing::internal::CaptureStderr();
    olog::LogEntry(olog::kInfo, "VidraInfo", "quiet-info-line");
    olog::LogEntry(olog::kWarn, "VidraWarn", "quiet-warn-line");
    olog::LogEntry(olog::kError, "VidraError", "loud-error-line");
    const std::string strErr = testing::internal::GetCapturedStderr();
    if (szOld != nullptr) ::setenv("VIDRA_LOG_FILE", strOld.c_str(), 1);
    // Reopened even when the variable was unset before, so the logger matches the restored
    // environment for the tests that follow.
    olog::ReopenLogFile();
    EXPECT_EQ(strErr.find("quiet-info-line"), std::string::npos) << strErr;
    EXPECT_EQ(strErr.find("quiet-warn-line"), std::string::npos) << strErr;
    EXPECT_NE(strErr.find("loud-error-line"), std::string::npos) << strErr;
}

TEST(FmtLog, LongTextsAreNotCut) {
    std::string big(5000, 'x');
    // 5000 characters plus the two angle brackets give 5002.
    EXPECT_EQ(fmtlog::MakeStringFormat("<%s>", big.c_str()).size(), 5002u);
}

TEST(LastError, IsPerThread) {
    Base::Error::SetLastError(0x0E410002u);
    // Starts at 1 so that the 0 expected below can only come from the new thread's own read.
    Base::Error::ErrorCode other = 1;
    std::thread([&] { other = Base::Error::GetLastError(); }).join();
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(Base::Error::GetLastError(), 0x0E410002u);
}

TEST(VpConfig, StartsUnsetAndResets) {
    EXPECT_EQ(CVpConfig::m_iReStartDpErrType.load(), -1);
    // The network setting's -1 is a count the player library takes: its
    // "not set" is -2.
    EXPECT_EQ(CVpConfig::m_iNetwork_perfor_value.load(), -2);
    CVpConfig::m_iDisplayEngine = 300;
    EXPECT_EQ(CVpConfig::m_iDisplayEngine.load(), 300);
    CVpConfig::ResetAll();
    EXPECT_EQ(CVpConfig::m_iDisplayEngine.load(), -1);
    // Resetting from 5 must give -2, which shows that ResetAll keeps a default per field and does
    // not write -1 everywhere.
    CVpConfig::m_iNetwork_perfor_value = 5;
    CVpConfig::ResetAll();
    EXPECT_EQ(CVpConfig::m_iNetwork_perfor_value.load(), -2);
}

TEST(Securec, CopiesAndTruncationResults) {
    char buf[8];
    EXPECT_EQ(strcpy_s(buf, sizeof buf, "1234567"), EOK);
    EXPECT_STREQ(buf, "1234567");
    // Eight characters plus the terminator need 9 bytes, so the copy fails and leaves an empty
    // string, not the earlier text or a cut one.
    EXPECT_EQ(strcpy_s(buf, sizeof buf, "12345678"), ERANGE_AND_RESET);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(sprintf_s(buf, sizeof buf, "%d", 1234567), 7);
    EXPECT_EQ(sprintf_s(buf, sizeof buf, "%d", 12345678), -1);
    EXPECT_STREQ(buf, "");
    // Unlike sprintf_s above, hitting the count limit keeps the first 7 characters while still
    // returning -1.
    EXPECT_EQ(snprintf_s(buf, sizeof buf, sizeof buf - 1, "%s", "abcdefghij"), -1);
    EXPECT_STREQ(buf, "abcdefg");
    EXPECT_EQ(snprintf_s(buf, sizeof buf, 3, "%s", "abcdef"), -1);
    EXPECT_STREQ(buf, "abc");
    char small[4] = "abc";
    EXPECT_EQ(memcpy_s(small, sizeof small, "12345", 5), ERANGE_AND_RESET);
    EXPECT_EQ(small[0], 0);
    int a = 0, b = 0;
    EXPECT_EQ(sscanf_s("12,34", "%d,%d", &a, &b), 2);
    EXPECT_EQ(a + b, 46);
}

TEST(OrxMutex, IsReentrant) {
    ORX_Mutex m;
    // The probe needs its own thread, because TryLock on the holder's thread would succeed on a
    // reentrant mutex. It unlocks whatever it took, so probing leaves the mutex state unchanged.
    auto otherThreadTakes = [&m] {
        bool bTaken = false;
        std::thread([&] {
            bTaken = m.TryLock();
            if (bTaken) m.Unlock();
        }).join();
        return bTaken;
    };
    {
        ORX_Guard g1(m);
        {
            ORX_Guard g2(m);  // the holder takes it again
            EXPECT_FALSE(otherThreadTakes());
        }
        // One level released: still held.
        EXPECT_FALSE(otherThreadTakes());
    }
    EXPECT_TRUE(otherThreadTakes());
}

TEST(OrxEvent, ManualAndAutoReset) {
    HANDLE manual = ORX_CreateEvent(1);
    HANDLE autoEv = ORX_CreateEvent(0);
    EXPECT_EQ(ORX_WaitForSingleObject(manual, 10), WAIT_TIMEOUT);
    ORX_SetEvent(manual);
    ORX_SetEvent(autoEv);
    EXPECT_EQ(ORX_WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    // A manual-reset event stays signalled after a successful wait, whereas the first wait on
    // autoEv below uses up its signal.
    EXPECT_EQ(ORX_WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ORX_WaitForSingleObject(autoEv, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ORX_WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT);
    std::thread t([&] { ORX_SetEvent(autoEv); });
    // Works whether the set comes before or during the wait, since the signal is kept; 5000 is
    // only an upper bound.
    EXPECT_EQ(ORX_WaitForSingleObject(autoEv, 5000), WAIT_OBJECT_0);
    t.join();
    ORX_CloseEvent(manual);
    ORX_CloseEvent(autoEv);
}

TEST(OrxSemaphore, CountsAndTimesOut) {
    ORX_SEM sem = nullptr;
    ASSERT_EQ(ORX_SemCreate(&sem, 1), 0);
    EXPECT_EQ(ORX_SemTimedWait(sem, 0), 0);
    // The initial count of 1 went to the wait above, so this one times out and returns 1.
    EXPECT_EQ(ORX_SemTimedWait(sem, 5), 1);
    std::thread t([&] { ORX_SemPost(sem); });
    EXPECT_EQ(ORX_SemTimedWait(sem, 5000), 0);
    t.join();
    ORX_SemDestroy(sem);
}

TEST(OrxThread, CreateAndJoin) {
    static int s_value = 0;
    static int s_arg = 42;
    ORX_THREAD th = nullptr;
    // The lambda captures nothing so that it converts to a plain function pointer; it reaches
    // s_value because that is static.
    ASSERT_EQ(ORX_Thread_Create(&th, [](void* arg) -> void* { s_value = *static_cast<int*>(arg); return nullptr; },
                                &s_arg, 0, 0),
              0);
    ORX_Thread_Join(th);
    EXPECT_EQ(s_value, 42);
}

TEST(LibraryPath, FindsThisLibraryAndMissesUnloaded) {
    std::string folder = Base::GetLibraryPath("Vidra.dll", 0);
    // Fatal on failure, because back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    // The folder comes without a trailing slash, so callers must add the separator themselves.
    EXPECT_NE(folder.back(), '/');
    EXPECT_EQ(Base::GetLibraryPath("NoSuchModule.dll", 0), "");
    EXPECT_EQ(Win::ToNativePath("a\\b\\c.dll"), "a/b/c.dll");
}

TEST(OrxTime, TicksMoveForward) {
    std::uint64_t t0 = ORX_GetTimeTick64();
    ORX_Sleep(5);
    // The sleep argument is compared directly with the tick difference, so both must use the same
    // unit.
    EXPECT_GE(ORX_GetTimeTick64() - t0, 5u);
    EXPECT_GT(ORX_TimeNow(), 1600000000000LL);
}

TEST(TestEnvironment, TimeZoneIsUtc) {
    // The build output folder is where libVidra.so lies: Base::GetLibraryPath("Vidra.dll", 0).
    const char* tz = std::getenv("TZ");
    // The variable is only read here, so whatever launches the test run has to set it.
    ASSERT_NE(tz, nullptr);
    EXPECT_STREQ(tz, "UTC");
}
