// A static int call by name through the Java bridge against raw JNI with the method id looked up
// once: what the bridge's descriptor, method cache, argument array and exception check cost.
#include "engine/java/Class.h"
#include "engine/java/Vm.h"
#include "support/Ratio.h"

#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kCalls = 1000000;
constexpr const char* kProbe = "com.vesk.standin.test.BridgeProbe";

void StartVm() {
    engine::java::VmOptions options;
    options.classPath = {VESK_JAVA_JAR};
    std::string error;
    if (!engine::java::Vm::Start(options, error)) {
        std::fprintf(stderr, "java_bridge: %s\n", error.c_str());
        std::exit(1);
    }
}

void BM_BridgeStaticIntCall(benchmark::State& state) {
    const engine::java::Class probe = engine::java::Class::Find(kProbe);
    for (auto _ : state) {
        int32_t sum = 0;
        for (int i = 0; i < kCalls; ++i)
            sum = probe.CallStatic<int32_t>("add", sum, 1);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BridgeStaticIntCall)->Unit(benchmark::kMillisecond);

// A careful raw caller checks for an exception after every call, as the bridge does.
void BM_RawJniStaticIntCall(benchmark::State& state) {
    JNIEnv* env = engine::java::Vm::Env();
    jclass probe = env->FindClass("com/vesk/standin/test/BridgeProbe");
    jmethodID add = env->GetStaticMethodID(probe, "add", "(II)I");
    for (auto _ : state) {
        jint sum = 0;
        for (int i = 0; i < kCalls; ++i) {
            sum = env->CallStaticIntMethod(probe, add, sum, 1);
            if (env->ExceptionCheck()) {
                state.SkipWithError("add threw");
                return;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    env->DeleteLocalRef(probe);
}
BENCHMARK(BM_RawJniStaticIntCall)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    StartVm();
    return bench::RatioRun::Main(
        argc, argv, {{"jni_static_call", "BM_BridgeStaticIntCall", "BM_RawJniStaticIntCall"}});
}
