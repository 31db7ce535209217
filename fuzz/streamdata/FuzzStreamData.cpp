// libFuzzer target over the reassembly of a decode process's incoming stream
// data: the input is cut into typed messages (one byte type, two bytes
// little-endian length, the bytes; the type byte's low nibble picks 0 to 7 or
// an unknown type, its top bit also feeds the message to a fresh start, which
// empties what was gathered) and fed to ReceiveStream of an own-device and an
// other-vendor player with every data callback registered. The callbacks read
// every byte they are handed, so a record that points outside its data shows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "dpplayers/PlayORVRealStream.h"
#include "dpplayers/PlayThirdRealStream.h"

using namespace VIDRA;

namespace {

volatile std::uint32_t g_uSink = 0;

void Touch(const void* pData, std::size_t uLen) {
    const unsigned char* p = static_cast<const unsigned char*>(pData);
    std::uint32_t u = 0;
    for (std::size_t i = 0; i < uLen; ++i) u += p[i];
    g_uSink = g_uSink + u;
}

void OnDec(const char* pData, int iLen, FRAME_INFO* pInfo, void*) {
    Touch(pData, static_cast<std::size_t>(iLen));
    Touch(pInfo, sizeof(*pInfo));
}
void OnAddition(ADDITION_INFO* pInfo, void*) { Touch(pInfo->pData, pInfo->nDataLen); }
void OnYuv(DISPLAY_INFO_YUV* pInfo) { Touch(pInfo->pBuf, pInfo->nBufLen); }
void OnAudio(int, OUT_PUT_DB_INFO* pInfo, void*) {
    Touch(pInfo->byReserved, sizeof(pInfo->byReserved));
    if (pInfo->pstrOutPutDbInfo == nullptr) std::abort();
}

// Exposes the start's emptying of the reassembly.
template <typename TPlayer>
class FuzzPlayer : public TPlayer {
public:
    FuzzPlayer() : TPlayer(nullptr, true) {
        this->SetDecDataCallBack(OnDec, nullptr);
        this->SetAdditionDataCallBack(0, OnAddition, nullptr);
        this->SetDisplayCallBackYUV(OnYuv, false, nullptr);
        this->RegisterAudioDataVolumeCallBack(1, OnAudio, nullptr, 0, nullptr);
    }
    void NewStart() { this->ResetReceivedData(); }
};

FuzzPlayer<CPlayORVRealStream>* g_pOwn = nullptr;
FuzzPlayer<CPlayThirdRealStream>* g_pThird = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The players serve their outgoing pipe from construction: in a folder of our own.
    char szDir[] = "/tmp/vidra-fuzz-XXXXXX";
    if (::mkdtemp(szDir) != nullptr) ::setenv("VIDRA_PIPE_DIR", szDir, 1);
    g_pOwn = new FuzzPlayer<CPlayORVRealStream>();
    g_pThird = new FuzzPlayer<CPlayThirdRealStream>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t uSize) {
    g_pOwn->NewStart();
    g_pThird->NewStart();
    std::size_t i = 0;
    while (i + 3 <= uSize) {
        const std::uint8_t byType = pData[i];
        std::size_t uLen = static_cast<std::size_t>(pData[i + 1]) | (static_cast<std::size_t>(pData[i + 2]) << 8);
        i += 3;
        if (uLen > uSize - i) uLen = uSize - i;
        const std::uint32_t uType = (byType & 0x0F) < 8 ? (byType & 0x0F) : 8u + byType;
        if ((byType & 0x80) != 0) {
            g_pOwn->NewStart();
            g_pThird->NewStart();
        }
        // A copy of exactly the message's length, so any overread shows.
        std::string strMsg(reinterpret_cast<const char*>(pData + i), uLen);
        char* pMsg = uLen > 0 ? new char[uLen] : nullptr;
        if (uLen > 0) strMsg.copy(pMsg, uLen);
        g_pOwn->ReceiveStream(uType, pMsg, uLen);
        g_pThird->ReceiveStream(uType, pMsg, uLen);
        delete[] pMsg;
        i += uLen;
    }
    return 0;
}
