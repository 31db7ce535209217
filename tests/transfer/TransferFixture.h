// TransferFixture.h — shared fixture of the conversion tests: a private temp
// folder, record files with a media header, the simulated library's control
// functions, a recording percent callback and a short progress timing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "StreamShiftSim.h"
#include "base/LibraryPath.h"
#include "transfer/VideoFormatTransferImpl.h"
#include "vidra/Vidra.h"

namespace vidratest {

// The control functions of the simulated StreamShift.dll.
struct StreamShiftSim {
    // These pointers are looked up by name at run time, so the compiler cannot check their types
    // against the library: a changed signature there has to be changed here and in the casts
    // below.
    void (*Reset)();
    void (*SetScript)(const SShiftSimScript*);
    void (*GetScript)(SShiftSimScript*);
    void (*GetRecord)(SShiftSimRecord*);
    int (*LiveHandles)();

    // Opens the file the library binds (beside the test program, as beside
    // libVidra.so): the loader hands both the same module.
    static const StreamShiftSim& Get() {
        // Opened once per process and never closed, so the function pointers stay valid for every
        // later test.
        static void* const hModule =
            dlopen((Base::GetLibraryPath("Vidra.dll", 0) + "/StreamShift.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
        static const StreamShiftSim sim = {
            reinterpret_cast<void (*)()>(dlsym(hModule, "StreamShiftSim_Reset")),
            reinterpret_cast<void (*)(const SShiftSimScript*)>(dlsym(hModule, "StreamShiftSim_SetScript")),
            reinterpret_cast<void (*)(SShiftSimScript*)>(dlsym(hModule, "StreamShiftSim_GetScript")),
            reinterpret_cast<void (*)(SShiftSimRecord*)>(dlsym(hModule, "StreamShiftSim_GetRecord")),
            reinterpret_cast<int (*)()>(dlsym(hModule, "StreamShiftSim_LiveHandles")),
        };
        return sim;
    }
};

// Records every percent; answers false at call number `iStopAtCall` (1-based).
struct PercentLog {
    std::vector<int> vecPercents;
    // Zero never stops, because the count is at least 1 when it is compared.
    int iStopAtCall = 0;

    static bool OnPercent(int iPercent, void* pUser) {
        PercentLog* pLog = static_cast<PercentLog*>(pUser);
        pLog->vecPercents.push_back(iPercent);
        // The percent is stored before the comparison, so the refused call is in the list as well.
        // With iStopAtCall 1 the list holds one entry and the first call answers false.
        return static_cast<int>(pLog->vecPercents.size()) != pLog->iStopAtCall;
    }
};

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<unsigned char> ReadAll(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& strPath, const std::vector<unsigned char>& vecBytes) {
    // Truncation matters where a test writes the same name again: a shorter file must not keep the
    // tail of the longer one. An empty vector makes an empty file.
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(vecBytes.data()), static_cast<std::streamsize>(vecBytes.size()));
}

// Gives a test its own folder, a reset library and short timings. Tests that loop over cases call
// Reset again themselves and apply their script after it, never before.
class TransferTest : public ::testing::Test {
protected:
    static constexpr std::size_t kHeaderLen = 40;

    void SetUp() override {
        const StreamShiftSim& sim = StreamShiftSim::Get();
        // Stops the test before the first call through a pointer that would be null if the lookup
        // had failed.
        ASSERT_NE(sim.Reset, nullptr) << "StreamShift.dll is not loaded";
        sim.Reset();
        SShiftSimScript script;
        // The current script is read first so that the fields not changed here keep their values.
        sim.GetScript(&script);
        script.iStepDelayMs = 3;
        sim.SetScript(&script);
        // Polls every 2 ms and gives up after 200 ms without progress, so a stalled conversion
        // ends within a test's patience. The setting belongs to the class and not to an object, so
        // TearDown has to put the defaults back.
        VIDRA::CVideoFormatTransferImpl::SetProgressTiming(2, 200);
        char szTemplate[] = "/tmp/vidra-transfer-XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_strDir = szTemplate;
    }

    void TearDown() override {
        VIDRA::CVideoFormatTransferImpl::SetProgressTiming(VIDRA::CVideoFormatTransferImpl::kDefaultPollIntervalMs,
                                                           VIDRA::CVideoFormatTransferImpl::kDefaultStallTimeoutMs);
        // Runs after every test of the fixture, so a failure path that forgets to release its
        // conversion is caught even where the test does not look for it.
        EXPECT_EQ(StreamShiftSim::Get().LiveHandles(), 0) << "a conversion handle was not released";
        std::error_code ec;
        std::filesystem::remove_all(m_strDir, ec);
    }

    template <typename Edit>
    void Script(Edit edit) {
        // Read, edit, write back: what the edit does not touch stays, such as the 3 ms step delay
        // from SetUp.
        SShiftSimScript script;
        StreamShiftSim::Get().GetScript(&script);
        edit(script);
        StreamShiftSim::Get().SetScript(&script);
    }

    static SShiftSimRecord Record() {
        // A copy of the library's record at this moment; calls made later do not change it.
        SShiftSimRecord record;
        StreamShiftSim::Get().GetRecord(&record);
        return record;
    }

    std::string PathOf(const std::string& strName) const { return m_strDir + "/" + strName; }

    // A media header: "WZTB", then bytes of a pattern, the system format at offset 8.
    static std::vector<unsigned char> MediaHeader(std::uint16_t uSystemFormat) {
        std::vector<unsigned char> vecHeader(kHeaderLen);
        // The pattern runs from 0xA0 to 0xC7 without a zero, so a lost byte cannot pass for
        // padding.
        for (std::size_t i = 0; i < kHeaderLen; ++i) vecHeader[i] = static_cast<unsigned char>(0xA0 + i);
        vecHeader[0] = 'W';
        vecHeader[1] = 'Z';
        vecHeader[2] = 'T';
        vecHeader[3] = 'B';
        // Low byte first: format 0x0207 is stored as 07 02.
        vecHeader[8] = static_cast<unsigned char>(uSystemFormat);
        vecHeader[9] = static_cast<unsigned char>(uSystemFormat >> 8);
        return vecHeader;
    }

    static std::vector<unsigned char> Frames(std::size_t uLen) {
        std::vector<unsigned char> vecFrames(uLen);
        // The quotient shifts the repeating pattern, so byte 0 is 0 and byte 256 is 1; frames
        // handed over in the wrong order would not compare equal.
        for (std::size_t i = 0; i < uLen; ++i) vecFrames[i] = static_cast<unsigned char>(i * 7 + i / 251);
        return vecFrames;
    }

    // Writes header + frames; returns the path.
    std::string WriteRecordFile(const std::string& strName, std::uint16_t uSystemFormat, std::size_t uFrameBytes) {
        // A file of uFrameBytes plus 40 bytes: 100 frame bytes make 140.
        std::vector<unsigned char> vecFile = MediaHeader(uSystemFormat);
        std::vector<unsigned char> vecFrames = Frames(uFrameBytes);
        vecFile.insert(vecFile.end(), vecFrames.begin(), vecFrames.end());
        std::string strPath = PathOf(strName);
        WriteAll(strPath, vecFile);
        return strPath;
    }

    // What the simulated library writes for a record file of this format and size.
    static std::vector<unsigned char> ExpectedOutput(std::uint32_t uTarget, std::uint16_t uSystemFormat,
                                                     std::size_t uFrameBytes) {
        // The output opens with 16 bytes: eight fixed ones, the target code and the header length,
        // both in four bytes with the low one first. Header and frames follow unchanged, so
        // 1000000 frame bytes give a file of 1000056.
        std::vector<unsigned char> vecOut = {'S', 'S', 'H', 'F', 1, 0, 0, 0};
        for (int i = 0; i < 4; ++i) vecOut.push_back(static_cast<unsigned char>(uTarget >> (8 * i)));
        vecOut.insert(vecOut.end(), {static_cast<unsigned char>(kHeaderLen), 0, 0, 0});
        std::vector<unsigned char> vecHeader = MediaHeader(uSystemFormat);
        vecOut.insert(vecOut.end(), vecHeader.begin(), vecHeader.end());
        std::vector<unsigned char> vecFrames = Frames(uFrameBytes);
        vecOut.insert(vecOut.end(), vecFrames.begin(), vecFrames.end());
        return vecOut;
    }

    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> vecNames;
        // The order of a directory listing is unspecified; sort the names before comparing a
        // folder with more than one entry.
        for (const auto& entry : std::filesystem::directory_iterator(m_strDir))
            vecNames.push_back(entry.path().filename().string());
        return vecNames;
    }

    std::string m_strDir;
};

}  // namespace vidratest
