// The stream controls through the exported CPlayStream, on a stream of each
// family: what reaches each simulated decode process, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CallBackRecorder.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "e2e/E2eSupport.h"
#include "support/WaitFor.h"
#include "vidra/Vidra.h"

using namespace VIDRA;

namespace {

// Takes the event name out of a message by plain text search, and gives an empty string when the
// opening tag is absent.
std::string EventOf(const std::string& strText) {
    const std::size_t uOpen = strText.find("<event>");
    if (uOpen == std::string::npos) return "";
    // The 7 is the length of the opening tag: in "<event>fast</event>" the tags are at 0 and 11,
    // so 11 - 0 - 7 = 4 characters from position 7 give "fast".
    return strText.substr(uOpen + 7, strText.find("</event>", uOpen) - uOpen - 7);
}

class StreamControlsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(vidratest::InitBothJoined());
    }
    void TearDown() override { VidraUninit(); }
};

TEST_F(StreamControlsE2e, EachFamilyReceivesTheControlsOfItsStream) {
    struct Row {
        int iDeviceType;
        const char* szKind;
        std::vector<std::string> events;
    };
    // The rows differ only after the first render_private_data_ex: orv gets one
    // show_private_data_on_capture, third gets two more render_private_data_ex.
    const std::vector<Row> rows = {
        {0, "orv",
         {"fast", "fast", "set_decode_frame_type", "get_pic_size", "set_display_region", "render_private_data",
          "render_private_data_ex", "show_private_data_on_capture", "enter_digital_zoom", "leave_digital_zoom"}},
        {1, "third",
         {"fast", "fast", "set_decode_frame_type", "get_pic_size", "set_display_region", "render_private_data",
          "render_private_data_ex", "render_private_data_ex", "render_private_data_ex", "enter_digital_zoom",
          "leave_digital_zoom"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.szKind);
        // Declared before the stream, which holds its address, so it is destroyed after it. A new
        // one per row starts the zoom count at zero.
        vidratest::CRecorder rec;
        CPlayStream stream(&rec, true);
        PlayStreamParam param;
        param.strDeviceType = row.iDeviceType;
        param.enumType = 1;
        param.hwnd = reinterpret_cast<HWND>(0x4343);
        ASSERT_TRUE(stream.StartPlayStream(param));
        ASSERT_TRUE(vidratest::WaitFor([&] { return stream.IsPlay(); }));
        // Marked once the stream plays, so that journal lines from before the controls stay out of
        // the comparison.
        const std::size_t uMark = vidratest::Peer().JournalMark(row.szKind);
        int iErr = 0;
        EXPECT_EQ(2, stream.SetSpeedTo(2, 0, 0, &iErr));
        EXPECT_TRUE(stream.SetDisplayRegion(0.0f, 0.0f, 0.5f, 0.5f, reinterpret_cast<HWND>(0x4343)));
        EXPECT_TRUE(stream.OpenRenderPrivateData(16));
        EXPECT_TRUE(stream.EnterDigitalZoom(reinterpret_cast<HWND>(0x4343), true));
        EXPECT_TRUE(stream.LeaveDigtalZoom());
        std::vector<std::string> events;
        const std::vector<vidratest::JournalLine> lines = vidratest::Peer().Journal(row.szKind);
        // Other directions and channels are skipped; a received text without an event adds an
        // empty entry and fails the comparison.
        for (std::size_t i = uMark; i < lines.size(); ++i)
            if (lines[i].strDir == "recv" && lines[i].strChannel == "ctod") events.push_back(EventOf(lines[i].strText));
        EXPECT_EQ(row.events, events);
        // The notices may arrive after the calls return, so their count is polled.
        EXPECT_TRUE(vidratest::WaitFor([&] {
            int iZoom = 0;
            for (const vidratest::Delivery& d : rec.Deliveries())
                if (d.iState == 17 || d.iState == 18) ++iZoom;
            return iZoom == 2;
        }));
        stream.Stop();
        // Stopped: refused without a request.
        EXPECT_EQ(0, stream.SetSpeedTo(1, 0, 0, &iErr));
        EXPECT_EQ(static_cast<int>(kNotPlaying), iErr);
    }
}

}  // namespace
