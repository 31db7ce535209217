// RequestMessages.h — the classes of the decode process's own requests, one
// per row of VIDRA_REQUEST_MESSAGES (MessageCatalog.h): CRequestGetRegion,
// CRequestSnapNotify, ... Each derives from CRequestBase, returns its row's
// type from GetType and offers a const getter per payload field ("errModule" ->
// GetErrModule). Built only by CRequestMessageParser; read-only afterwards.
#pragma once

#include <string>

#include "dpclient/MessageCatalog.h"
#include "dpclient/RequestBase.h"

namespace VIDRA {

class CXmlDocument;

#include "dpclient/MessageFieldsDeclare.inc"
#define VIDRA_DECLARE_REQUEST(...) VIDRA_DECLARE_MESSAGE(CRequestBase, __VA_ARGS__)
VIDRA_REQUEST_MESSAGES(VIDRA_DECLARE_REQUEST)
#undef VIDRA_DECLARE_REQUEST
#include "dpclient/MessageFieldsUndef.inc"

}  // namespace VIDRA
