/*
 * Reads the resource id a request must carry; without it the error flag makes the parser delete
 * the object.
 */
#include "dpclient/RequestBase.h"

#include "xml/StringToNumber.h"
#include "xml/XmlDocument.h"

namespace VIDRA {

CRequestBase::CRequestBase(CXmlDocument& doc) {
    if (doc.FindElement("resource_id")) {
        m_uResourceId = StringToNumber<unsigned int>(doc.GetData());
    } else {
        m_bError = true;
    }
}

CRequestBase::~CRequestBase() = default;

}  // namespace VIDRA
