#pragma once

namespace engine {

// A component that holds something of the scripts (a callback into Lua) and lets go of it when
// told. The host's teardown finds every one, active or not and inside loaded templates too,
// with Object::FindObjectsOfTypeAll<IDisposable>() and disposes it before the scripts end.
class IDisposable {
public:
    // Safe to call more than once; the component keeps working without what it dropped.
    virtual void Dispose() = 0;

protected:
    ~IDisposable() = default;
};

}  // namespace engine
