-- Lua component classes by name, for the host's CreateLuaComponentByName.
local Log = require "game.core.Log"

local Registry = {}

local classes = {
    Spinner = require "game.components.Spinner",
    Counter = require "game.components.Counter",
    InputWindow = require "game.components.InputWindow",
    ShopItem = require "game.components.ShopItem",
    ShopWindow = require "game.components.ShopWindow",
}

-- The instance made for each object, so a script handed an object finds its Lua side.
local instances = setmetatable({}, { __mode = "k" })

function Registry.create(gameObject, className)
    local class = classes[className]
    if class == nil then
        Log.warn("no Lua component class %s", className)
        return nil
    end
    local instance = class.new()
    instance.gameObject = gameObject
    instances[gameObject] = instance
    return instance
end

function Registry.instanceOf(gameObject)
    return instances[gameObject]
end

return Registry
