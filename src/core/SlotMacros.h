// SlotMacros.h — helpers that turn a slot catalogue (PlayStreamSlots.h,
// PlayLocalFileSlots.h) into declarations, default bodies and checks.
//
// A catalogue line is X(slot, impl, ret, name, (params), (args), default).
// Compile-time only; no state.
#pragma once

#include <cstddef>

// Declarations inside the base class: pure slots "= 0", the others get a body
// in the base's source file.
#define VIDRA_SLOT_DECLARE(slot, impl, ret, name, params, args, dflt) VIDRA_SLOT_DECLARE_##impl(ret, name, params)
#define VIDRA_SLOT_DECLARE_PURE(ret, name, params) virtual ret name params = 0;
#define VIDRA_SLOT_DECLARE_DEFAULT(ret, name, params) virtual ret name params;
#define VIDRA_SLOT_DECLARE_BASE(ret, name, params) virtual ret name params;

// Bodies of the DEFAULT slots (return the catalogue's default, change nothing).
#define VIDRA_SLOT_DEFAULT_BODY(cls, impl, ret, name, params, args, dflt) \
    VIDRA_SLOT_DEFAULT_BODY_##impl(cls, ret, name, params, args, dflt)
#define VIDRA_SLOT_DEFAULT_BODY_PURE(cls, ret, name, params, args, dflt)
#define VIDRA_SLOT_DEFAULT_BODY_BASE(cls, ret, name, params, args, dflt)
#define VIDRA_SLOT_DEFAULT_BODY_DEFAULT(cls, ret, name, params, args, dflt) \
    ret cls::name params {                                                  \
        ::VIDRA::IgnoreSlotArgs args;                                       \
        return dflt;                                                        \
    }

// The slot number and the name of a line, for tables that tests walk.
#define VIDRA_SLOT_NUMBER(slot, impl, ret, name, params, args, dflt) slot,
#define VIDRA_SLOT_NAME(slot, impl, ret, name, params, args, dflt) #name,

namespace VIDRA {

// Swallows the arguments of a body that does not use them.
template <typename... T>
inline void IgnoreSlotArgs(const T&...) {}

// A value-initialised result of any slot type (void included).
template <typename T>
inline T SlotDefault() {
    return T();
}
template <>
inline void SlotDefault<void>() {}

// True when the catalogue's slots run 1, 2, 3 ... without a gap.
constexpr bool SlotsAreConsecutive(const int* piSlots, std::size_t uCount) {
    for (std::size_t i = 0; i < uCount; ++i)
        if (piSlots[i] != static_cast<int>(i) + 1) return false;
    return true;
}

}  // namespace VIDRA

// Checks at compile time that a catalogue has slots 1..count, in order.
#define VIDRA_CHECK_SLOT_CATALOGUE(catalogue, count)                                                  \
    namespace {                                                                                       \
    constexpr int kCatalogueSlots[] = {catalogue(VIDRA_SLOT_NUMBER)};                                 \
    static_assert(sizeof(kCatalogueSlots) / sizeof(kCatalogueSlots[0]) == (count),                    \
                  #catalogue " has slots 1 to " #count);                                              \
    static_assert(::VIDRA::SlotsAreConsecutive(kCatalogueSlots, (count)),                              \
                  #catalogue " lists every slot once, in order");                                     \
    }
