// CallBackRecorder.h — a client callback that implements both callback
// interfaces and records what it is told, and a gate that holds a delivery
// thread inside a callback until the test opens it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "vidra/PlayCallBacks.h"

namespace vidratest {

enum DeliveryKind { kOnPlayState, kOnFilePlayState, kOnSmootchSwitch };

struct Delivery {
    DeliveryKind eKind;
    std::int32_t iState;
    std::int32_t iErrCode;
    std::string strPicPath;
};

class CRecorder : public VIDRA::CPlayStateCallBack, public VIDRA::CLocalFilePlayStateCallBack {
public:
    // Runs inside each callback after the delivery is recorded.
    std::function<void(const Delivery&)> m_hook;

    void OnPlayState(std::int32_t iState, std::int32_t iErrCode, std::string strPicPath) override {
        Record({kOnPlayState, iState, iErrCode, std::move(strPicPath)});
    }
    void OnFilePlayState(std::int32_t iState, std::int32_t iErrCode, std::string strPicPath) override {
        Record({kOnFilePlayState, iState, iErrCode, std::move(strPicPath)});
    }
    void OnSmootchSwitch(std::int32_t iState, std::int32_t iErrCode, std::string strPicPath) override {
        Record({kOnSmootchSwitch, iState, iErrCode, std::move(strPicPath)});
    }

    std::vector<Delivery> Deliveries() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecDeliveries;
    }
    std::vector<std::int32_t> States() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::int32_t> states;
        for (const Delivery& d : m_vecDeliveries) states.push_back(d.iState);
        return states;
    }
    std::size_t Count() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecDeliveries.size();
    }

private:
    void Record(Delivery delivery) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_vecDeliveries.push_back(delivery);
        }
        if (m_hook) m_hook(delivery);
    }

    mutable std::mutex m_mutex;
    std::vector<Delivery> m_vecDeliveries;
};

// Holds whoever calls Wait until Open (or the deadline); Entered tells the
// test that a thread is waiting.
class CGate {
public:
    bool Wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_bEntered = true;
        m_cond.notify_all();
        return m_cond.wait_for(lock, timeout, [this] { return m_bOpen; });
    }
    bool WaitEntered(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, timeout, [this] { return m_bEntered; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpen = true;
        m_cond.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_bEntered = false;
    bool m_bOpen = false;
};

}  // namespace vidratest
