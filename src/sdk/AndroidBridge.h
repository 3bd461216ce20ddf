#pragma once

#include "engine/java/Class.h"
#include "engine/java/Listener.h"
#include "engine/java/Player.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Plinth {

// What every Android bridge of an SDK client is besides its own requests: the Java listener of
// its interface, whose calls arrive by method name on the host's threads and go to the bridge's
// callback of that name, and the maker of the Java implementation object, constructed with the
// current activity first and the listener last.
template <engine::java::ClassName Interface>
class AndroidBridge {
protected:
    using Invocation = engine::java::Invocation;

    // One callback: the listener method's name and the bridge's operation that takes its
    // arguments, unboxed by the operation's parameter types.
    struct Route {
        std::string_view method;
        std::function<void(const Invocation&)> deliver;
    };
    template <typename Bridge, typename... A>
    static Route On(std::string_view method, Bridge* bridge, void (Bridge::*callback)(A...)) {
        return {method, [bridge, callback](const Invocation& call) {
                    Apply(call, bridge, callback, std::index_sequence_for<A...>{});
                }};
    }

    // Calls from Java may come once the implementation object exists, so the routes' bridge
    // must be whole by then: make the object in the bridge's own constructor body.
    explicit AndroidBridge(std::vector<Route> routes)
        : m_routes(std::move(routes)),
          m_listener(Interface.chars, [this](const Invocation& call) { Deliver(call); }) {}

    // The Java object of class `className`, made with (activity, arguments..., listener). It
    // keeps the listener, so it lives as long as the bridge holds it.
    template <typename... A>
    engine::java::Object MakeImplementation(std::string_view className, const A&... arguments) {
        return engine::java::Class::Find(className).New(engine::java::CurrentActivity(),
                                                        arguments..., m_listener.As<Interface>());
    }

private:
    template <typename Bridge, typename... A, size_t... I>
    static void Apply(const Invocation& call, Bridge* bridge, void (Bridge::*callback)(A...),
                      std::index_sequence<I...>) {
        (bridge->*callback)(call.Get<std::remove_cvref_t<A>>(I)...);
    }

    // A method the bridge does not take is accepted and ignored, as a device's listener would.
    void Deliver(const Invocation& call) {
        for (const Route& route : m_routes) {
            if (route.method == call.method()) {
                route.deliver(call);
                return;
            }
        }
    }

    std::vector<Route> m_routes;
    engine::java::Listener m_listener;
};

}  // namespace Plinth
