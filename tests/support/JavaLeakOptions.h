#pragma once

// Included by exactly one source file of each test binary that starts the Java VM.
#if defined(__SANITIZE_ADDRESS__)
// The leak checker's scan at exit faults on the VM's guard pages, and the VM's own memory is not
// ours to free: leaks are checked in the binaries without a VM.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
#endif
