#pragma once

namespace Plinth {

// The root of the SDK's own types: what an event names as its sender (a bridge, a client).
class Object {
public:
    virtual ~Object() = default;

protected:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
};

}  // namespace Plinth
