// Singleton.h — the base library's non-copyable base and singleton template.
//
// CSingleton<T>::Instance() constructs T on the first call (thread-safe: a
// function-local static behind a process-wide once) and returns the same
// object ever after. The object is never destroyed: library threads may still
// reach it while the process exits. T befriends CSingleton<T> when its
// constructor is private.
#pragma once

namespace Base {

class CNoncopyable {
protected:
    CNoncopyable() = default;
    ~CNoncopyable() = default;

public:
    CNoncopyable(const CNoncopyable&) = delete;
    CNoncopyable& operator=(const CNoncopyable&) = delete;
};

template <typename T>
class CSingleton : public CNoncopyable {
public:
    static T& Instance() {
        static T* s_instance = new T();
        return *s_instance;
    }

protected:
    CSingleton() = default;
    ~CSingleton() = default;
};

}  // namespace Base
