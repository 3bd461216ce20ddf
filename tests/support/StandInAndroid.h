#pragma once

#include "engine/java/JavaTest.h"

#include <string>
#include <vector>

namespace testing_support {

// Tests against the stand-in Android host over the binary's one VM: what each call answers is
// told to the call recorder, and what reached Java is read back from it. Calls are named
// "class.method"; every test starts with nothing answered and nothing recorded.
class StandInAndroidTest : public java_test::JavaTest {
protected:
    static engine::java::Class Recorder() {
        return engine::java::Class::Find(java_test::kRecorderClass);
    }
    static void Answer(const std::string& call, const std::string& value) {
        Recorder().CallStatic("answer", call, value);
    }
    static void AnswerNull(const std::string& call) { Recorder().CallStatic("answerNull", call); }
    static void Fail(const std::string& call, const std::string& message) {
        Recorder().CallStatic("fail", call, message);
    }
    // How many calls are recorded so far: a mark for CallsSince.
    static size_t Mark() { return static_cast<size_t>(Recorder().CallStatic<int32_t>("count")); }
    // The calls recorded after `mark`, as "class.method(argument, ...)".
    static std::vector<std::string> CallsSince(size_t mark = 0) {
        std::vector<std::string> calls;
        for (size_t index = mark, end = Mark(); index < end; ++index)
            calls.push_back(java_test::JavaTest::Recorded(static_cast<int>(index)));
        return calls;
    }
};

}  // namespace testing_support
