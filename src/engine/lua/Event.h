#pragma once

#include "engine/lua/Convert.h"
#include "engine/lua/Function.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lua {

namespace detail {

// The side of an event that scripts reach. Shared between the event and its Lua proxy, so a
// proxy a script keeps stays safe after the event's owner is gone.
class EventCore {
public:
    virtual ~EventCore() = default;
    virtual void AddLua(Ref function) = 0;
    virtual bool RemoveLua(const Ref& function) = 0;
    virtual size_t Count() const = 0;
};

void PushEvent(lua_State* L, const std::shared_ptr<EventCore>& core);
void LogHandlerException(const char* what);

}  // namespace detail

// A host event with C++ and Lua subscribers. Scripts see it as an object with :Add(fn) and
// :Remove(fn); a Lua subscriber is a callback (dropped with its state) called with the event's
// arguments.
template <typename... Args>
class Event {
    struct Entry;
    struct Core;

public:
    using Handler = std::function<void(const Args&...)>;

    Event() : m_core(std::make_shared<Core>()) {}
    // A copy (say, of an instantiated component) starts with no subscribers of its own.
    Event(const Event&) : Event() {}
    Event& operator=(const Event&) { return *this; }

    // Returns a token for Remove.
    int Add(Handler handler) {
        auto entry = std::make_shared<Entry>();
        entry->token = m_core->nextToken++;
        entry->handler = std::move(handler);
        return m_core->Append(std::move(entry));
    }
    void Remove(int token) {
        m_core->Erase([token](const Entry& e) { return e.token == token; }, false);
    }
    void Clear() {
        for (auto& entry : m_core->entries)
            entry->alive = false;
        m_core->entries.clear();
        ++m_core->changes;
    }
    size_t Count() const { return m_core->Count(); }

    // Calls the subscribers in the order they were added. Subscribers added during the call
    // wait for the next one; removed ones are not called. One that fails (a Lua error or a C++
    // exception, each logged) does not stop the others; the result is false then.
    bool Invoke(const Args&... args) const { return Calls(*this).Invoke(args...); }

    // Many calls in a row (a drain of queued records), each with Invoke's rules: the list of
    // subscribers is copied once, and again only after it changed.
    class Calls {
    public:
        explicit Calls(const Event& event) : m_core(event.m_core) {}

        bool Invoke(const Args&... args) {
            if (!m_copied || m_seen != m_core->changes) {
                m_snapshot = m_core->entries;
                m_seen = m_core->changes;
                m_copied = true;
            }
            bool ok = true;
            bool gone = false;
            for (const auto& entry : m_snapshot) {
                if (!entry->alive)
                    continue;
                if (entry->handler) {
                    try {
                        entry->handler(args...);
                    } catch (const std::exception& e) {
                        detail::LogHandlerException(e.what());
                        ok = false;
                    }
                } else if (entry->lua) {
                    ok = entry->lua.Call(args...).ok && ok;
                } else {
                    gone = true;  // its state was disposed
                }
            }
            if (gone)
                m_core->Erase([](const Entry& e) { return !e.handler && !e.lua; }, false);
            return ok;
        }

    private:
        std::shared_ptr<Core> m_core;
        std::vector<std::shared_ptr<Entry>> m_snapshot;
        uint64_t m_seen = 0;
        bool m_copied = false;
    };

    const std::shared_ptr<detail::EventCore>& core() const { return m_erased; }

private:
    struct Entry {
        int token = 0;
        Handler handler;
        Function<void(Args...)> lua;
        bool alive = true;
    };

    struct Core final : detail::EventCore {
        std::vector<std::shared_ptr<Entry>> entries;
        int nextToken = 1;
        uint64_t changes = 0;  // counts every change of `entries`, for Calls

        int Append(std::shared_ptr<Entry> entry) {
            entries.push_back(std::move(entry));
            ++changes;
            return entries.back()->token;
        }

        void AddLua(Ref function) override {
            auto entry = std::make_shared<Entry>();
            entry->token = nextToken++;
            entry->lua = Function<void(Args...)>::Wrap(std::move(function), "event handler");
            Append(std::move(entry));
        }
        // Removes the last subscription of that function, as delegates do.
        bool RemoveLua(const Ref& function) override {
            return Erase([&](const Entry& e) { return e.lua && e.lua.ref().RawEquals(function); },
                         true);
        }
        size_t Count() const override { return entries.size(); }

        template <typename Match>
        bool Erase(Match&& match, bool lastOnly) {
            bool found = false;
            for (auto it = entries.end(); it != entries.begin();) {
                --it;
                if (match(**it)) {
                    (*it)->alive = false;
                    it = entries.erase(it);
                    ++changes;
                    found = true;
                    if (lastOnly)
                        break;
                }
            }
            return found;
        }
    };

    std::shared_ptr<Core> m_core;
    std::shared_ptr<detail::EventCore> m_erased = m_core;
};

template <typename... Args>
struct Convert<Event<Args...>> {
    static void Push(lua_State* L, const Event<Args...>& event) {
        detail::PushEvent(L, event.core());
    }
    static std::string Name(const detail::StateCore&) { return "Event"; }
};

}  // namespace lua
