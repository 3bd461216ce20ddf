#include "components/LuaHost.h"

LuaHost* LuaHost::Instance() {
    if (!_instance) {
        if (engine::GameObject* host = engine::Object::Find("LuaManager"))
            _instance = host->GetComponent<LuaHost>();
    }
    return _instance.get();
}

void LuaHost::PlayEffect(const std::string& sound) {
    if (LuaHost* host = Instance())
        host->CSharpCallLuaMethod("AudioManager", "PlayEffect", TextList({sound}));
}
