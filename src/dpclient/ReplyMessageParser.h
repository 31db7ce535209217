// ReplyMessageParser.h — turns a reply text of a decode process into its
// message object.
//
// Parse finds the root "reply", its child "event" and the class of that event
// name (exact comparison, VIDRA_REPLY_MESSAGES), and builds it. It returns null
// for a text without that root or event, for an unknown event, and for an
// incomplete envelope (then with the info line "DP replay Client [<text>]").
// The caller owns the result and deletes it through CReplyBase. Stateless;
// any thread.
#pragma once

#include <string>

#include "dpclient/ReplyBase.h"

namespace VIDRA {

class CReplyMessageParser {
public:
    static CReplyBase* Parse(const std::string& strMessage);
};

}  // namespace VIDRA
