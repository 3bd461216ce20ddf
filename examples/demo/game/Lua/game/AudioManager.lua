-- The sounds buttons and tab bars ask for (CSharpCallLuaMethod "AudioManager", "PlayEffect").
local Log = require "game.core.Log"

local AudioManager = {}

function AudioManager.PlayEffect(name)
    Log.info("sound %s", name)
end

return AudioManager
