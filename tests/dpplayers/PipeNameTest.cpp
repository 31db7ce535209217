// The outgoing stream-pipe names: the family prefix, the client's process id
// and a per-process counter, each in decimal and separated, so two client
// processes whose ids agree in their low 16 bits still start apart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "dpplayers/DecodeProcessStream.h"

using namespace VIDRA;

TEST(StreamPipeName, PrefixPidAndCounterInDecimal) {
    const std::string strPid = std::to_string(::getpid());
    struct Row {
        CDecodeProcessStream::Family eFamily;
        const char* szPrefix;
    } rows[] = {{CDecodeProcessStream::kOwnDevice, "\\\\.\\pipe\\7391.123.456."},
                {CDecodeProcessStream::kOtherVendor, "\\\\.\\pipe\\Tripartite.123.456."}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.szPrefix);
        const std::string strFirst = CDecodeProcessStream::MakeStreamPipeName(row.eFamily);
        const std::string strSecond = CDecodeProcessStream::MakeStreamPipeName(row.eFamily);
        const std::string strHead = row.szPrefix + strPid + ".";
        ASSERT_EQ(strFirst.compare(0, strHead.size(), strHead), 0) << strFirst;
        ASSERT_EQ(strSecond.compare(0, strHead.size(), strHead), 0) << strSecond;
        const std::string strN1 = strFirst.substr(strHead.size());
        const std::string strN2 = strSecond.substr(strHead.size());
        ASSERT_FALSE(strN1.empty());
        EXPECT_EQ(strN1.find_first_not_of("0123456789"), std::string::npos) << strN1;
        EXPECT_EQ(std::stoull(strN2), std::stoull(strN1) + 1);
    }
}
