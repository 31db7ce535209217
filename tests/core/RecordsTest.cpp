// Defaults of the exported records and of the decode-process start records;
// the order of the overlay-shape key.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/GraphParam.h"
#include "core/StreamPlayParams.h"
#include "vidra/ResultCodes.h"
#include "vidra/Vidra.h"

namespace {

using namespace VIDRA;

// One record, or one part of it, folded into a single truth value; a failure therefore names the
// case but not the field.
struct DefaultCase {
    const char* name;
    std::function<bool()> holds;
};

// Takes the array by reference, so its length stays part of the type and the loop can walk it. An
// array passed by value would decay to a pointer.
template <typename T>
bool AllZero(const T& array) {
    for (auto v : array)
        if (v != 0) return false;
    return true;
}

TEST(RecordDefaults, EveryRecordStartsAtItsDocumentedValues) {
    // The records are const and have no initialiser. The language accepts that only if the type
    // has its own default constructor or gives its members defaults, so a plain record with an
    // unset number would not even compile here.
    const PlayStreamParam p;
    const LOGINFO log;
    const SVAC_X509CertInfo cert;
    const SnapshotParam snap;
    const PictureFileInfo pic;
    const DisplayParam disp;
    const DisplayRegionPer region;
    const COLOR_PARAM color;
    const VIE_MODULE_PARAM vie;
    const SRTRANSFERPARAM sr;
    const FishEyeFecParam fec;
    const DISPLAY_INFO_YUV yuv;
    const OUT_PUT_DB_INFO db;
    const ORVStreamPlayParam orv;
    const ThirdStreamPlayParam third;

    // The lambdas refer to the records above and run only in the loop at the end of this test.
    const std::vector<DefaultCase> cases = {
        {"PlayStreamParam numbers that are not 0",
         [&] {
             // 0x200000 is 2097152 bytes, or 2 MiB. The refresh threshold is 15 here but
             // 0xFFFFFFFF in the common part of the two stream records further down, so the
             // defaults are not interchangeable.
             return p.decodebuffer_size == 0x200000 && p.displaybuffer_framenum == 6 && p.privatedata_type == 4 &&
                    p.autorefreshplaythreshold == 15 && p.m_strSecretKeyType == "128" && p.iDisplayEngine == 300;
         }},
        {"PlayStreamParam every other number 0",
         [&] {
             // Complements the case above: a field whose default moves away from 0 has to move
             // there as well.
             return p.hwnd == nullptr && p.enumType == 0 && p.head_data == nullptr && p.head_data_size == 0 &&
                    !p.is_GPU_decode && !p.reverse_play && !p.smalleagleeye_ability && !p.open_privatedata &&
                    p.strDeviceType == 0 && p.uDecodeThreadNum == 0 && p.streammode == 0 && p.tmtime == 0 &&
                    p.decodeerc == 0 && p.displayerrorrate == 0 && p.DelayPlayTime == 0 && p.iProcessMode == 0 &&
                    !p.FrameSmoothDrag;
         }},
        {"PlayStreamParam every other text empty",
         [&] {
             return p.strStreamKey.empty() && p.fontpath.empty() && p.strkeyVersion.empty() &&
                    p.strvkekvalue.empty() && p.strgbid.empty() && p.decparam.empty() &&
                    p.stCertInfo.CertificateData.empty() && p.stCertInfo.CrlData.empty() &&
                    p.stLogInfo.traceid.empty();
         }},
        {"LOGINFO handle -1, device type 0", [&] { return log.traceid.empty() && log.iHandle == -1 && log.iDeviceType == 0; }},
        {"SVAC_X509CertInfo all empty or 0",
         [&] {
             return cert.CertificateType == 0 && cert.CertificateData.empty() && cert.CertificateSize == 0 &&
                    cert.CrlType == 0 && cert.CrlData.empty() && cert.CrlSize == 0;
         }},
        {"SnapshotParam fisheye sub-port -1 and the whole picture",
         [&] {
             // The region is tested for being empty rather than for exact numbers: left is not
             // below right and top is not below bottom, as with four zeros. An empty region stands
             // for the whole picture.
             return snap.fisheye_subport == -1 && snap.picture_type == SNAPSHOT_JPEG &&
                    snap.snap_mode.enumSnapMode == 0 && snap.snap_mode.iSnapTimes == 0 && snap.snap_mode.iSpan == 0 &&
                    !(snap.region.left < snap.region.right) && !(snap.region.top < snap.region.bottom) &&
                    !snap.smalleagleeye_ability && !snap.fisheye_ability && snap.system_config_save_path.empty() &&
                    snap.custom_filename.empty();
         }},
        {"PictureFileInfo occur time -1",
         [&] {
             // The time starts at -1, so a record that was never filled differs from one with the
             // time 0.
             return pic.picture_name.empty() && pic.picture_path.empty() && pic.picture_occur_time == -1 &&
                    pic.picture_size == 0;
         }},
        {"DisplayParam all 0", [&] { return disp.uRegionNum == 0 && disp.hDestWnd == nullptr && disp.lReserved == 0 && disp.uReserved == 0; }},
        {"DisplayRegionPer the whole picture",
         [&] { return region.fLeftPer == 0.0f && region.fTopPer == 0.0f && region.fRightPer == 1.0f && region.fBottomPer == 1.0f; }},
        {"COLOR_PARAM all 0",
         [&] { return color.iRegionNum == 0 && color.iBrightness == 0 && color.iContrast == 0 && color.iSaturation == 0 && color.iHue == 0; }},
        {"VIE_MODULE_PARAM all 0",
         [&] { return vie.modu_flag == 0 && vie.usm_threshold == 0 && AllZero(vie.reserved1) && AllZero(vie.reserved2); }},
        {"SRTRANSFERPARAM all 0", [&] { return sr.axis_x == 0.0f && sr.value == 0.0f && sr.transform_count == 0; }},
        {"FishEyeFecParam all 0", [&] { return fec.nUpDateType == 0 && fec.nCut == 0 && fec.nAlpha == 0 && AllZero(fec.byReserved); }},
        {"data records zeroed", [&] { return yuv.pBuf == nullptr && yuv.pUser == nullptr && db.pstrOutPutDbInfo == nullptr && AllZero(db.byReserved); }},
        {"ORVStreamPlayParam buffers and the common part",
         [&] {
             // The buffer sizes sit in the record itself and the remaining settings in
             // stCommonParam. The stream key exists at both levels, and both must start empty.
             return orv.displaybuffer_framenum == 6 && orv.decodebuffer_size == 0x200000 &&
                    orv.stCommonParam.autorefreshplaythreshold == 0xFFFFFFFFu &&
                    orv.stCommonParam.privatedata_type == 4 && orv.stCommonParam.m_strSecretKeyType == "128" &&
                    orv.strStreamKey.empty() && orv.stCommonParam.strStreamKey.empty() && orv.stLogInfo.iHandle == -1;
         }},
        {"ThirdStreamPlayParam buffers and type",
         [&] {
             return third.displaybuffer_framenum == 6 && third.decodebuffer_size == 0x200000 && third.enumType == 0 &&
                    third.stCommonParam.autorefreshplaythreshold == 0xFFFFFFFFu && !third.stCommonParam.FrameSmoothDrag;
         }},
    };
    // EXPECT rather than ASSERT, so one run reports every record that is off.
    for (const DefaultCase& c : cases) EXPECT_TRUE(c.holds()) << c.name;
}

TEST(RecordDefaults, EnumValuesAreTheWireNumbers) {
    // Compared with plain numbers, so that inserting or reordering an enumerator fails here
    // instead of silently changing the values.
    EXPECT_EQ(0, INPUT_STREAM_ACCEPTED);
    EXPECT_EQ(1, INPUT_STREAM_FAILED);
    EXPECT_EQ(2, INPUT_STREAM_REFUSED);
    EXPECT_EQ(0, DecoderCompany::ORV);
    EXPECT_EQ(1, DecoderCompany::THIRD);
    EXPECT_EQ(4, VERSION_4);
    EXPECT_EQ(3, SNAPSHOT_D3D_BMP);
    // The size of an enum without a fixed underlying type is up to the compiler, and records that
    // carry it depend on four bytes.
    EXPECT_EQ(4u, sizeof(DecoderCompany::Type));
}

TEST(RecordDefaults, RecordsOwnTheirTexts) {
    PlayStreamParam a;
    a.strStreamKey = "key";
    a.stLogInfo.traceid = "trace";
    // The copy is taken before the source changes, so b must keep the old texts.
    PlayStreamParam b = a;
    // A hundred characters do not fit the small in-place buffer of the usual std::string, so this
    // replaces the storage as well as the content. A record that merely pointed at its text would
    // show it.
    a.strStreamKey.assign(100, 'x');
    a.stLogInfo.traceid.clear();
    EXPECT_EQ("key", b.strStreamKey);
    EXPECT_EQ("trace", b.stLogInfo.traceid);
}

TEST(GraphParamOrder, RegionThenUnsignedGraphId) {
    // Builds a key. The default arguments equal those of a new GraphParam, so a call with two
    // arguments differs from it only in region and id.
    auto P = [](unsigned region, int id, bool add = true, bool spec = false) {
        GraphParam p;
        p.region_num = region;
        p.graph_id = id;
        p.add_graph = add;
        p.spec_ch = spec;
        return p;
    };
    const GraphParam d;
    EXPECT_EQ(d.region_num, 0u);
    EXPECT_EQ(d.graph_id, 0);
    EXPECT_TRUE(d.add_graph);
    EXPECT_FALSE(d.spec_ch);
    std::map<GraphParam, int> store;
    // As an unsigned number, -1 is 4294967295, so this key sorts behind ids 1 and 2 of its region.
    // A signed comparison would put it first.
    store[P(1, -1)] = 1;
    store[P(1, 2)] = 2;
    store[P(0, 7)] = 3;
    store[P(1, 1)] = 4;
    store[P(1, 2, false, true)] = 5;  // the same key: add_graph and spec_ch do not count
    std::vector<int> order;
    for (const auto& kv : store) order.push_back(kv.second);
    // Region 0 comes first with value 3. Region 1 follows by id: 1 holds 4, 2 holds 5 because the
    // last store replaced the 2, and -1 holds 1. Five stores leave four entries.
    EXPECT_EQ(order, (std::vector<int>{3, 4, 5, 1}));
    // Equality must ignore the same two flags as the ordering; otherwise a key found in the map
    // could compare unequal to the one searched for.
    EXPECT_TRUE(P(2, 0) == P(2, 0, false, true));
    EXPECT_TRUE(P(2, 0) != P(2, 1));
}

}  // namespace

// The code table: a copied row would give two names one value (a client could
// not tell the failures apart) or put a code outside the three families.
TEST(ResultCodes, EveryCodeIsUniqueAndInItsFamily) {
    std::set<std::uint32_t> setValues;
    std::set<std::string> setNames;
    for (const VIDRA::ResultCodeRow& row : VIDRA::kResultCodeRows) {
        // Adds the row's name to every failure in this pass, since the checks below print only
        // values.
        SCOPED_TRACE(row.szName);
        // insert returns false in second when the value is already there, so the later of two
        // equal rows is the one reported.
        EXPECT_TRUE(setValues.insert(row.uValue).second);
        EXPECT_TRUE(setNames.insert(row.szName).second);
        // Clears the low 16 bits, which number the code within its family: 0x0E480001 becomes
        // 0x0E480000.
        const std::uint32_t uFamily = row.uValue & 0xFFFF0000u;
        EXPECT_TRUE(uFamily == 0x0E410000u || uFamily == 0x0E420000u || uFamily == 0x0E480000u);
        EXPECT_LT(row.uValue, 0x80000000u);  // reads the same as an int status
        // Made a string so that the characters are compared and not two addresses.
        EXPECT_NE(std::string(row.szMeaning), "");
    }
    // Codes that are offsets of a range start keep their documented sums.
    EXPECT_EQ(VIDRA::kRunTimeKeyError, VIDRA::kRunTimeInfoBase + 5);
    EXPECT_EQ(VIDRA::kPlayerBadArgument, VIDRA::kPlayerErrorBase + 1);
    EXPECT_EQ(VIDRA::kFunctionNotBound, VIDRA::kPlayerErrorBase + 99);
    EXPECT_EQ(VIDRA::kFileErrorOther, VIDRA::kFileErrorBase + 99);
}

// A fixed code that a handed-through number can also produce reads two ways;
// the header names each such pair, so a new fixed code inside a range must
// join the list (and the header's).
TEST(ResultCodes, TheFixedCodesInsideAHandedThroughRangeAreTheDocumentedOnes) {
    // Tells whether a number handed through from another source could come out as this code. Each
    // block below is one such source, added to a range start.
    auto bInRange = [](std::uint32_t uValue) {
        if (uValue > 0x0E420000u && uValue <= 0x0E420000u + 17) return true;  // errno 1 to 17
        // For a smaller code the unsigned subtraction wraps to a huge offset that fits neither
        // range: 0x0E410005 gives 0xFFF90005. The comparison with the start in the next line
        // therefore serves to leave out offset 0.
        const std::uint32_t uPlayer = uValue - 0x0E480000u;
        // Offsets 1 to 34 and 100 to 120 count, except 101. Offset 99 falls in the gap and does
        // not.
        if (uValue > 0x0E480000u && ((uPlayer <= 34) || (uPlayer >= 100 && uPlayer <= 120 && uPlayer != 101)))
            return true;
        // 0x3E8 is 1000, so the matches are 1000 plus one of the listed types, for example 1008 or
        // 1128, and not the numbers between them.
        for (std::uint32_t uType : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 16u, 32u, 64u, 128u})
            if (uValue == 0x0E4803E8u + uType) return true;
        // 0x7530 is 30000. This range has no upper end, so any code above that offset counts.
        return uValue > 0x0E487530u;  // any Brisal error
    };
    std::set<std::string> setInRange;
    // Names that contain "Base" are range starts, not codes a client receives, and are skipped. A
    // real code with that word in its name would escape this check.
    for (const VIDRA::ResultCodeRow& row : VIDRA::kResultCodeRows)
        if (bInRange(row.uValue) && std::string(row.szName).find("Base") == std::string::npos) setInRange.insert(row.szName);
    const std::set<std::string> kDocumented = {"kPlayerBadArgument", "kNoPictureBuffer",     "kPictureFileWriteFailed",
                                               "kRunTimeKeyError",   "kBrisalNotOffered",    "kBrisalConvertFailed",
                                               "kGraphKeyNotFound"};
    // Works both ways: it fails for a new code inside a range that is not listed, and for a listed
    // one that has left its range or the table.
    EXPECT_EQ(setInRange, kDocumented);
}
