// StartPlayFields.h — the one table of what a decode-process stream start
// sends: for every PlayStreamParam member that "start_play" carries, where the
// own-device and the other-vendor players take it from.
//
// A source is an expression of `rec` (the family's start record) and
// `iStreamType` (0 live, 1 recorded), or kKeepDefault: the member keeps the
// PlayStreamParam default (texts empty, privatedata_type 4,
// autorefreshplaythreshold 15, secretkeytype "128", numbers and flags 0).
// The proxies build their start request with StartPlayParamOf; the tests of
// the start read the decode process's side and compare it with their own
// expectations. Only values, no state.
#pragma once

#include <cstdint>
#include <string>

#include "core/StreamPlayParams.h"
#include "vidra/PlayRecords.h"

namespace VIDRA {

struct KeepDefault {};
constexpr KeepDefault kKeepDefault{};

// X(member, own-device source, other-vendor source)
#define VIDRA_START_PLAY_FIELDS(X)                                                                               \
    X(hwnd, rec.hwnd, rec.hwnd)                                                                                  \
    X(enumType, iStreamType, iStreamType)                                                                        \
    X(head_data, rec.head_data, rec.head_data)                                                                   \
    X(head_data_size, rec.head_data_size, rec.head_data_size)                                                    \
    X(is_GPU_decode, rec.is_GPU_decode, rec.is_GPU_decode)                                                       \
    X(strStreamKey, rec.strStreamKey, (iStreamType == 1 ? rec.stCommonParam.strStreamKey : std::string()))       \
    X(decodebuffer_size, rec.decodebuffer_size, (iStreamType == 1 ? 0x200000u : rec.decodebuffer_size))          \
    X(displaybuffer_framenum, rec.displaybuffer_framenum, rec.displaybuffer_framenum)                            \
    X(reverse_play, rec.reverse_play, rec.reverse_play)                                                          \
    X(strDeviceType, rec.strDeviceType, rec.strDeviceType)                                                       \
    X(smalleagleeye_ability, rec.stCommonParam.smalleagleeye_ability, rec.stCommonParam.smalleagleeye_ability)  \
    X(open_privatedata, rec.stCommonParam.open_privatedata, rec.stCommonParam.open_privatedata)                  \
    X(privatedata_type, rec.stCommonParam.privatedata_type, rec.stCommonParam.privatedata_type)                  \
    X(stLogInfo.traceid, rec.stLogInfo.traceid, rec.stLogInfo.traceid)                                           \
    X(stLogInfo.iHandle, rec.stLogInfo.iHandle, rec.stLogInfo.iHandle)                                           \
    X(streammode, rec.stCommonParam.streammode, kKeepDefault)                                                    \
    X(tmtime, rec.stCommonParam.tmtime, rec.stCommonParam.tmtime)                                                \
    X(decodeerc, rec.stCommonParam.decodeerc, rec.stCommonParam.decodeerc)                                       \
    X(displayerrorrate, rec.stCommonParam.displayerrorrate, rec.stCommonParam.displayerrorrate)                  \
    X(autorefreshplaythreshold, rec.stCommonParam.autorefreshplaythreshold,                                      \
      rec.stCommonParam.autorefreshplaythreshold)                                                                \
    X(m_strSecretKeyType, rec.stCommonParam.m_strSecretKeyType, rec.stCommonParam.m_strSecretKeyType)            \
    X(fontpath, rec.stCommonParam.fontpath, kKeepDefault)                                                        \
    X(strvkekvalue, kKeepDefault, rec.stCommonParam.strvkekvalue)                                                \
    X(strkeyVersion, kKeepDefault, rec.stCommonParam.strkeyVersion)                                              \
    X(strgbid, kKeepDefault, rec.stCommonParam.strgbid)                                                          \
    X(DelayPlayTime, rec.stCommonParam.DelayPlayTime, rec.stCommonParam.DelayPlayTime)                           \
    X(decparam, rec.stCommonParam.decparam, kKeepDefault)                                                        \
    X(FrameSmoothDrag, rec.stCommonParam.FrameSmoothDrag, kKeepDefault)

template <typename T, typename S>
inline void AssignStartField(T& dest, const S& src) {
    dest = static_cast<T>(src);
}
template <typename T>
inline void AssignStartField(T&, KeepDefault) {}

inline PlayStreamParam StartPlayParamOf(const ORVStreamPlayParam& rec, std::int32_t iStreamType) {
    PlayStreamParam param;
#define VIDRA_START_FIELD_OWN(member, own, third) AssignStartField(param.member, own);
    VIDRA_START_PLAY_FIELDS(VIDRA_START_FIELD_OWN)
#undef VIDRA_START_FIELD_OWN
    return param;
}

inline PlayStreamParam StartPlayParamOf(const ThirdStreamPlayParam& rec, std::int32_t iStreamType) {
    PlayStreamParam param;
#define VIDRA_START_FIELD_THIRD(member, own, third) AssignStartField(param.member, third);
    VIDRA_START_PLAY_FIELDS(VIDRA_START_FIELD_THIRD)
#undef VIDRA_START_FIELD_THIRD
    return param;
}

}  // namespace VIDRA
