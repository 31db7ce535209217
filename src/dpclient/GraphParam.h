// GraphParam.h — the descriptor that goes with an overlay-shape text to a
// decode process ("draw_graph", "mod_graph").
//
// The decode-process players set the region number, the graph id and the
// add-graph flag; "draw_graph" writes back the id the decode process assigned.
// spec_ch is worked out by the request sender itself from the text, never read
// from here. A plain value; no locks.
#pragma once

#include <cstdint>

namespace VIDRA {

struct GraphParam {
    std::uint32_t region_num = 0;
    std::int32_t graph_id = 0;
    bool add_graph = true;
    bool spec_ch = false;
};

}  // namespace VIDRA
