// Walks the message catalogue (MessageCatalog.h): every event name of both
// kinds gives its class and type; every field reads its element and keeps its
// default when the element is missing or when an earlier one is.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dpclient/MessageCatalog.h"
#include "dpclient/ReplyMessageParser.h"
#include "dpclient/ReplyMessages.h"
#include "dpclient/RequestMessageParser.h"
#include "dpclient/RequestMessages.h"

using namespace VIDRA;

namespace {

// Does not escape the text, so a caller that wants a special character must pass it already
// escaped.
std::string Element(const std::string& name, const std::string& text) {
    return "<" + name + ">" + text + "</" + name + ">";
}

std::string ReplyText(const std::string& event, const std::string& payload) {
    // The envelope values 1, 3 and 4 are the ones the tests expect back as result, error module
    // and error code. The payload follows them because elements are looked up in order.
    return "<reply>" + Element("event", event) + Element("result_value", "1") + Element("error_module", "3") +
           Element("error_code", "4") + payload + "</reply>";
}

std::string RequestText(const std::string& event, const std::string& payload) {
    // A request carries only the event and a resource id in its envelope; the 9 is checked again
    // through GetResourceId.
    return "<request>" + Element("event", event) + Element("resource_id", "9") + payload + "</request>";
}

std::unique_ptr<CReplyBase> ParseReply(const std::string& text) {
    // The unique_ptr takes over the raw pointer from Parse, so an ASSERT that leaves a test early
    // does not leak the message. A null result stays null and is left to the caller to check.
    return std::unique_ptr<CReplyBase>(CReplyMessageParser::Parse(text));
}

std::unique_ptr<CRequestBase> ParseRequest(const std::string& text) {
    return std::unique_ptr<CRequestBase>(CRequestMessageParser::Parse(text));
}

// The event names of a row expand to a comma-separated argument list of one or more names. This
// picks the first and ignores the rest.
template <class... T>
const char* FirstOf(const char* first, T...) {
    return first;
}

// The payload elements of one row, in lookup order, with the sample values
// that the check pass expects.
struct Payload {
    // The order is that of the fields in the catalogue row and must stay so, since the lookup
    // depends on it.
    std::vector<std::string> elements;
    // Returns the object itself so that the field macros can be strung together: a row expands to
    // Payload().Add(...).Add(...).
    Payload& Add(const char* name, const char* text) {
        elements.push_back(Element(name, text));
        return *this;
    }
    // Leaves out the first `from` elements: 0 gives the full payload, 1 drops the first element,
    // and the element count gives an empty text.
    std::string Join(std::size_t from) const {
        std::string out;
        for (std::size_t i = from; i < elements.size(); ++i) out += elements[i];
        return out;
    }
};

// In this pass a field turns into a chained call with its sample value. The same macro names are
// defined anew for each later pass, so one catalogue yields both the input and the checks.
#define VIDRA_FIELD(Store, Conv, Name, Elem, Def) .Add(Elem, "7")
// A field without a getter still adds its element, because the lookup would stop at the gap and
// the fields after it would keep their defaults.
#define VIDRA_FIELD_NOGET(Store, Conv, Name, Elem, Def) .Add(Elem, "7")
// Escaped here and expected as "t&x" later, which shows that the parser decodes entities.
#define VIDRA_TEXT(Name, Elem) .Add(Elem, "t&amp;x")
// Both numbers have an exact binary form, so the later checks can compare floats with plain
// equality.
#define VIDRA_PAIR(Name, Elem) .Add(Elem, "1.5,2.5")
// Differs from the 4 in the envelope, so the check can tell which of the two codes the message
// reports.
#define VIDRA_ERRCODE(Elem) .Add(Elem, "77")
#define VIDRA_REC_FIELD(Conv, Member, Elem) .Add(Elem, "7")
#define VIDRA_REC_PAIR(First, Second, Elem) .Add(Elem, "1.5,2.5")
// A constant has no element in the text and adds nothing to the payload.
#define VIDRA_CONST(Store, Name, Value)
// Keyed by the class name as text, which CHECK_ROW uses to find it again. A row without fields
// stores an empty payload, so the lookup with at() succeeds for it too.
#define ROW_PAYLOAD(Type, Class, Events, Fields, Extra) m[#Class] = Payload() Fields;
std::map<std::string, Payload> ReplyPayloads() {
    std::map<std::string, Payload> m;
    VIDRA_REPLY_MESSAGES(ROW_PAYLOAD)
    return m;
}
std::map<std::string, Payload> RequestPayloads() {
    std::map<std::string, Payload> m;
    VIDRA_REQUEST_MESSAGES(ROW_PAYLOAD)
    return m;
}
#undef ROW_PAYLOAD
#include "dpclient/MessageFieldsUndef.inc"

}  // namespace

TEST(MessageCatalog, EveryEventGivesItsClassAndType) {
    // Types and events are collected per kind, because a number may be used once by a reply and
    // once by a request.
    std::set<unsigned int> replyTypes, requestTypes;
    std::set<std::string> replyEvents, requestEvents;
    int replyClasses = 0, requestClasses = 0;
// Runs for every event name of a row with the envelope alone, so a message must parse without any
// payload. The null check is an ASSERT because the lines after it use the pointer. Type##u glues a
// suffix to the number to compare unsigned values, so the catalogue must give the type as a plain
// literal.
#define CHECK_REPLY_ROW(Type, Class, Events, Fields, Extra)                                  \
    ++replyClasses;                                                                          \
    EXPECT_TRUE(replyTypes.insert(Type).second) << "type " << Type << " twice";               \
    for (const char* event : {VIDRA_UNPAREN Events}) {                                       \
        EXPECT_TRUE(replyEvents.insert(event).second) << event;                              \
        const auto reply = ParseReply(ReplyText(event, ""));                                 \
        ASSERT_NE(reply, nullptr) << event;                                                  \
        EXPECT_NE(dynamic_cast<const Class*>(reply.get()), nullptr) << event << " " #Class;  \
        EXPECT_EQ(reply->GetType(), Type##u) << event;                                       \
        EXPECT_TRUE(reply->GetResult());                                                     \
        EXPECT_EQ(reply->GetErrorModule(), 3);                                               \
        EXPECT_EQ(reply->GetErrorCode(), 4);                                                 \
    }
    VIDRA_REPLY_MESSAGES(CHECK_REPLY_ROW)
#undef CHECK_REPLY_ROW
#define CHECK_REQUEST_ROW(Type, Class, Events, Fields, Extra)                                  \
    ++requestClasses;                                                                          \
    EXPECT_TRUE(requestTypes.insert(Type).second) << "type " << Type << " twice";               \
    for (const char* event : {VIDRA_UNPAREN Events}) {                                         \
        EXPECT_TRUE(requestEvents.insert(event).second) << event;                              \
        const auto request = ParseRequest(RequestText(event, ""));                             \
        ASSERT_NE(request, nullptr) << event;                                                  \
        EXPECT_NE(dynamic_cast<const Class*>(request.get()), nullptr) << event << " " #Class;  \
        EXPECT_EQ(request->GetType(), Type##u) << event;                                       \
        EXPECT_EQ(request->GetResourceId(), 9u);                                               \
    }
    VIDRA_REQUEST_MESSAGES(CHECK_REQUEST_ROW)
#undef CHECK_REQUEST_ROW
    // 96 reply classes plus the two envelope-only ones; two classes have two
    // names (one of them the general interface, answered under both).
    EXPECT_EQ(replyClasses, 98);
    // The 98 classes have one name each, plus a second name for two of them, which makes 100.
    EXPECT_EQ(replyEvents.size(), 100u);
    EXPECT_EQ(requestClasses, 22);
    EXPECT_EQ(requestEvents.size(), 22u);
    // Collects the numbers that both kinds use. For these the type alone does not tell a reply
    // from a request.
    std::set<unsigned int> shared;
    for (unsigned int t : replyTypes)
        if (requestTypes.count(t) != 0) shared.insert(t);
    EXPECT_EQ(shared, (std::set<unsigned int>{24, 76, 91, 92, 93}));
    // Numbers that neither kind may take. Each count is 0 or 1, so the sum is 0 only if both sets
    // lack the number.
    for (unsigned int unused : {26u, 37u, 44u, 45u, 81u, 82u, 83u, 84u, 85u}) {
        EXPECT_EQ(replyTypes.count(unused) + requestTypes.count(unused), 0u) << unused;
    }
    // The names that the client sends with no reply class of the catalogue's
    // own: the general interface is answered under either of its names.
    const auto general = ParseReply(ReplyText("st_general_interface", ""));
    // ASSERT, because the next line reads through the pointer.
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->GetType(), 117u);
    EXPECT_NE(ParseReply(ReplyText("set_link_remark", "")), nullptr);
    EXPECT_NE(ParseReply(ReplyText("get_svac_stream_info", "")), nullptr);
}

// One row: parse its first event with the payload elements from `drop` on
// (for each `drop` in the test's list `drops`) and run the field checks, which
// each test defines through the field macros.
#define CHECK_ROW(Parse, Text, PayloadMap, Class, Events, Fields)                              \
    {                                                                                          \
        const Payload& payload = PayloadMap.at(#Class);                                        \
        for (std::size_t drop : drops) {                                                       \
            const std::size_t from = std::min(drop, payload.elements.size());                  \
            const auto msg = Parse(Text(FirstOf(VIDRA_UNPAREN Events), payload.Join(from)));   \
            const Class* m = dynamic_cast<const Class*>(msg.get());                            \
            ASSERT_NE(m, nullptr) << #Class;                                                   \
            (void)m;                                                                           \
            Fields                                                                             \
        }                                                                                      \
    }
// Expects the test around it to have locals named replyPayloads and drops; the request variant
// needs requestPayloads instead.
#define CHECK_REPLY(Type, Class, Events, Fields, Extra) \
    CHECK_ROW(ParseReply, ReplyText, replyPayloads, Class, Events, Fields)
#define CHECK_REQUEST(Type, Class, Events, Fields, Extra) \
    CHECK_ROW(ParseRequest, RequestText, requestPayloads, Class, Events, Fields)

// Defaults: with the envelope only, and with every payload element but the
// first (the lookup stops at the first missing one, so none is read).
#define VIDRA_FIELD(Store, Conv, Name, Elem, Def) EXPECT_EQ(m->Get##Name(), static_cast<Store>(Def)) << Elem;
// Nothing can be read back without a getter, so both check passes leave this field out.
#define VIDRA_FIELD_NOGET(Store, Conv, Name, Elem, Def)
#define VIDRA_TEXT(Name, Elem) EXPECT_EQ(m->Get##Name(), "") << Elem;
#define VIDRA_PAIR(Name, Elem)                \
    EXPECT_EQ(m->Get##Name##First(), 0.0f);  \
    EXPECT_EQ(m->Get##Name##Second(), 0.0f);
// The envelope's 4 must survive when the payload brings no code of its own.
#define VIDRA_ERRCODE(Elem) EXPECT_EQ(m->GetErrorCode(), 4);
// These fields live in the record behind GetFecParam and not in the message, so they are reached
// by member name and start at 0.
#define VIDRA_REC_FIELD(Conv, Member, Elem) EXPECT_EQ(m->GetFecParam()->Member, static_cast<Conv>(0)) << Elem;
#define VIDRA_REC_PAIR(First, Second, Elem)    \
    EXPECT_EQ(m->GetFecParam()->First, 0.0f); \
    EXPECT_EQ(m->GetFecParam()->Second, 0.0f);
// Comes from the class and not from the text, so the check is the same with and without a payload.
#define VIDRA_CONST(Store, Name, Value) EXPECT_EQ(m->Get##Name(), static_cast<Store>(Value));

TEST(MessageCatalog, MissingPayloadKeepsEveryDefault) {
    const auto replyPayloads = ReplyPayloads();
    const auto requestPayloads = RequestPayloads();
    // The first value is the largest size_t, which CHECK_ROW cuts down to the element count,
    // leaving the envelope only. The 1 drops just the first element. For a row with three
    // elements, the payload then holds none, and after that the last two.
    const std::size_t drops[] = {static_cast<std::size_t>(-1), 1};
    VIDRA_REPLY_MESSAGES(CHECK_REPLY)
    VIDRA_REQUEST_MESSAGES(CHECK_REQUEST)
}
#include "dpclient/MessageFieldsUndef.inc"

// Every field reads its element when all of them stand in order.
#define VIDRA_FIELD(Store, Conv, Name, Elem, Def) EXPECT_EQ(m->Get##Name(), static_cast<Store>(7)) << Elem;
#define VIDRA_FIELD_NOGET(Store, Conv, Name, Elem, Def)
// The decoded form of the escaped sample text.
#define VIDRA_TEXT(Name, Elem) EXPECT_EQ(m->Get##Name(), "t&x") << Elem;
#define VIDRA_PAIR(Name, Elem)                \
    EXPECT_EQ(m->Get##Name##First(), 1.5f);  \
    EXPECT_EQ(m->Get##Name##Second(), 2.5f);
// The payload's 77 must replace the envelope's 4.
#define VIDRA_ERRCODE(Elem) EXPECT_EQ(m->GetErrorCode(), 77);
// The 7 is converted to the field's own type first, so integer and float members are compared
// without a mixed-type comparison.
#define VIDRA_REC_FIELD(Conv, Member, Elem) EXPECT_EQ(m->GetFecParam()->Member, static_cast<Conv>(7)) << Elem;
#define VIDRA_REC_PAIR(First, Second, Elem)    \
    EXPECT_EQ(m->GetFecParam()->First, 1.5f); \
    EXPECT_EQ(m->GetFecParam()->Second, 2.5f);
#define VIDRA_CONST(Store, Name, Value) EXPECT_EQ(m->Get##Name(), static_cast<Store>(Value));

TEST(MessageCatalog, EveryFieldReadsItsElement) {
    const auto replyPayloads = ReplyPayloads();
    const auto requestPayloads = RequestPayloads();
    // Drops nothing, so each row is parsed once with its full payload.
    const std::size_t drops[] = {0};
    // The check macros look up the field macros when they are expanded, so the same CHECK_REPLY
    // now applies the definitions just above and not those of the defaults test.
    VIDRA_REPLY_MESSAGES(CHECK_REPLY)
    VIDRA_REQUEST_MESSAGES(CHECK_REQUEST)
}
#undef CHECK_ROW
#undef CHECK_REPLY
#undef CHECK_REQUEST
#include "dpclient/MessageFieldsUndef.inc"
