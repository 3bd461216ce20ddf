-- The shop: a title and a hint that localize themselves when the window is made, and a grid
-- of items filled through GGridLayoutGroup, whose last, incomplete row is centred on its own.
local Class = require "game.core.Class"
local Log = require "game.core.Log"

local ShopWindow = Class()

-- The registry lists this class, so it is reached once both are loaded.
local function instanceOf(item)
    return require("game.components.Registry").instanceOf(item)
end

-- The grid's callback: the window first, then the item and its 0-based index.
function ShopWindow:SetGrid(item, index)
    instanceOf(item):Show(index)
end

-- Once the window is made: its labels have localized themselves by now (they awake after the
-- window's own Awake, being its children).
function ShopWindow:Fill(itemCount)
    Log.info("%s: title '%s', hint '%s' in %s with %s", self.label, self.title.text,
             self.hint.text, self.hint.font.name, self.hint.fontSharedMaterial.name)
    self.grid:InitWithTempObj(itemCount, self, ShopWindow.SetGrid)
    self:Report()
end

function ShopWindow:Show(itemCount)
    self.grid:UpdateGridList(itemCount)
    self:Report()
end

-- Each shown item's name and place (its centre, from the grid's top left).
function ShopWindow:Report()
    local shown = {}
    for i = 0, self.grid.transform.childCount - 1 do
        local item = self.grid.transform:GetChild(i).gameObject
        if item.activeSelf then
            local instance = instanceOf(item)
            local at = instance.rect.anchoredPosition
            shown[#shown + 1] = string.format("%s (%d, %d)", instance.label.text, at.x, at.y)
        end
    end
    Log.info("%s: %d items: %s", self.label, #shown, table.concat(shown, ", "))
end

return ShopWindow
