#include "components/LuaHost.h"

LuaHost* LuaHost::Instance() {
    if (!_instance) {
        if (engine::GameObject* host = engine::Object::Find("LuaManager"))
            _instance = host->GetComponent<LuaHost>();
    }
    if (_instance && !_instance->isInitialized())
        _instance->Initialize();
    return _instance.get();
}

void LuaHost::PlayEffect(const std::string& sound) {
    if (LuaHost* host = Instance())
        host->CSharpCallLuaMethod("AudioManager", "PlayEffect", TextList({sound}));
}
