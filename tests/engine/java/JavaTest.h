#pragma once

#include "engine/java/Class.h"
#include "engine/java/Vm.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace java_test {

namespace java = engine::java;

using Probe = java::Typed<"com.vesk.standin.test.BridgeProbe">;
constexpr const char* kProbeClass = "com.vesk.standin.test.BridgeProbe";
constexpr const char* kRecorderClass = "com.vesk.standin.CallRecorder";

// The activity's files directory this process's VM was started with.
inline std::string FilesDirectory() {
    return (std::filesystem::temp_directory_path() /
            ("vesk-java-files-" + std::to_string(::getpid())))
        .string();
}

// The one VM of the test binary (JNI allows no second), started by the first test that needs it,
// with JNI's own checks on so a misuse of the interface is reported where it happens.
inline void StartVmOnce() {
    static const std::string error = [] {
        java::VmOptions options;
        options.classPath = {VESK_JAVA_JAR};
        options.properties = {{"vesk.filesDir", FilesDirectory()}};
        options.jvmOptions = {"-Xcheck:jni"};
        std::string failure;
        java::Vm::Start(options, failure);
        return failure;
    }();
    ASSERT_EQ(error, "");
}

// An engine world over the shared VM, with the call recorder emptied.
class JavaTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartVmOnce();
        java::Class::Find(kRecorderClass).CallStatic("clear");
    }

    static java::Class ProbeClass() { return java::Class::Find(kProbeClass); }
    static std::string Recorded(int index) {
        return java::Class::Find(kRecorderClass).CallStatic<std::string>("entry", index);
    }
};

}  // namespace java_test
