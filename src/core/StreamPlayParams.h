// StreamPlayParams.h — the start records of the decode-process stream players.
//
// The stream front builds one of these from the client's PlayStreamParam for
// each start and hands it to the player's Play: the own-device players take an
// ORVStreamPlayParam, the other-vendor players a ThirdStreamPlayParam (and the
// certificate as a separate argument). Both carry a StreamPlayCommonParam.
// Members the front does not copy keep the defaults below; note that
// autorefreshplaythreshold defaults to 0xFFFFFFFF here, not to the 15 of
// PlayStreamParam. Plain values; the player may not keep pointers into them
// after Play returns (head_data belongs to the client's record).
#pragma once

#include <cstdint>
#include <string>

#include "vidra/PlayRecords.h"

namespace VIDRA {

struct StreamPlayCommonParam {
    bool smalleagleeye_ability = false;
    bool open_privatedata = false;
    std::uint32_t privatedata_type = 4;
    std::uint32_t streammode = 0;
    std::int64_t tmtime = 0;
    std::uint32_t decodeerc = 0;
    std::uint32_t displayerrorrate = 0;
    std::uint32_t autorefreshplaythreshold = 0xFFFFFFFFu;
    std::string m_strSecretKeyType = "128";
    std::string fontpath;
    std::string strStreamKey;  // the other-vendor record's key; the own-device record keeps it outside
    std::string strvkekvalue;
    std::string strkeyVersion;
    std::string strgbid;
    std::uint32_t DelayPlayTime = 0;
    std::string decparam;
    bool FrameSmoothDrag = false;
};

// The members both records begin with, in their order.
struct StreamPlayHeadParam {
    HWND hwnd = nullptr;
    unsigned char* head_data = nullptr;
    std::uint32_t head_data_size = 0;
    bool is_GPU_decode = false;
    std::uint32_t displaybuffer_framenum = 6;
    bool reverse_play = false;
    std::int32_t strDeviceType = 0;
};

struct ORVStreamPlayParam : StreamPlayHeadParam {
    StreamPlayCommonParam stCommonParam;  // its strStreamKey stays empty
    std::uint32_t uDecodeThreadNum = 0;
    std::string strStreamKey;
    std::uint32_t decodebuffer_size = 0x200000;
    LOGINFO stLogInfo;
};

struct ThirdStreamPlayParam : StreamPlayHeadParam {
    StreamPlayCommonParam stCommonParam;  // carries the key and the three key-related texts
    LOGINFO stLogInfo;
    std::uint32_t decodebuffer_size = 0x200000;
    std::int32_t enumType = 0;
};

}  // namespace VIDRA
