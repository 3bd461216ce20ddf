#pragma once

#include "engine/core/Log.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A widget's event (a button's click, a toggle's new value): listeners in the order they were
// added, each removable by the token AddListener gave it.
template <typename... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    UiEvent() = default;
    // A copy (an instantiated widget) starts without listeners: they belong to the original.
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    int AddListener(Listener listener) {
        m_entries.push_back(std::make_shared<Entry>(Entry{m_nextToken, std::move(listener)}));
        return m_nextToken++;
    }
    void RemoveListener(int token) {
        std::erase_if(m_entries, [token](const auto& entry) {
            if (entry->token != token)
                return false;
            entry->listener = nullptr;
            return true;
        });
    }
    void RemoveAllListeners() {
        for (auto& entry : m_entries)
            entry->listener = nullptr;
        m_entries.clear();
    }
    size_t listenerCount() const { return m_entries.size(); }

    // Listeners added while it runs wait for the next call; removed ones are not called. One
    // that throws is logged and does not keep the others from being called.
    void Invoke(Args... args) const {
        auto snapshot = m_entries;
        for (const auto& entry : snapshot) {
            if (!entry->listener)
                continue;
            try {
                entry->listener(args...);
            } catch (const std::exception& e) {
                Log::Exception(std::string("A UI event listener failed: ") + e.what());
            }
        }
    }

private:
    struct Entry {
        int token;
        Listener listener;
    };
    std::vector<std::shared_ptr<Entry>> m_entries;
    int m_nextToken = 1;
};

}  // namespace engine
