#pragma once

#include <stdexcept>
#include <string>

namespace engine::java {

// A Java call that failed: the pending Java exception's class and message, or, for a failure of
// the bridge itself (no VM, no such method, a wrong object type), a Java class naming the kind.
// Bridges let it reach their callers.
class Error : public std::runtime_error {
public:
    Error(std::string javaClass, std::string message)
        : std::runtime_error(message.empty() ? javaClass : javaClass + ": " + message),
          m_javaClass(std::move(javaClass)),
          m_message(std::move(message)) {}

    const std::string& javaClass() const { return m_javaClass; }
    const std::string& message() const { return m_message; }

private:
    std::string m_javaClass;
    std::string m_message;
};

}  // namespace engine::java
