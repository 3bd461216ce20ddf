#pragma once

#include <stdexcept>
#include <string>

namespace lua {

// Thrown by a bound function to raise a Lua error with exactly this message. Any other
// exception becomes a Lua error too, prefixed with the name of the function that threw.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A Lua value that cannot become the C++ type asked for ("number expected, got string"). The
// binding adds which argument of which function it was.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace lua
