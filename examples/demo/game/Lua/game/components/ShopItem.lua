-- One item of the shop's grid: the grid hands it over with its index, and it shows its name.
local Class = require "game.core.Class"

local ShopItem = Class()

function ShopItem:Show(index)
    self.index = index
    self.label.text = LuaManager.Instance:GetLocalizedText("shop_item", { tostring(index + 1) })
end

return ShopItem
