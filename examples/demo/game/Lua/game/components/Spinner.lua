-- Turns its object a little every frame (a LuaUpdateComponent's Update).
local Class = require "game.core.Class"

local Spinner = Class()

function Spinner:init()
    self.degreesPerSecond = 90
end

function Spinner:Update(deltaTime)
    self.angle = ((self.angle or 0) + self.degreesPerSecond * deltaTime) % 360
end

return Spinner
