#include "JavaTest.h"
#include "engine/java/Error.h"
#include "engine/java/Player.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The leak checker's scan at exit faults on the VM's guard pages, and the VM's own memory is not
// ours to free: leaks are checked in the other test binaries.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace java_test {
namespace {

using java::Error;

// A value through the static and the instance overload for its type: the descriptor built from
// the C++ type must choose the overload, and the value must come back unchanged.
template <typename T>
void ExpectRoundTrip(const java::Class& probe, const java::Object& instance, T value) {
    EXPECT_EQ(probe.CallStatic<T>("echo", value), value);
    EXPECT_EQ(instance.Call<T>("mirror", value), value);
}

TEST_F(JavaTest, EveryValueTypeRoundTrips) {
    java::Class probe = ProbeClass();
    java::Object instance = probe.New("values", 0);
    for (bool value : {true, false})
        ExpectRoundTrip(probe, instance, value);
    for (int32_t value :
         {0, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
        ExpectRoundTrip(probe, instance, value);
    for (int64_t value : {int64_t{1} << 40, std::numeric_limits<int64_t>::min(),
                          std::numeric_limits<int64_t>::max()})
        ExpectRoundTrip(probe, instance, value);
    for (float value : {0.5f, -3.25e30f, std::numeric_limits<float>::denorm_min()})
        ExpectRoundTrip(probe, instance, value);
    for (double value : {0.1, -1e300, std::numeric_limits<double>::infinity()})
        ExpectRoundTrip(probe, instance, value);
    ExpectRoundTrip(probe, instance, std::string("文本"));
    // Static fields of each type.
    EXPECT_EQ(probe.GetStatic<bool>("flagField"), true);
    EXPECT_EQ(probe.GetStatic<int32_t>("intField"), -42);
    EXPECT_EQ(probe.GetStatic<int64_t>("longField"), int64_t{1} << 50);
    EXPECT_EQ(probe.GetStatic<float>("floatField"), 0.25f);
    EXPECT_EQ(probe.GetStatic<double>("doubleField"), 1e-300);
    EXPECT_EQ(probe.GetStatic<std::string>("textField"), "字段");
    // Mixed arguments each land in their place.
    EXPECT_EQ(
        probe.CallStatic<std::string>("describe", true, 7, int64_t{1} << 33, 1.5f, 2.25, "end"),
        "true 7 8589934592 1.5 2.25 end");
}

TEST_F(JavaTest, TextsRoundTripAsUtf8) {
    struct Case {
        std::string sent;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"网络连接失败", "网络连接失败"},
        {"\xF0\x9F\x8E\xAE game", "\xF0\x9F\x8E\xAE game"},  // beyond the BMP: a surrogate pair
        {std::string("a\0b", 3), std::string("a\0b", 3)},    // NUL inside
        {"bad \xFF\xC0\x80 end", "bad \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD end"},  // not UTF-8
        {"cut \xE7\xBD", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    java::Class probe = ProbeClass();
    for (const auto& c : cases) {
        EXPECT_EQ(probe.CallStatic<std::string>("echo", c.sent), c.expected) << c.sent;
        // Every kind of text argument makes the same Java String.
        EXPECT_EQ(probe.CallStatic<std::string>("echo", std::string_view(c.sent)), c.expected);
    }
    EXPECT_EQ(probe.CallStatic<std::string>("echo", "literal"), "literal");
}

TEST_F(JavaTest, NullStringIsEmptyOrNullAsAsked) {
    java::Class probe = ProbeClass();
    EXPECT_EQ(probe.CallStatic<std::string>("nullString"), "");
    EXPECT_EQ(probe.CallStatic<std::optional<std::string>>("nullString"), std::nullopt);
    EXPECT_EQ(probe.CallStatic<std::optional<std::string>>("echo", ""), std::string());
}

TEST_F(JavaTest, FailuresReachTheCallerWithTheirJavaMessage) {
    java::Class probe = ProbeClass();
    try {
        probe.CallStatic("fail", "余额不足");
        FAIL() << "no Error";
    } catch (const Error& e) {
        EXPECT_EQ(e.javaClass(), "java.lang.IllegalStateException");
        EXPECT_EQ(e.message(), "余额不足");
        EXPECT_STREQ(e.what(), "java.lang.IllegalStateException: 余额不足");
    }
    // The exception was cleared: the next call works.
    EXPECT_EQ(probe.CallStatic<int32_t>("add", 2, 3), 5);

    struct Case {
        const char* what;
        std::function<void()> call;
        const char* javaClass;
        const char* message;
    };
    const Case cases[] = {
        {"no such class", [] { java::Class::Find("com.vesk.NoSuchClass"); },
         "java.lang.NoClassDefFoundError", "com.vesk.NoSuchClass"},
        {"no such method", [&] { probe.CallStatic<int32_t>("add", 2); },
         "java.lang.NoSuchMethodError", "com.vesk.standin.test.BridgeProbe.add (I)I"},
        {"wrong result type", [&] { probe.CallStatic<std::string>("add", 2, 3); },
         "java.lang.NoSuchMethodError",
         "com.vesk.standin.test.BridgeProbe.add (II)Ljava/lang/String;"},
        {"no such field", [&] { probe.GetStatic<int32_t>("missing"); },
         "java.lang.NoSuchFieldError", "com.vesk.standin.test.BridgeProbe.missing I"},
        {"call on null", [] { java::Object().Call<int32_t>("hashCode"); },
         "java.lang.NullPointerException", "a call on a null Java object"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": no Error";
        } catch (const Error& e) {
            EXPECT_EQ(e.javaClass(), c.javaClass) << c.what;
            EXPECT_EQ(e.message(), c.message) << c.what;
        }
    }
}

TEST_F(JavaTest, ConstructedObjectsTakeInstanceCalls) {
    java::Class probe = ProbeClass();
    java::Object first = probe.New("first", 7);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Call<std::string>("name"), "first");
    first.Call("setValue", 9);
    EXPECT_EQ(first.Call<int32_t>("value"), 9);
    EXPECT_TRUE(first.Call<bool>("isNamed", "first"));
    EXPECT_DOUBLE_EQ(first.Call<double>("scaled", 0.5f), 4.5);

    // Objects as arguments and results, typed so the descriptor names their class.
    Probe second(probe.New("second", 40));
    EXPECT_EQ(first.Call<int64_t>("total", second), 49);
    Probe renamed = second.Call<Probe>("renamed", "third");
    EXPECT_EQ(renamed.Call<std::string>("name"), "third");
    EXPECT_EQ(renamed.Call<int32_t>("value"), 40);

    // A copy outlives the original and still works, on the same Java object.
    java::Object copy = first;
    first = java::Object();
    EXPECT_EQ(copy.Call<int32_t>("value"), 9);

    // Typing an object as a class it is not is refused before any call could misuse it.
    java::Object text = java::Class::Find("java.lang.StringBuilder").New("x");
    EXPECT_THROW(Probe{text}, Error);
}

TEST_F(JavaTest, RecorderKeepsCallsInOrder) {
    java::Class probe = ProbeClass();
    probe.CallStatic("note", "hello");
    probe.New("p", 1).Call("setValue", 5);
    java::Class recorder = java::Class::Find(kRecorderClass);
    EXPECT_EQ(recorder.CallStatic<int32_t>("count"), 2);
    EXPECT_EQ(Recorded(0), "BridgeProbe.note(hello)");
    EXPECT_EQ(Recorded(1), "BridgeProbe.setValue(5)");
    EXPECT_EQ(recorder.CallStatic<std::optional<std::string>>("entry", 2), std::nullopt);
    EXPECT_EQ(recorder.CallStatic<std::string>("entries"),
              "BridgeProbe.note(hello)\nBridgeProbe.setValue(5)");
}

TEST_F(JavaTest, CurrentActivityAnswersTheFilesDirectory) {
    ASSERT_TRUE(java::Vm::Available());
    java::Activity activity = java::CurrentActivity();
    ASSERT_TRUE(activity);
    auto files = activity.Call<java::Typed<"java.io.File">>("getFilesDir");
    EXPECT_EQ(files.Call<std::string>("getAbsolutePath"), FilesDirectory());
    EXPECT_EQ(Recorded(0), "android.app.Activity.getFilesDir()");
}

TEST_F(JavaTest, OneVmPerProcess) {
    std::string error;
    EXPECT_FALSE(java::Vm::Start({}, error));
    EXPECT_EQ(error, "a Java VM already runs in this process");
    EXPECT_TRUE(java::Vm::Available());
}

}  // namespace
}  // namespace java_test
