-- On a phone (veskhost run --android): asks whether the player allows notifications, printing
-- the status the SDK relay delivers at its next frame, and schedules a reminder.
local Log = require "game.core.Log"

local NotificationDemo = {}

local REMINDER_ID = 1
local REMINDER_SECONDS = 3600

function NotificationDemo.start()
    if Plinth.PlatformInterface.Instance:GetOSName() ~= "Android" then
        return
    end
    local relay = Plinth.SDKManager.Instance
    relay.LuaOnNotificationAuth:Add(function(_, record)
        Log.info("notification permission status %d", record.Status)
    end)
    local notifications = relay.notificationManager
    notifications:GetAuthStatus()
    local category = Plinth.NotificationType.Vesk
    notifications:ScheduleNotifi(REMINDER_ID, category.Name, "体力已回满，快回来看看吧",
                                 REMINDER_SECONDS)
    Log.info("notification %d scheduled in %d seconds (%s)", REMINDER_ID, REMINDER_SECONDS,
             category.ID)
end

return NotificationDemo
