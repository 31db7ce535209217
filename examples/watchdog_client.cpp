// A client of the library that uses nothing but <vidra/Vidra.h>: it starts the
// library, sees both decode processes running, keeps them alive with the
// watchdog while one of them is killed, and shuts down cleanly.
//
// Exit code 0 when all of that worked; the first failed step is printed.
#include <signal.h>
#include <unistd.h>
#include <vidra/Vidra.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

bool Running(int iPid) { return iPid > 0 && ::kill(iPid, 0) == 0; }

// Waits up to the timeout for the condition.
template <typename Cond>
bool WaitUntil(Cond cond, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

int Fail(const char* szStep) {
    std::fprintf(stderr, "watchdog_client: %s\n", szStep);
    return 1;
}

}  // namespace

int main() {
    std::printf("library version %s\n", VIDRA::GetLibVersion());
    if (!VIDRA::VidraInit(VIDRA::VERSION_0)) return Fail("VidraInit failed");

    // VidraInit returns once the own-device process is launched; the other one
    // follows on its own.
    int iOrv = 0, iThird = 0;
    if (!WaitUntil(
            [&] {
                VIDRA::VidraGetDecodeProgressPid(iOrv, iThird);
                return Running(iOrv) && Running(iThird);
            },
            std::chrono::milliseconds(10000)))
        return Fail("the decode processes are not running");
    std::printf("decode processes: own-device %d, other-vendor %d\n", iOrv, iThird);

    // The watchdog: one thread per decode process, each calling VidraRestart
    // again after every return, until the library is stopped.
    std::atomic<bool> bStopping{false};
    auto watch = [&](int iType) {
        bool bNotLaunched = false;
        while (!bStopping.load() && VIDRA::VidraRestart(iType, VIDRA::VERSION_0, bNotLaunched)) {
        }
    };
    std::thread orvWatch(watch, 0);
    std::thread thirdWatch(watch, 1);

    ::kill(iOrv, SIGKILL);
    int iNewOrv = 0;
    const bool bBack = WaitUntil(
        [&] {
            int iThirdNow = 0;
            VIDRA::VidraGetDecodeProgressPid(iNewOrv, iThirdNow);
            return iNewOrv != iOrv && Running(iNewOrv);
        },
        std::chrono::milliseconds(20000));
    int iThirdNow = 0;
    VIDRA::VidraGetDecodeProgressPid(iNewOrv, iThirdNow);

    bStopping = true;
    VIDRA::VidraUninit();
    orvWatch.join();
    thirdWatch.join();

    if (!bBack) return Fail("the killed decode process was not started again");
    std::printf("own-device decode process restarted as %d\n", iNewOrv);
    if (iThirdNow != iThird) return Fail("the other decode process was restarted");
    // Ended processes are reaped by the library; give that its moment.
    if (!WaitUntil([&] { return !Running(iNewOrv) && !Running(iThird); }, std::chrono::milliseconds(2000)))
        return Fail("a decode process outlived VidraUninit");
    std::printf("shut down cleanly\n");
    return 0;
}
