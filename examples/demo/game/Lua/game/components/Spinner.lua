-- Turns its object a little every frame (a LuaUpdateComponent's Update).
local Class = require "game.core.Class"
local Log = require "game.core.Log"

local Spinner = Class()

function Spinner:init()
    self.degreesPerSecond = 90
end

function Spinner:Update(deltaTime)
    if self.angle == nil then
        Log.info("%s: first Update (dt %.3f)", self.label or "Spinner", deltaTime)
    end
    self.angle = ((self.angle or 0) + self.degreesPerSecond * deltaTime) % 360
end

return Spinner
