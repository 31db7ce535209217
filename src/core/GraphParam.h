// GraphParam.h — the key under which every player stores an overlay shape,
// and the descriptor the decode-process players send with it ("draw_graph",
// "mod_graph"; "draw_graph" writes back the id the decode process assigned).
//
// Ordering and equality look at the region first and the graph id second,
// both as unsigned 32-bit numbers, so a shape under id -1 (the in-process
// region shape, a record-file graph re-created under -1) sorts after every
// other id of its region and is drawn over them; `add_graph` and `spec_ch`
// take no part (the request sender works spec_ch out from the text itself).
// A plain value; any thread.
#pragma once

#include <cstdint>

namespace VIDRA {

struct GraphParam {
    std::uint32_t region_num = 0;
    std::int32_t graph_id = 0;
    bool add_graph = true;
    bool spec_ch = false;

    bool operator<(const GraphParam& other) const {
        if (region_num != other.region_num) return region_num < other.region_num;
        return static_cast<std::uint32_t>(graph_id) < static_cast<std::uint32_t>(other.graph_id);
    }
    bool operator==(const GraphParam& other) const {
        return region_num == other.region_num && graph_id == other.graph_id;
    }
    bool operator!=(const GraphParam& other) const { return !(*this == other); }
};

}  // namespace VIDRA
