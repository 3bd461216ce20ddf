-- Lua component classes by name, for the host's CreateLuaComponentByName.
local Log = require "game.core.Log"

local Registry = {}

local classes = {
    Spinner = require "game.components.Spinner",
    Counter = require "game.components.Counter",
    InputWindow = require "game.components.InputWindow",
}

function Registry.create(gameObject, className)
    local class = classes[className]
    if class == nil then
        Log.warn("no Lua component class %s", className)
        return nil
    end
    local instance = class.new()
    instance.gameObject = gameObject
    return instance
end

return Registry
