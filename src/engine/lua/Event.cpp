#include "engine/lua/Event.h"

#include "engine/core/Log.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/lua/StateCore.h"

namespace lua::detail {

void PushEvent(lua_State* L, const std::shared_ptr<EventCore>& core) {
    PushSharedObject(L, core, core.get(), KeyOf<EventCore>(), core.get(), nullptr);
}

void LogHandlerException(const char* what) {
    engine::Log::Error("an event handler failed: {}", what);
}

// Every event looks the same to scripts; it has no global class table.
void RegisterEventClass(StateCore& core) {
    ClassHooks hooks;
    hooks.global = false;
    auto& info = DefineClass(core, "Event", KeyOf<EventCore>(), typeid(EventCore), hooks);
    ClassBuilder<EventCore>(core, info)
        .Method("Add",
                [](EventCore& event, Function<void()> handler) {
                    if (!handler)
                        throw ConversionError("function expected, got nil");
                    event.AddLua(handler.ref());
                },
                {"handler"})
        .Method("Remove", [](EventCore& event, Ref handler) { return event.RemoveLua(handler); },
                {"handler"})
        .Property("Count",
                  [](const EventCore& event) { return static_cast<int64_t>(event.Count()); });
}

}  // namespace lua::detail
