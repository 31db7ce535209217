#include "dpclient/ReplyBase.h"

#include "xml/StringToNumber.h"
#include "xml/XmlDocument.h"

namespace VIDRA {

CReplyBase::CReplyBase(CXmlDocument& doc) : m_strEvent(doc.GetData()) {
    // Each element is looked up even when an earlier one was missing.
    if (doc.FindElement("result_value")) {
        m_bResult = doc.GetData() == "1";
    } else {
        m_bError = true;
    }
    if (doc.FindElement("error_module")) {
        m_iErrorModule = StringToNumber<int>(doc.GetData());
    } else {
        m_bError = true;
    }
    if (doc.FindElement("error_code")) {
        m_iErrorCode = StringToNumber<int>(doc.GetData());
    } else {
        m_bError = true;
    }
}

CReplyBase::~CReplyBase() = default;

}  // namespace VIDRA
