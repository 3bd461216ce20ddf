-- The demo's game loop: counts frames and fixed steps, says hello once, and quits after a
-- few seconds of game time.
local Class = require "game.core.Class"
local Log = require "game.core.Log"
local Shop = require "game.Shop"

local Demo = Class()

local RUN_SECONDS = 5

function Demo:init()
    self.frames = 0
    self.fixedSteps = 0
    self.elapsed = 0
    self.quitting = false
end

function Demo:awake()
    local decoded = json.decode('{"name": "vesk", "levels": [1, 2, 3]}')
    Log.info("json: %s has %d levels, encoded back as %s", decoded.name, #decoded.levels,
             json.encode(decoded))
    -- The SDK round (game/Sdk.lua): login, purchase and advert.
    require("game.Sdk").start()
end

function Demo:start()
    Log.info("Start: %d script modules loaded", self:countModules())
    -- The news: the shipped text, or the newer one the start-up downloaded.
    AddressableLoader():LoadText("Texts/News.txt", nil, function(text)
        Log.info("news (%d bytes): %s", #text, text:match("[^\n]*"))
    end)
    -- A window whose objects carry Lua components: a Counter and a Spinner.
    AddressableLoader():LoadPrefab("Prefabs/Window/DemoWindow.prefab", nil, nil, Vector3(0, 0, 0),
                                   Quaternion.identity, function(window)
        Log.info("%s opened", window.name)
    end)
    -- A window that the replayed pointer input drives (examples/demo/input.txt).
    AddressableLoader():LoadPrefab("Prefabs/Window/InputWindow.prefab", nil, nil, Vector3(0, 0, 0),
                                   Quaternion.identity, function(window)
        Log.info("%s opened", window.name)
    end)
    -- A shop filled through a grid, and a language switch (game/Shop.lua).
    Shop.start()
end

-- Texts come from GetLocalizedText, which the host binds once Start has run.
function Demo:greet()
    Log.info(LuaManager.Instance:GetLocalizedText("greeting", { "player" }))
    require("game.NotificationDemo").start()  -- on a phone only
end

function Demo:countModules()
    local count = 0
    for name in pairs(package.loaded) do
        if name:sub(1, 5) == "game." then
            count = count + 1
        end
    end
    return count
end

function Demo:update(deltaTime)
    self.frames = self.frames + 1
    self.elapsed = self.elapsed + deltaTime
    Shop.update(self.elapsed)
    if self.frames == 1 or self.frames % 30 == 0 then
        Log.info("LuaUpdate frame %d (dt %.3f)", self.frames, deltaTime)
    end
    if not self.quitting and self.elapsed >= RUN_SECONDS then
        self.quitting = true
        Log.info(LuaManager.Instance:GetLocalizedText("frames",
            { tostring(self.frames), string.format("%.1f", self.elapsed) }))
        Log.info("%d fixed steps; quitting", self.fixedSteps)
        Application.Quit()
    end
end

function Demo:fixedUpdate()
    self.fixedSteps = self.fixedSteps + 1
end

return Demo
