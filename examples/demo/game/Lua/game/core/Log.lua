-- Formatted log lines that say they come from the demo, and in which frame: a fast run
-- (veskhost run --fast) gives every line the same frame on every run.
local Log = {}

local function line(format, ...)
    return string.format("[demo] [frame %d] ", Time.frameCount) .. string.format(format, ...)
end

function Log.info(format, ...)
    print(line(format, ...))
end

function Log.warn(format, ...)
    print(line("warning: " .. format, ...))
end

return Log
