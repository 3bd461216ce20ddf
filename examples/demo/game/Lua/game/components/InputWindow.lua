-- A window driven by the replayed pointer input (examples/demo/input.txt): a button with a
-- cooldown and a long press, a bar of three tabs and a pad that hears every touch. Each
-- reaction is logged.
local Class = require "game.core.Class"
local Log = require "game.core.Log"

local InputWindow = Class()

function InputWindow:Awake()
    self.okButton.OnLongPressBegin = function() Log.info("OkButton: long press begins") end
    self.okButton.OnLongPressEnd = function() Log.info("OkButton: long press ends") end
    self.tabs.OnToggleChanged = function(index) Log.info("Tabs: tab %d", index) end
    local handle = self.handle
    handle.OnLuaPointerDown = function(e) Log.info("Handle: down (click count %d)", e.clickCount) end
    handle.OnLuaPointerUp = function() Log.info("Handle: up") end
    handle.OnLuaPointerClick = function() Log.info("Handle: click") end
    handle.OnLuaBeginLongPress = function() Log.info("Handle: long press") end
end

function InputWindow:OnOk()
    Log.info("OkButton: click")
end

return InputWindow
