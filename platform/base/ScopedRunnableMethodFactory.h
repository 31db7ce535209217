// ScopedRunnableMethodFactory.h — makes tasks that call a member function of
// the factory's owner, and that do nothing once the factory is gone.
//
// The factory is a member of its owner (T). NewRunnableMethod(&T::Fn, args...)
// returns a new task (RunnableMethod, a CCancelableTask) that keeps copies of
// the arguments and calls pOwner->Fn(args...) when run. Destroying the factory
// (or RevokeAll) disables every task made so far: such a task does nothing
// when run, and the destruction waits for a call already running on another
// thread to end, so the owner is never called after its factory is gone.
//
// Threads: tasks may run on any thread; NewRunnableMethod and RevokeAll are
// called by the owner's thread(s), not concurrently with each other.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/CancelableTask.h"
#include "base/TaskRevoker.h"

namespace Base {

template <class T>
class CScopedRunnableMethodFactory {
public:
    explicit CScopedRunnableMethodFactory(T* pObject)
        : m_pObject(pObject), m_pRevoker(std::make_shared<CTaskRevoker>(pObject)) {}
    ~CScopedRunnableMethodFactory() { m_pRevoker->Revoke(); }
    CScopedRunnableMethodFactory(const CScopedRunnableMethodFactory&) = delete;
    CScopedRunnableMethodFactory& operator=(const CScopedRunnableMethodFactory&) = delete;

    template <class Method, class Params>
    class RunnableMethod : public CCancelableTask {
    public:
        RunnableMethod(std::shared_ptr<CTaskRevoker> pRevoker, Method method, Params params)
            : m_pRevoker(std::move(pRevoker)), m_method(method), m_params(std::move(params)) {}
        void Run() override {
            if (m_bCancelled.load()) return;
            m_pRevoker->RunIfAlive(
                [](void* pOwner, void* pSelf) {
                    RunnableMethod* self = static_cast<RunnableMethod*>(pSelf);
                    T* pObject = static_cast<T*>(pOwner);
                    std::apply([&](auto&... args) { std::invoke(self->m_method, pObject, args...); },
                               self->m_params);
                },
                this);
        }
        void Cancel() override { m_bCancelled = true; }

    private:
        std::shared_ptr<CTaskRevoker> m_pRevoker;
        Method m_method;
        Params m_params;
        std::atomic<bool> m_bCancelled{false};
    };

    template <class Method, class... Args>
    CCancelableTask* NewRunnableMethod(Method method, Args&&... args) {
        using Params = std::tuple<std::decay_t<Args>...>;
        return new RunnableMethod<Method, Params>(m_pRevoker, method, Params(std::forward<Args>(args)...));
    }

    // Disables every task made so far; tasks made afterwards work again.
    void RevokeAll() {
        m_pRevoker->Revoke();
        m_pRevoker = std::make_shared<CTaskRevoker>(m_pObject);
    }

    // True when no task made by this factory is still alive.
    bool empty() const { return m_pRevoker.use_count() == 1; }

private:
    T* const m_pObject;
    std::shared_ptr<CTaskRevoker> m_pRevoker;
};

}  // namespace Base
