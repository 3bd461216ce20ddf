#pragma once

#include "engine/core/MainThread.h"
#include "engine/lua/Event.h"
#include "sdk/Event.h"

#include <atomic>
#include <memory>

namespace Plinth {

// A client's event as the scripts subscribe to it. The client event's own subscribers run on
// the thread that raised it (the host's, for an Android bridge), where no Lua function may run,
// so this one hands each record to the main thread, whose next dispatch raises the Lua side
// with the client as sender. While no script subscribes, nothing is handed over. Made, used and
// ended on the main thread, before its client's events end; what is handed over after it ended
// is dropped.
template <typename S, typename R>
class ScriptEvent {
public:
    ScriptEvent(S& sender, Event<R>& source) : m_core(std::make_shared<Core>(sender)) {
        // The handler stays with the source event, and shares the core with what it hands over.
        source.Add(Event<R>::MakeSubscriber(
            [core = m_core](const Object&, const std::shared_ptr<R>& record) {
                if (core->luaSubscribers.load() > 0)
                    engine::MainThread::Post([core, record] {
                        if (core->sender != nullptr)
                            core->event.Invoke(core->sender, record);
                    });
            }));
    }
    ~ScriptEvent() { m_core->sender = nullptr; }
    ScriptEvent(const ScriptEvent&) = delete;
    ScriptEvent& operator=(const ScriptEvent&) = delete;

    std::shared_ptr<lua::detail::EventCore> core() const { return m_core; }

private:
    // The Lua side's subscriptions, counted so that raisers on other threads can tell.
    struct Core final : lua::detail::EventCore {
        explicit Core(S& s) : sender(&s) {}
        void AddLua(lua::Ref function) override {
            event.core()->AddLua(std::move(function));
            ++luaSubscribers;
        }
        bool RemoveLua(const lua::Ref& function) override {
            bool removed = event.core()->RemoveLua(function);
            if (removed)
                --luaSubscribers;
            return removed;
        }
        size_t Count() const override { return event.Count(); }

        S* sender;
        lua::Event<S*, std::shared_ptr<R>> event;
        std::atomic<int> luaSubscribers{0};
    };

    std::shared_ptr<Core> m_core;
};

}  // namespace Plinth

namespace lua {

template <typename S, typename R>
struct Convert<Plinth::ScriptEvent<S, R>> {
    static void Push(lua_State* L, const Plinth::ScriptEvent<S, R>& event) {
        detail::PushEvent(L, event.core());
    }
    static std::string Name(const detail::StateCore&) { return "Event"; }
};

}  // namespace lua
