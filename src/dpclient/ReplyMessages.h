// ReplyMessages.h — the reply classes, one per row of VIDRA_REPLY_MESSAGES
// (MessageCatalog.h): CReplyStop, CReplyApplyResource, ... Each derives from
// CReplyBase, returns its row's type from GetType and offers a const getter per
// payload field (the element name in mixed case: "pipe_name" -> GetPipeName),
// plus the hand-written getters of its row. Built only by CReplyMessageParser;
// read-only afterwards.
#pragma once

#include <string>

#include "vidra/PlayRecords.h"
#include "dpclient/MessageCatalog.h"
#include "dpclient/ReplyBase.h"

namespace VIDRA {

class CXmlDocument;

#include "dpclient/MessageFieldsDeclare.inc"
#define VIDRA_DECLARE_REPLY(...) VIDRA_DECLARE_MESSAGE(CReplyBase, __VA_ARGS__)
VIDRA_REPLY_MESSAGES(VIDRA_DECLARE_REPLY)
#undef VIDRA_DECLARE_REPLY
#include "dpclient/MessageFieldsUndef.inc"

}  // namespace VIDRA
