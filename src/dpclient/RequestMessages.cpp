/*
 * Expands one definition macro over the rows of the request catalog, with CRequestBase passed as
 * the base class.
 */
#include "dpclient/RequestMessages.h"

#include "xml/StringToNumber.h"
#include "xml/XmlDocument.h"

namespace VIDRA {

#include "dpclient/MessageFieldsRead.inc"
#define VIDRA_DEFINE_REQUEST(...) VIDRA_DEFINE_MESSAGE(CRequestBase, __VA_ARGS__)
VIDRA_REQUEST_MESSAGES(VIDRA_DEFINE_REQUEST)
#undef VIDRA_DEFINE_REQUEST
#include "dpclient/MessageFieldsUndef.inc"

}  // namespace VIDRA
