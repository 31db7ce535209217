// RequestMessageParser.h — turns a request text of a decode process into its
// message object.
//
// Parse writes the debug line "message=<text>, recvive from decodeprogress mes
// start.", finds the root "request", its child "event" and the class of that
// event name (exact comparison, VIDRA_REQUEST_MESSAGES), and builds it. It
// returns null for a text without that root or event, for an unknown event
// (debug line "... mes failed.request == NULL") and for a request without
// "resource_id" (debug line "DP request Client. message=<text>"). The caller
// owns the result and deletes it through CRequestBase. Stateless; any thread.
#pragma once

#include <string>

#include "dpclient/RequestBase.h"

namespace VIDRA {

class CRequestMessageParser {
public:
    static CRequestBase* Parse(const std::string& strMessage);
};

}  // namespace VIDRA
