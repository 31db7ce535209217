// EventTable.h — event name -> message factory, for one kind of message.
//
// Built once from the catalogue rows (see the parsers) and then only read, so
// any thread may look up. Names are compared exactly (case and blanks count).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace VIDRA {

class CXmlDocument;

template <class TBase>
class CEventTable {
public:
    typedef TBase* (*Factory)(CXmlDocument& doc);
    struct Row {
        const char* const* ppEvents;
        std::size_t uEventCount;
        Factory pfnCreate;
    };

    template <class TMessage>
    static TBase* Create(CXmlDocument& doc) {
        return new TMessage(doc);
    }

    template <std::size_t N>
    explicit CEventTable(const Row (&rows)[N]) {
        for (const Row& row : rows)
            for (std::size_t i = 0; i < row.uEventCount; ++i) m_mapEvents.emplace(row.ppEvents[i], row.pfnCreate);
    }

    // Null when the event is not in the catalogue.
    Factory Find(const std::string& strEvent) const {
        const auto it = m_mapEvents.find(std::string_view(strEvent));
        return it == m_mapEvents.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<std::string_view, Factory> m_mapEvents;
};

}  // namespace VIDRA

// Row generators over a catalogue list (MessageCatalog.h), for a source that
// has `typedef <base> MessageBase;`: first the event-name arrays, then the rows.
#define VIDRA_EVENT_NAMES_OF(Type, Class, Events, Fields, Extra) \
    const char* const kEventsOf##Class[] = {VIDRA_UNPAREN Events};
#define VIDRA_EVENT_ROW_OF(Type, Class, Events, Fields, Extra) \
    {kEventsOf##Class, sizeof(kEventsOf##Class) / sizeof(kEventsOf##Class[0]), \
     &::VIDRA::CEventTable<MessageBase>::Create<Class>},
