// SlotMacros.h — what the two player catalogues (PlayStreamCatalog.h,
// PlayLocalFileCatalog.h) share: their leading columns and the helpers that
// read them.
//
// Both catalogues open every row with the same six columns,
//   X(slot, impl, return type, name, (parameters), (argument names), ...)
// and add their own after them. impl tells whether the row is a virtual slot
// of the player's base and where its body lives:
//   PURE     a slot every player implements ("= 0" in the base);
//   DEFAULT  a slot the base answers with the row's default, a player may
//            override it (stream catalogue only);
//   BASE     a slot with a real body in the base's source (stream only);
//   READ     not a slot: a non-virtual read of the base's shared state, which
//            the front forwards like a slot; slot column "-";
//   FRONT    not a slot: an operation the front alone has; slot column "-".
// Compile-time only; no state.
#pragma once

#include <cstddef>

// Keeps its tokens for a row that is a virtual slot, drops them otherwise:
// VIDRA_SLOT_IF(impl)(tokens).
#define VIDRA_SLOT_IF(impl) VIDRA_SLOT_IF_##impl
#define VIDRA_SLOT_IF_PURE(...) __VA_ARGS__
#define VIDRA_SLOT_IF_DEFAULT(...) __VA_ARGS__
#define VIDRA_SLOT_IF_BASE(...) __VA_ARGS__
#define VIDRA_SLOT_IF_READ(...)
#define VIDRA_SLOT_IF_FRONT(...)

// Declaration inside the base class: pure slots "= 0", DEFAULT and BASE slots
// get a body in the base's source file, READ and FRONT rows nothing.
#define VIDRA_SLOT_DECLARE(slot, impl, ret, name, params, ...) VIDRA_SLOT_DECLARE_##impl(ret, name, params)
#define VIDRA_SLOT_DECLARE_PURE(ret, name, params) virtual ret name params = 0;
#define VIDRA_SLOT_DECLARE_DEFAULT(ret, name, params) virtual ret name params;
#define VIDRA_SLOT_DECLARE_BASE(ret, name, params) virtual ret name params;
#define VIDRA_SLOT_DECLARE_READ(ret, name, params)
#define VIDRA_SLOT_DECLARE_FRONT(ret, name, params)

// Declaration inside a player that implements every PURE slot (the others
// it overrides by hand, if at all).
#define VIDRA_SLOT_OVERRIDE(slot, impl, ret, name, params, ...) VIDRA_SLOT_OVERRIDE_##impl(ret, name, params)
#define VIDRA_SLOT_OVERRIDE_PURE(ret, name, params) ret name params override;
#define VIDRA_SLOT_OVERRIDE_DEFAULT(ret, name, params)
#define VIDRA_SLOT_OVERRIDE_BASE(ret, name, params)
#define VIDRA_SLOT_OVERRIDE_READ(ret, name, params)
#define VIDRA_SLOT_OVERRIDE_FRONT(ret, name, params)

// The slot number of a slot row, for the check below and for tables that tests walk.
#define VIDRA_SLOT_NUMBER(slot, impl, ...) VIDRA_SLOT_IF(impl)(slot, )

// The bodies of an exported class's methods, by the facade column: the class
// (cls) holds its front in m_pImpl, and its source defines
// int FailedStatus(int iLastError) (the code, or kPlayOperationFailed for 0).
//   PASS     the front's signature, returns the front's result;
//   CONST    the same as a const method;
//   STATUS   returns int: 0 for true, else FailedStatus of the last error;
//   HAND     nothing: written by hand in the class's source;
//   NOFRONT  nothing: the class has no such method.
#define VIDRA_FACADE_DEFINE_PASS(cls, name, ret, params, args) \
    ret cls::name params { return m_pImpl->name args; }
#define VIDRA_FACADE_DEFINE_CONST(cls, name, ret, params, args) \
    ret cls::name params const { return m_pImpl->name args; }
#define VIDRA_FACADE_DEFINE_STATUS(cls, name, ret, params, args) \
    int cls::name params { return m_pImpl->name args ? 0 : FailedStatus(m_pImpl->GetLastError()); }
#define VIDRA_FACADE_DEFINE_HAND(cls, name, ret, params, args)
#define VIDRA_FACADE_DEFINE_NOFRONT(cls, name, ret, params, args)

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

// Checks at compile time that a catalogue's slot rows are slots 1..count, in
// order (its READ and FRONT rows are not counted).
#define VIDRA_CHECK_SLOT_CATALOGUE(catalogue, count)                                                  \
    namespace {                                                                                       \
    constexpr int kCatalogueSlots[] = {catalogue(VIDRA_SLOT_NUMBER)};                                 \
    static_assert(sizeof(kCatalogueSlots) / sizeof(kCatalogueSlots[0]) == (count),                    \
                  #catalogue " has slots 1 to " #count);                                              \
    static_assert(::VIDRA::SlotsAreConsecutive(kCatalogueSlots, (count)),                              \
                  #catalogue " lists every slot once, in order");                                     \
    }
