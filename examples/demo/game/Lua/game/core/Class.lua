-- A small class helper: Class(base) returns a table whose new() makes instances.
return function(base)
    local class = {}
    class.__index = class
    if base ~= nil then
        setmetatable(class, { __index = base })
    end
    function class.new(...)
        local instance = setmetatable({}, class)
        if instance.init then
            instance:init(...)
        end
        return instance
    end
    return class
end
