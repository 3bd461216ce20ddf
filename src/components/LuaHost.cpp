#include "components/LuaHost.h"

LuaHost* LuaHost::Instance() {
    if (!_instance) {
        // A host the restart ends still stands until the end of its frame.
        engine::GameObject* host = engine::Object::Find("LuaManager");
        if (host != nullptr && !host->IsDestroyRequested())
            _instance = host->GetComponent<LuaHost>();
    }
    return _instance.get();
}

void LuaHost::PlayEffect(const std::string& sound) {
    if (LuaHost* host = Instance())
        host->CSharpCallLuaMethod("AudioManager", "PlayEffect", TextList({sound}));
}
