/*
 * Turns each notification request into a direct Java call on the calling thread. The constructor
 * fetches the activity, the permission helper and the utility class, and the later calls reuse
 * them, passing the activity as first argument. Only GetAuthStatus raises an event; scheduling
 * first packs its arguments into one JSON text.
 */
#include "sdk/NotificationBridgeAndroid.h"

#include "sdk/Utils.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace Plinth {

namespace java = engine::java;

namespace {

constexpr int32_t kAllNotifications = -1;

}  // namespace

NotificationBridgeAndroid::NotificationBridgeAndroid()
    : androidActivity(java::CurrentActivity()),
      utilInstance(java::Class::Find(Utils::NotifiPermissionUtilClsName)
                       .CallStatic<PermissionUtil>("getInstance")),
      androidUtilClass(java::Class::Find(Utils::AndroidUtilClassName)) {
    // Stays in the body because it uses the activity and the utility class, which must both be set
    // by then.
    CancelAllNotifi();
}

void NotificationBridgeAndroid::GetAuthStatus() {
    bool enabled = utilInstance.Call<bool>("isNotificationEnabled", androidActivity);
    RaiseAuth(enabled ? NotificationAuthStatus::Authorized : NotificationAuthStatus::Unknown);
}

void NotificationBridgeAndroid::RequestPermission() {
    utilInstance.Call<bool>("showNotificationPermissionDialog", androidActivity);
}

void NotificationBridgeAndroid::CancelAllNotifi() {
    androidUtilClass.CallStatic("cancelNotification", androidActivity, kAllNotifications);
}

void NotificationBridgeAndroid::ScheduleNotifi(int32_t id, const std::string& title,
                                               const std::string& content, int32_t seconds) {
    androidUtilClass.CallStatic("registerNotification", androidActivity,
                                ScheduleText(id, title, content, seconds));
}

std::string NotificationBridgeAndroid::ScheduleText(int32_t id, const std::string& title,
                                                    const std::string& content, int32_t seconds) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Passes the length along, so a text with a zero byte inside is written whole instead of
    // ending there.
    auto text = [&writer](const std::string& value) {
        writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    };
    writer.StartObject();
    writer.Key("uid");
    writer.String("0");
    writer.Key("type");
    // The id goes out as a string, so 7 becomes "type":"7", while the seconds below stay a number.
    text(std::to_string(id));
    writer.Key("title");
    text(title);
    writer.Key("titleContent");
    text(title);
    writer.Key("content");
    text(content);
    writer.Key("time");
    writer.Int(seconds);
    writer.Key("channelName");
    writer.String("Channel");
    writer.EndObject();
    // Copies the text out, since the buffer that owns it dies on return.
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace Plinth
