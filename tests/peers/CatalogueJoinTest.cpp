// The simulated decode process's catalogue (peers/mediahost/Catalogue.h) joined
// with the library's tables: nothing else keeps the two in step. Every request
// the client sends has a peer row that answers with the reply event the client
// waits for, and the peer writes the reply class's elements in the order in
// which the class reads them; every request of the decode process that the
// client knows has a peer row with the request class's elements in its order.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "TextUtil.h"
#include "dpclient/MessageCatalog.h"
#include "dpclient/RequestCatalog.h"

namespace {

struct MessageClass {
    const char* szClass;
    std::vector<std::string> vecEvents;
    std::vector<std::string> vecElements;  // payload elements in reading order
};

// Element names of the field macros, in order (a constant reads no element).
#define VIDRA_FIELD(Store, Conv, Name, Elem, Def) Elem,
#define VIDRA_FIELD_NOGET(Store, Conv, Name, Elem, Def) Elem,
#define VIDRA_TEXT(Name, Elem) Elem,
#define VIDRA_PAIR(Name, Elem) Elem,
#define VIDRA_ERRCODE(Elem) Elem,
#define VIDRA_REC_FIELD(Conv, Member, Elem) Elem,
#define VIDRA_REC_PAIR(First, Second, Elem) Elem,
#define VIDRA_CONST(Store, Name, Value)
#define VIDRA_JOIN_CLASS(Type, Class, Events, Fields, Extra) {#Class, {VIDRA_UNPAREN Events}, {Fields}},
const MessageClass kReplyClasses[] = {VIDRA_REPLY_MESSAGES(VIDRA_JOIN_CLASS)};
const MessageClass kRequestClasses[] = {VIDRA_REQUEST_MESSAGES(VIDRA_JOIN_CLASS)};
#undef VIDRA_JOIN_CLASS
#include "dpclient/MessageFieldsUndef.inc"

struct ClientRequest {
    const char* szOperation;
    const char* szEvent;
    const char* szReplyEvent;
};
#define VIDRA_JOIN_REQUEST(Op, Event, ReplyEvent, ...) {#Op, Event, ReplyEvent},
const ClientRequest kClientRequests[] = {VIDRA_DP_CLIENT_REQUESTS(VIDRA_JOIN_REQUEST)};
#undef VIDRA_JOIN_REQUEST

template <std::size_t N>
const MessageClass* ClassOf(const MessageClass (&classes)[N], const std::string& strEvent) {
    for (const MessageClass& c : classes) {
        for (const std::string& e : c.vecEvents)
            if (e == strEvent) return &c;
    }
    return nullptr;
}

std::vector<std::string> PeerNames(const char* szPayload) {
    std::vector<std::string> vecNames;
    for (const auto& item : mediahost::ParsePayload(szPayload)) vecNames.push_back(item.first);
    return vecNames;
}

}  // namespace

TEST(CatalogueJoin, EveryClientRequestIsAnsweredWithTheAwaitedEventAndTheReplyClassesElements) {
    for (const ClientRequest& request : kClientRequests) {
        SCOPED_TRACE(request.szOperation);
        const mediahost::ClientEventRow* pRow = mediahost::FindClientEvent(request.szEvent);
        ASSERT_NE(pRow, nullptr) << "no peer row for " << request.szEvent;
        EXPECT_STREQ(pRow->szReplyEvent, request.szReplyEvent);
        const MessageClass* pClass = ClassOf(kReplyClasses, request.szReplyEvent);
        // A reply without a class of its own carries no payload the client reads.
        const std::vector<std::string> vecExpected =
            pClass != nullptr ? pClass->vecElements : std::vector<std::string>();
        EXPECT_EQ(PeerNames(pRow->szPayload), vecExpected) << (pClass != nullptr ? pClass->szClass : "(no class)");
    }
}

TEST(CatalogueJoin, EveryRequestOfTheDecodeProcessHasAPeerRowWithTheRequestClassesElements) {
    for (const MessageClass& c : kRequestClasses) {
        SCOPED_TRACE(c.szClass);
        bool bAny = false;
        for (const std::string& strEvent : c.vecEvents) {
            const mediahost::PeerRequestRow* pRow = mediahost::FindPeerRequest(strEvent.c_str());
            if (pRow == nullptr) continue;
            bAny = true;
            EXPECT_EQ(PeerNames(pRow->szPayload), c.vecElements) << strEvent;
        }
        EXPECT_TRUE(bAny) << "no peer row for any of the class's events";
    }
}
