/*
 * Turns a reply text into the object of its event's class: the event name picks a factory from a
 * table built once, and the factory reads the rest of the document.
 */
#include "dpclient/ReplyMessageParser.h"

#include "dpclient/EventTable.h"
#include "dpclient/ReplyMessages.h"
#include "olog/PeerText.h"
#include "olog/WriteLogLine.h"
#include "xml/XmlDocument.h"

namespace VIDRA {

namespace {

typedef CReplyBase MessageBase;
VIDRA_REPLY_MESSAGES(VIDRA_EVENT_NAMES_OF)
const CEventTable<CReplyBase>::Row kReplyRows[] = {VIDRA_REPLY_MESSAGES(VIDRA_EVENT_ROW_OF)};

const CEventTable<CReplyBase>& ReplyEvents() {
    static const CEventTable<CReplyBase> s_table(kReplyRows);
    return s_table;
}

}  // namespace

CReplyBase* CReplyMessageParser::Parse(const std::string& strMessage) {
    CXmlDocument doc(strMessage);
    if (!doc.FindElement("reply") || !doc.IntoElement() || !doc.FindElement("event")) return nullptr;
    const CEventTable<CReplyBase>::Factory pfnCreate = ReplyEvents().Find(doc.GetData());
    if (pfnCreate == nullptr) return nullptr;
    // The factory must run while doc still stands on "event", because the base constructor takes
    // the name from there before moving on.
    CReplyBase* pReply = pfnCreate(doc);
    if (pReply->IsError()) {
        LOG_INFO(std::string(), "DP replay Client [%s]", olog::PeerTextForLog(strMessage).c_str());
        delete pReply;
        return nullptr;
    }
    return pReply;
}

}  // namespace VIDRA
