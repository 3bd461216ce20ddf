-- Counts its lifecycle calls, so the demo shows them reaching Lua.
local Class = require "game.core.Class"
local Log = require "game.core.Log"

local Counter = Class()

function Counter:init()
    self.calls = {}
end

local function note(self, name)
    self.calls[#self.calls + 1] = name
    Log.info("%s: %s", self.label or "Counter", name)
end

function Counter:Awake() note(self, "Awake") end
function Counter:OnEnable() note(self, "OnEnable") end
function Counter:Start() note(self, "Start") end
function Counter:OnDisable() note(self, "OnDisable") end
function Counter:OnDestroy() note(self, "OnDestroy") end

return Counter
