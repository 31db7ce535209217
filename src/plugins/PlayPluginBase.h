// PlayPluginBase.h — CPlayPluginBase, the interface of a play plugin.
//
// A play plugin plays one stream or one file inside the client's process over
// one port of one player library. Its only caller is the in-process stream
// player's plugin wrapper, which creates a concrete plugin, drives it through
// this interface on the client's threads and deletes it through its concrete
// type: the destructor is protected and not virtual, so deleting through the
// interface does not compile, and every plugin is final. Every operation logs
// and reports its own failures (the library's last error) and returns its
// failure value. The slots are listed once, in PlayPluginCatalog.h.
#pragma once

#include "plugins/PlayPluginCatalog.h"

class CPlayPluginBase {
public:
#define PLAY_PLUGIN_DECLARE_PURE(slot, brisal, result, name, params) virtual result name params = 0;
    PLAY_PLUGIN_SLOTS(PLAY_PLUGIN_DECLARE_PURE)
#undef PLAY_PLUGIN_DECLARE_PURE

protected:
    CPlayPluginBase() = default;
    ~CPlayPluginBase() = default;
    CPlayPluginBase(const CPlayPluginBase&) = delete;
    CPlayPluginBase& operator=(const CPlayPluginBase&) = delete;
};

// The number of slots of the interface.
#define PLAY_PLUGIN_COUNT_SLOT(slot, brisal, result, name, params) +1
constexpr int kPlayPluginSlotCount = 0 PLAY_PLUGIN_SLOTS(PLAY_PLUGIN_COUNT_SLOT);
#undef PLAY_PLUGIN_COUNT_SLOT
static_assert(kPlayPluginSlotCount == 109, "the play-plugin interface has 109 slots");
