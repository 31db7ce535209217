/*
 * Logs a decode process's request text, then builds the object of its event's class through a
 * factory taken from a table; a text that yields no object ends in null.
 */
#include "dpclient/RequestMessageParser.h"

#include "dpclient/EventTable.h"
#include "dpclient/RequestMessages.h"
#include "olog/PeerText.h"
#include "olog/WriteLogLine.h"
#include "xml/XmlDocument.h"

namespace VIDRA {

namespace {

typedef CRequestBase MessageBase;
VIDRA_REQUEST_MESSAGES(VIDRA_EVENT_NAMES_OF)
const CEventTable<CRequestBase>::Row kRequestRows[] = {VIDRA_REQUEST_MESSAGES(VIDRA_EVENT_ROW_OF)};

const CEventTable<CRequestBase>& RequestEvents() {
    static const CEventTable<CRequestBase> s_table(kRequestRows);
    return s_table;
}

}  // namespace

CRequestBase* CRequestMessageParser::Parse(const std::string& strMessage) {
    CXmlDocument doc(strMessage);
    // Written before the checks, because a text that fails on its root or event gets no debug line
    // further down.
    LOG_DEBUG(std::string(), "message=%s, recvive from decodeprogress mes start.",
              olog::PeerTextForLog(strMessage).c_str());
    if (!doc.FindElement("request") || !doc.IntoElement() || !doc.FindElement("event")) return nullptr;
    const CEventTable<CRequestBase>::Factory pfnCreate = RequestEvents().Find(doc.GetData());
    if (pfnCreate == nullptr) {
        LOG_DEBUG(std::string(), "message=%s, recvive from decodeprogress mes failed.request == NULL",
                  olog::PeerTextForLog(strMessage).c_str());
        return nullptr;
    }
    CRequestBase* pRequest = pfnCreate(doc);
    // A constructor returns no status, so a missing "resource_id" shows only in this flag; the
    // object exists by then and has to be deleted here.
    if (pRequest->IsError()) {
        LOG_DEBUG(std::string(), "DP request Client. message=%s", olog::PeerTextForLog(strMessage).c_str());
        delete pRequest;
        return nullptr;
    }
    return pRequest;
}

}  // namespace VIDRA
