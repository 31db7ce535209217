// ThreadCallMarks.h — which objects have a call running on this thread.
//
// A CScope marks an object for as long as it lives, on the thread that made
// it (scopes nest). CountOnThisThread tells how many marks of an object the
// calling thread holds. Objects that wait for their running calls to end use
// it not to wait for a call that runs on the waiting thread itself (a
// listener that closes its own pipe, a task that revokes its own factory).
// Tag keeps the marks of unrelated users apart. Thread-safe by being per thread.
#pragma once

namespace Base {

template <class Tag>
class CThreadCallMarks {
public:
    class CScope {
    public:
        explicit CScope(const void* pObject) : m_pObject(pObject), m_pOuter(Head()) { Head() = this; }
        ~CScope() { Head() = m_pOuter; }
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        friend class CThreadCallMarks;
        const void* m_pObject;
        CScope* m_pOuter;
    };

    static int CountOnThisThread(const void* pObject) {
        int n = 0;
        for (const CScope* s = Head(); s != nullptr; s = s->m_pOuter) n += s->m_pObject == pObject ? 1 : 0;
        return n;
    }

private:
    static CScope*& Head() {
        thread_local CScope* s_pHead = nullptr;
        return s_pHead;
    }
};

}  // namespace Base
