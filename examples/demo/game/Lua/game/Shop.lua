-- The shop and the language switch: a shop window of seven items opens in the language the
-- player chose before (none on a first start: ZH_CN); after a while the scripts switch to
-- EN_US, refill the open shop with three items (their names follow, its title does not: labels
-- take their text when they are made) and open a second shop of five, made in English.
local Log = require "game.core.Log"
local Registry = require "game.components.Registry"

local Shop = {}

local SWITCH_SECONDS = 2

local function describe()
    local model = LocalizationModel.Instance
    local options = {}
    for _, language in ipairs(model:GetLanguageOptions()) do
        options[#options + 1] = LocalizationModel.GetLanguageDescKey(language)
    end
    return string.format("%s (options: %s)", LocalizationModel.GetLanguageDescKey(model:GetCurLanguage()),
                         table.concat(options, ", "))
end

local function open(itemCount, opened)
    AddressableLoader():LoadPrefab("Prefabs/Window/ShopWindow.prefab", nil, nil, Vector3(0, 0, 0),
                                   Quaternion.identity, function(window)
        local shop = Registry.instanceOf(window)
        shop:Fill(itemCount)
        if opened then
            opened(shop)
        end
    end)
end

function Shop.start()
    Log.info("language: %s", describe())
    open(7, function(shop) Shop.first = shop end)
end

function Shop.update(elapsed)
    if Shop.switched or Shop.first == nil or elapsed < SWITCH_SECONDS then
        return
    end
    Shop.switched = true
    LocalizationModel.Instance:ChangeLanguage(Language.EN_US)
    Log.info("language switched to %s, stored as %s", describe(),
             UserDefault.Instance:GetStringForKey(LocalizationModel.LANGUAGE_KEY))
    Shop.first:Show(3)
    Log.info("the open shop keeps its title '%s'", Shop.first.title.text)
    open(5)
end

return Shop
