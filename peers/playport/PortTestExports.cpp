// The test-control functions that act on a port: shared by the stand-in
// player libraries, each over its own port table.
#include <algorithm>
#include <cstring>
#include <memory>

#include "KavloPort.h"
#include "KavloPorts.h"
#include "kavlo/KavloTest.h"

using kavlo::CKavloPort;

extern "C" BOOL KavloTest_HoldFrames(LONG nPort, BOOL bHold) {
    std::shared_ptr<CKavloPort> pPort = kavlo::FindPort(nPort);
    if (!pPort) return FALSE;
    pPort->HoldFrames(bHold != 0);
    return TRUE;
}

extern "C" int KavloTest_DeliverFrames(LONG nPort, int iCount, DWORD dwTimeoutMs) {
    std::shared_ptr<CKavloPort> pPort = kavlo::FindPort(nPort);
    return pPort ? pPort->DeliverFrames(iCount, dwTimeoutMs) : 0;
}

// An unknown port gives -1, which keeps it apart from a port in use that has shown 0 frames.
extern "C" int KavloTest_FramesShown(LONG nPort) {
    std::shared_ptr<CKavloPort> pPort = kavlo::FindPort(nPort);
    return pPort ? pPort->FramesShown() : -1;
}

// The result is 0 both for an unknown port and for a null pIds, so 0 alone does not tell that the
// port exists.
extern "C" int KavloTest_CallbackThreads(LONG nPort, long long* pIds, int iCount) {
    std::shared_ptr<CKavloPort> pPort = kavlo::FindPort(nPort);
    return pPort && pIds != nullptr ? pPort->CallbackThreads(pIds, iCount) : 0;
}

extern "C" BOOL KavloTest_WritePresentedPng(LONG nPort, const char* szPath, DWORD dwTimeoutMs) {
    std::shared_ptr<CKavloPort> pPort = kavlo::FindPort(nPort);
    return pPort && szPath != nullptr && pPort->WritePresentedPng(szPath, dwTimeoutMs) ? TRUE : FALSE;
}

// Looks up the bytes stored under the function's name and returns their full size, even when the
// buffer took fewer: an 8-byte value read into 4 bytes copies 4 and returns 8. A null pBuf just
// asks for the size. -1 means no such port or no entry.
extern "C" long long KavloTest_Setting(LONG nPort, const char* szFunction, char* pBuf, std::size_t uSize) {
    std::shared_ptr<CKavloPort> pPort = kavlo::FindPort(nPort);
    if (!pPort || szFunction == nullptr) return -1;
    return pPort->WithSettings([&](CKavloPort::Settings& s) -> long long {
        auto it = s.mapAccepted.find(szFunction);
        if (it == s.mapAccepted.end()) return -1;
        // The bytes are copied as stored; no terminator is added.
        if (pBuf != nullptr) std::memcpy(pBuf, it->second.data(), std::min(uSize, it->second.size()));
        return static_cast<long long>(it->second.size());
    });
}

// The same for the playing port whose window is hWnd (a client knows its
// window, not the port behind it).
extern "C" BOOL KavloTest_WriteWindowPng(HWND hWnd, const char* szPath, DWORD dwTimeoutMs) {
    for (std::int32_t nPort = 0; nPort < kavlo::kMaxPorts; ++nPort) {
        std::shared_ptr<CKavloPort> pPort = kavlo::FindPort(nPort);
        // A port that is not playing is passed over even if its settings name this window.
        if (!pPort || !pPort->IsPlaying()) continue;
        // The first match decides the result: a null path or a failed write returns FALSE without
        // trying further ports.
        if (pPort->WithSettings([&](CKavloPort::Settings& s) { return s.hWnd == hWnd; }))
            return szPath != nullptr && pPort->WritePresentedPng(szPath, dwTimeoutMs) ? TRUE : FALSE;
    }
    return FALSE;
}
