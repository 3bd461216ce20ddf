-- The SDK round: a login, a purchase (Init then Purchase) and an advert (init, load, show),
-- each answered by the Android host on a thread of its own (veskhost run --android: the
-- stand-in host) or at once by the default answers, and printed here on the main thread,
-- where the relay delivers every result at a frame.
local Log = require "game.core.Log"

local Sdk = {}

local PRODUCT = '{"productId":"gem_60","price":6}'
local PLACEMENT = "demo_reward"

local function subscribe(relay)
    relay.LuaOnLoginLogin:Add(function(_, r)
        Log.info("sdk: login %s (%s) %s", tostring(r.Success), tostring(r.UniqueId), r.Message)
    end)
    relay.LuaOnPurchaseInited:Add(function(_, r)
        Log.info("sdk: payment initialised on %s, result %d", r.Platform, r.Result)
    end)
    relay.LuaOnPurchased:Add(function(_, r)
        Log.info("sdk: purchase of %s: order %s, status %d, %s", tostring(r.ProductId),
                 tostring(r.OrderId), r.PurchaseStatus, tostring(r.Message))
    end)
    relay.LuaOnAdInit:Add(function(_, r)
        Log.info("sdk: adverts initialised: %s %s", tostring(r.Result), r.Message)
        relay.adClient:loadAd(PLACEMENT)
    end)
    relay.LuaOnAdLoad:Add(function(_, r)
        Log.info("sdk: advert loaded: %s %s; ready: %s", tostring(r.Result), r.Message,
                 tostring(relay.adClient:isReady(PLACEMENT)))
        relay.adClient:showAd(PLACEMENT)
    end)
    relay.LuaOnAdShow:Add(function(_, r)
        Log.info("sdk: advert shown: %s %s", tostring(r.Result), r.Message)
    end)
end

function Sdk.start()
    local relay = Plinth.SDKManager.Instance
    subscribe(relay)
    if not Sdk.loggedIn then
        Sdk.loggedIn = true
        relay.loginClient:Login('{"channel":"demo"}')
    end
    relay.purchaseClient:Init('{"store":"demo"}')
    relay.purchaseClient:Purchase(PRODUCT)
    relay.adClient:initAd("demo-app", "demo-key")
end

return Sdk
