// NonThreadSafe.h — the base library's marker base for classes that are not
// thread-safe by themselves (their users serialise the calls). It has no
// operations and no state.
#pragma once

namespace Base {

class CNonThreadSafe {
protected:
    CNonThreadSafe() = default;
    ~CNonThreadSafe() = default;
};

}  // namespace Base
