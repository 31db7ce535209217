// PlayingFixture.h — test helper for the snapshot, display and overlay tests
// of the record-file player: a started player with its first frame shown,
// the arguments of the stand-in's calls, and a check that a picture file
// decodes (JPEG by libjpeg-turbo, BMP by its header and size).
#pragma once

#include <turbojpeg.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "localfile/LocalFileFixture.h"

namespace vidratest {

struct PictureSize {
    int iWidth = 0;
    int iHeight = 0;
};

// The picture's size when the file decodes whole, {0, 0} otherwise.
inline PictureSize DecodePicture(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PictureSize size;
    if (data.size() >= 54 && data[0] == 'B' && data[1] == 'M') {
        std::int32_t iWidth = 0, iHeight = 0;
        std::uint32_t uFileSize = 0;
        std::memcpy(&uFileSize, &data[2], 4);
        std::memcpy(&iWidth, &data[18], 4);
        std::memcpy(&iHeight, &data[22], 4);
        const std::size_t uRow = (static_cast<std::size_t>(iWidth) * 3 + 3) / 4 * 4;
        if (uFileSize == data.size() && data.size() >= 54 + uRow * static_cast<std::size_t>(iHeight < 0 ? -iHeight : iHeight))
            size = {iWidth, iHeight < 0 ? -iHeight : iHeight};
        return size;
    }
    tjhandle h = tjInitDecompress();
    int iWidth = 0, iHeight = 0, iSub = 0, iSpace = 0;
    if (!data.empty() && tjDecompressHeader3(h, data.data(), static_cast<unsigned long>(data.size()), &iWidth, &iHeight,
                                             &iSub, &iSpace) == 0) {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(iWidth) * iHeight * 3);
        if (tjDecompress2(h, data.data(), static_cast<unsigned long>(data.size()), pixels.data(), iWidth, 0, iHeight,
                          TJPF_RGB, 0) == 0)
            size = {iWidth, iHeight};
    }
    tjDestroy(h);
    return size;
}

inline bool FileExists(const std::string& strPath) {
    std::FILE* f = std::fopen(strPath.c_str(), "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

class PlayingFixture : public LocalFileFixture {
protected:
    // A started player with its first frame shown and the call log cleared.
    std::unique_ptr<VIDRA::CPlayORVLocalFile> Playing(CRecorder* pRecorder, std::uint32_t uFrames = 250) {
        auto pPlayer = MakePlayer(pRecorder);
        EXPECT_TRUE(Start(*pPlayer, WriteFile(Spec(uFrames))));
        EXPECT_TRUE(Deliver(*pPlayer, 1));
        EXPECT_TRUE(WaitFor([&] { return pPlayer->IsPlayReady(); }));
        m_api.KavloTest_ClearLog();
        return pPlayer;
    }
    // The arguments after the port of each call of a function.
    std::vector<std::string> ArgsOf(const std::string& strFunction) const {
        std::vector<std::string> vecArgs;
        for (const std::string& strCall : Calls(strFunction)) {
            const std::size_t uBar = strCall.find('|');
            const std::string strArgs = strCall.substr(uBar + 1);
            const std::size_t uComma = strArgs.find(',');
            vecArgs.push_back(uComma == std::string::npos ? std::string() : strArgs.substr(uComma + 1));
        }
        return vecArgs;
    }
    // The deliveries of one file state, in order.
    static std::vector<Delivery> StatesOf(const CRecorder& recorder, std::int32_t iState) {
        std::vector<Delivery> vec;
        for (const Delivery& d : recorder.Deliveries())
            if (d.eKind == kOnFilePlayState && d.iState == iState) vec.push_back(d);
        return vec;
    }
};

}  // namespace vidratest
