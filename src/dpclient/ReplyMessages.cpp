#include "dpclient/ReplyMessages.h"

#include <vector>

#include "xml/StringToNumber.h"
#include "xml/XmlDocument.h"

namespace VIDRA {

namespace {

// A pair element: exactly two comma-separated numbers, else both stay as they are.
void ReadFloatPair(const std::string& strText, float& fFirst, float& fSecond) {
    std::vector<float> vecValues;
    SplitToFloats(vecValues, strText, ',');
    if (vecValues.size() == 2) {
        fFirst = vecValues[0];
        fSecond = vecValues[1];
    }
}

}  // namespace

#include "dpclient/MessageFieldsRead.inc"
#define VIDRA_DEFINE_REPLY(...) VIDRA_DEFINE_MESSAGE(CReplyBase, __VA_ARGS__)
VIDRA_REPLY_MESSAGES(VIDRA_DEFINE_REPLY)
#undef VIDRA_DEFINE_REPLY
#include "dpclient/MessageFieldsUndef.inc"

// The decode process reports an unknown remainder as 0xFFFFFFFF with both
// stream counts 0; that means nothing is buffered.
unsigned long long CReplyBufferRemain::GetBufferRemain() const {
    if (m_BufferRemain == 0xFFFFFFFFull && m_UBufferAudio == 0 && m_UBufferVedio == 0) return 0;
    return m_BufferRemain;
}

void CReplyGetPTZInfo::GetPTZInfo(unsigned int& uPtzP, unsigned int& uPtzT, unsigned int& uPtzZ) const {
    uPtzP = m_PtzP;
    uPtzT = m_PtzT;
    uPtzZ = m_PtzZ;
}

}  // namespace VIDRA
