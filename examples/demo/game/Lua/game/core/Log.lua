-- Formatted log lines that say they come from the demo.
local Log = {}

local function line(format, ...)
    return "[demo] " .. string.format(format, ...)
end

function Log.info(format, ...)
    print(line(format, ...))
end

function Log.warn(format, ...)
    print(line("warning: " .. format, ...))
end

return Log
