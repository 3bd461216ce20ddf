#include "JavaTest.h"
#include "engine/java/Error.h"
#include "engine/java/Listener.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace java_test {
namespace {

using java::Error;
using java::Invocation;
constexpr java::ClassName kListenerInterface{"com.vesk.standin.test.ProbeListener"};
using ProbeListener = java::Typed<kListenerInterface>;

// What reached the handler, call by call; handlers run on Java's threads.
struct Delivery {
    std::string method;
    std::string arguments;
    std::thread::id thread;
    std::string javaThread;
};
struct Deliveries {
    std::mutex lock;
    std::vector<Delivery> calls;

    java::Listener::Handler Handler(bool throwOnEvent = false) {
        return [this, throwOnEvent](const Invocation& call) {
            Delivery delivery{call.method(), "", std::this_thread::get_id(),
                              java::Class::Find(kProbeClass).CallStatic<std::string>("threadName")};
            if (call.method() == "onEvent") {
                delivery.arguments = std::to_string(call.Get<bool>(0)) + " " +
                                     std::to_string(call.Get<int32_t>(1)) + " " +
                                     call.Get<std::string>(2);
            }
            {
                std::lock_guard guard(lock);
                calls.push_back(delivery);
            }
            if (throwOnEvent && call.method() == "onEvent")
                throw std::runtime_error("handler broke");
        };
    }
};

void CallFromThread(const ProbeListener& listener, const char* text) {
    java::Class::Find(kProbeClass).CallStatic("callFromThread", listener, true, 42, text);
}

TEST_F(JavaTest, ListenerCallsArriveOnTheJavaThreadByName) {
    Deliveries deliveries;
    java::Listener listener(kListenerInterface.chars, deliveries.Handler());
    CallFromThread(listener.As<kListenerInterface>(), "登录成功");

    ASSERT_EQ(deliveries.calls.size(), 2u);
    EXPECT_EQ(deliveries.calls[0].method, "onEvent");
    EXPECT_EQ(deliveries.calls[0].arguments, "1 42 登录成功");
    EXPECT_EQ(deliveries.calls[1].method, "onDone");
    for (const auto& call : deliveries.calls) {
        EXPECT_NE(call.thread, std::this_thread::get_id());
        // The handler's own Java calls ran on that thread too.
        EXPECT_EQ(call.javaThread, "probe-callback");
    }
    // Object's own methods stay in Java.
    EXPECT_EQ(listener.object().Call<bool>("equals", listener.object()), true);
    EXPECT_EQ(deliveries.calls.size(), 2u);
}

TEST_F(JavaTest, HandlerExceptionStopsAtTheNativeEntry) {
    Deliveries deliveries;
    java::Listener listener(kListenerInterface.chars, deliveries.Handler(/*throwOnEvent=*/true));
    CallFromThread(listener.As<kListenerInterface>(), "x");

    // The Java thread went on to its next call: nothing unwound into it.
    ASSERT_EQ(deliveries.calls.size(), 2u);
    EXPECT_EQ(deliveries.calls[1].method, "onDone");
    StepFrames();
    EXPECT_EQ(CountLog(engine::LogType::Error, "onEvent failed: handler broke"), 1);
}

TEST_F(JavaTest, WrongArgumentTypeIsAnErrorInTheHandler) {
    std::vector<std::string> failures;
    java::Listener listener(kListenerInterface.chars, [&](const Invocation& call) {
        if (call.method() != "onEvent")
            return;
        for (auto get : {+[](const Invocation& c) { c.Get<std::string>(0); },
                         +[](const Invocation& c) { c.Get<bool>(1); },
                         +[](const Invocation& c) { c.Get<int32_t>(3); }}) {
            try {
                get(call);
            } catch (const Error& e) {
                failures.push_back(e.javaClass());
            }
        }
    });
    CallFromThread(listener.As<kListenerInterface>(), "x");
    EXPECT_EQ(failures, (std::vector<std::string>{"java.lang.ClassCastException",
                                                  "java.lang.ClassCastException",
                                                  "java.lang.ArrayIndexOutOfBoundsException"}));
}

TEST_F(JavaTest, CallsAfterTheListenerIsGoneAreDropped) {
    Deliveries deliveries;
    auto listener =
        std::make_unique<java::Listener>(kListenerInterface.chars, deliveries.Handler());
    ProbeListener kept = listener->As<kListenerInterface>();
    listener.reset();
    CallFromThread(kept, "late");
    EXPECT_TRUE(deliveries.calls.empty());
    StepFrames();
    EXPECT_EQ(CountLog(engine::LogType::Warning, "onEvent dropped"), 1);
}

TEST_F(JavaTest, ListenerNeedsAnInterfaceOfVoidMethods) {
    struct Case {
        const char* interfaceName;
        const char* javaClass;
    };
    const Case cases[] = {
        {"com.vesk.NoSuchInterface", "java.lang.ClassNotFoundException"},
        {"java.lang.StringBuilder", "java.lang.IllegalArgumentException"},      // a class
        {"java.util.function.Supplier", "java.lang.IllegalArgumentException"},  // get() answers
    };
    for (const auto& c : cases) {
        try {
            java::Listener listener(c.interfaceName, [](const Invocation&) {});
            ADD_FAILURE() << c.interfaceName << ": no Error";
        } catch (const Error& e) {
            EXPECT_EQ(e.javaClass(), c.javaClass) << c.interfaceName;
        }
    }
    // Runnable's run() is fine.
    java::Listener runnable("java.lang.Runnable", [](const Invocation&) {});
    EXPECT_TRUE(runnable.object().IsInstanceOf("java.lang.Runnable"));
}

TEST_F(JavaTest, NativeThreadIsAttachedForItsLifetime) {
    std::string name;
    java::Object made;
    std::thread worker([&] {
        name = java::Class::Find(kProbeClass).CallStatic<std::string>("threadName");
        made = ProbeClass().New("from a native thread", 3);
    });
    worker.join();
    EXPECT_EQ(name.rfind("vesk-native-", 0), 0u) << name;
    // Detached when it ended; what it made lives on.
    EXPECT_FALSE(ProbeClass().CallStatic<bool>("isThreadAlive", name));
    EXPECT_EQ(made.Call<int32_t>("value"), 3);
}

}  // namespace
}  // namespace java_test
