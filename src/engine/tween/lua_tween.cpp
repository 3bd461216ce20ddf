// The tween handles' Lua face. A handle is a copied value: every copy speaks of the same tween,
// and all of them go inert once it has ended.
#include "engine/tween/lua_tween.h"

#include "engine/lua/Lua.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

#include <functional>
#include <optional>

namespace engine {

void RegisterTweenApi(lua::State& state) {
    state.Enum("Ease")
        .Value("Linear", Ease::Linear)
        .Value("InQuad", Ease::InQuad)
        .Value("OutQuad", Ease::OutQuad)
        .Value("InOutQuad", Ease::InOutQuad)
        .Value("InCubic", Ease::InCubic)
        .Value("OutCubic", Ease::OutCubic)
        .Value("InOutCubic", Ease::InOutCubic);
    state.Enum("LoopType")
        .Value("Restart", LoopType::Restart)
        .Value("Yoyo", LoopType::Yoyo)
        .Value("Incremental", LoopType::Incremental);

    // The setters hand the tween back, so that scripts can chain them as C++ does.
    state.Class<Tween>("Tween", lua::Ownership::Copied)
        .Method("SetEase", [](Tween& t, Ease ease) { return t.SetEase(ease); }, {"ease"})
        .Method("SetLoops",
                [](Tween& t, int loops, std::optional<LoopType> type) {
                    return t.SetLoops(loops, type.value_or(LoopType::Restart));
                },
                {"loops", "loopType"})
        .Method("SetDelay", [](Tween& t, float seconds) { return t.SetDelay(seconds); },
                {"seconds"})
        .Method("OnComplete",
                [](Tween& t, std::function<void()> callback) {
                    return t.OnComplete(std::move(callback));
                },
                {"callback"})
        .Method("Kill",
                [](Tween& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); },
                {"complete"})
        .Method("IsActive", &Tween::IsActive)
        .Method("Elapsed", &Tween::Elapsed)
        .Static("KillTweensOf",
                [](Object* target, std::optional<bool> complete) {
                    return target ? Tweens::KillTweensOf(*target, complete.value_or(false)) : 0;
                },
                {"target", "complete"})
        .Static("IsTweening", [](Object* target) { return target && Tweens::IsTweening(*target); },
                {"target"});
}

}  // namespace engine
