-- What the debug adapter's test walks through. The markers name the lines the test stops on.
local Steps = {}

local calls = 0

local function double(n)
    local twice = n * 2 -- @double
    return twice
end

function Steps.run(frame)
    calls = calls + 1 -- @run
    local value = double(frame) -- @call
    local after = value + calls -- @after
    return after
end

function Steps.fail()
    error("fixture failure") -- @error
end

return Steps
