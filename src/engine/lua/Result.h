#pragma once

namespace lua {

// What a protected call into Lua gave: `ok` is false when it raised an error (already logged)
// or could not be made, and `value` is then default-constructed.
template <typename T>
struct Result {
    bool ok = false;
    T value{};
    explicit operator bool() const { return ok; }
};

template <>
struct Result<void> {
    bool ok = false;
    explicit operator bool() const { return ok; }
};

}  // namespace lua
