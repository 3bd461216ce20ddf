// The SDK relay, its clients and their event records as the scripts see them.
#include "sdk/lua_sdk.h"

#include "engine/lua/Lua.h"
#include "sdk/NotificationType.h"
#include "sdk/SDKManager.h"
#include "sdk/ScriptEvent.h"
#include "sdk/Utils.h"

namespace {

using namespace Plinth;

// Records are shared: the relay hands scripts the very object the client raised.
void RegisterRecords(lua::State& state) {
    state.Class<EventArgs>("Plinth.EventArgs").StaticProperty("Empty", &EventArgs::Empty);
    state.Class<MessageEventArgs>("Plinth.MessageEventArgs")
        .Base<EventArgs>()
        .Field("Message", &MessageEventArgs::Message);
    state.Class<LoginEventArgs>("Plinth.LoginEventArgs")
        .Base<EventArgs>()
        .Field("Success", &LoginEventArgs::Success)
        .Field("SoicalType", &LoginEventArgs::SoicalType)
        .Field("UniqueId", &LoginEventArgs::UniqueId)
        .Field("Message", &LoginEventArgs::Message);
    state.Class<PurchaseInitEventArgs>("Plinth.PurchaseInitEventArgs")
        .Base<EventArgs>()
        .Field("Platform", &PurchaseInitEventArgs::Platform)
        .Field("Result", &PurchaseInitEventArgs::Result);
    state.Class<PurchaseEventArgs>("Plinth.PurchaseEventArgs")
        .Base<EventArgs>()
        .Field("PayType", &PurchaseEventArgs::PayType)
        .Field("PurchaseStatus", &PurchaseEventArgs::PurchaseStatus)
        .Field("ProductId", &PurchaseEventArgs::ProductId)
        .Field("OrderId", &PurchaseEventArgs::OrderId)
        .Field("Message", &PurchaseEventArgs::Message)
        .Field("Data", &PurchaseEventArgs::Data);
    state.Class<PurchaseUpdateEventArgs>("Plinth.PurchaseUpdateEventArgs")
        .Base<EventArgs>()
        .Field("ProductId", &PurchaseUpdateEventArgs::ProductId)
        .Field("Symbol", &PurchaseUpdateEventArgs::Symbol)
        .Field("Price", &PurchaseUpdateEventArgs::Price)
        .Field("CurrencyCode", &PurchaseUpdateEventArgs::CurrencyCode)
        .Field("CountryCode", &PurchaseUpdateEventArgs::CountryCode);
    state.Class<ShanyanEventArgs>("Plinth.ShanyanEventArgs")
        .Base<EventArgs>()
        .Field("Result", &ShanyanEventArgs::Result)
        .Field("Data", &ShanyanEventArgs::Data);
    state.Class<WechatEventArgs>("Plinth.WechatEventArgs")
        .Base<EventArgs>()
        .Field("ErrCode", &WechatEventArgs::ErrCode)
        .Field("Code", &WechatEventArgs::Code);
    state.Class<AdEventArgs>("Plinth.AdEventArgs")
        .Base<EventArgs>()
        .Field("Result", &AdEventArgs::Result)
        .Field("Message", &AdEventArgs::Message);
    state.Class<NotificationEventArgs>("Plinth.NotificationEventArgs")
        .Base<EventArgs>()
        .Field("Status", &NotificationEventArgs::Status);
}

// The login client's events as the scripts subscribe to them, made when the scripts first
// register and kept, like the client, until the process ends.
struct LoginScriptEvents {
    explicit LoginScriptEvents(LoginClient& c)
        : OnLogin(c, c.OnLogin),
          OnUserInfo(c, c.OnUserInfo),
          OnFriends(c, c.OnFriends),
          OnSessionExpired(c, c.OnSessionExpired) {}

    ScriptEvent<LoginClient, LoginEventArgs> OnLogin;
    ScriptEvent<LoginClient, MessageEventArgs> OnUserInfo;
    ScriptEvent<LoginClient, MessageEventArgs> OnFriends;
    ScriptEvent<LoginClient, EventArgs> OnSessionExpired;
};

LoginScriptEvents& LoginEvents() {
    static auto* events = new LoginScriptEvents(LoginClient::Instance());
    return *events;
}

// The notification manager's status event as the scripts subscribe to it, kept like the login
// client's.
ScriptEvent<NotificationManager, NotificationEventArgs>& NotificationAuthEvent() {
    static auto* event = new ScriptEvent<NotificationManager, NotificationEventArgs>(
        NotificationManager::Instance(), NotificationManager::Instance().OnAuth);
    return *event;
}

// The clients live until the process ends (the relay's advert client as long as the relay):
// Lua holds them without ownership.
void RegisterClients(lua::State& state) {
    state.Class<LoginClient>("Plinth.LoginClient", lua::Ownership::HostOwned)
        .StaticProperty("Instance", [] { return &LoginClient::Instance(); })
        .Method("Login", &LoginClient::Login, {"param"})
        .Method("Logout", &LoginClient::Logout)
        .Property(
            "OnLogin", [](LoginClient&) -> auto& { return LoginEvents().OnLogin; })
        .Property(
            "OnUserInfo", [](LoginClient&) -> auto& { return LoginEvents().OnUserInfo; })
        .Property(
            "OnFriends", [](LoginClient&) -> auto& { return LoginEvents().OnFriends; })
        .Property(
            "OnSessionExpired",
            [](LoginClient&) -> auto& { return LoginEvents().OnSessionExpired; });
    state.Class<PurchaseClient>("Plinth.PurchaseClient", lua::Ownership::HostOwned)
        .StaticProperty("Instance", [] { return &PurchaseClient::Instance(); });
    state.Class<ShanyanClient>("Plinth.ShanyanClient", lua::Ownership::HostOwned)
        .StaticProperty("Instance", [] { return &ShanyanClient::Instance(); });
    state.Class<WechatClient>("Plinth.WechatClient", lua::Ownership::HostOwned)
        .StaticProperty("Instance", [] { return &WechatClient::Instance(); });
    state.Class<AdClient>("Plinth.AdClient", lua::Ownership::HostOwned);
    using N = NotificationManager;
    state.Class<N>("Plinth.NotificationManager", lua::Ownership::HostOwned)
        .StaticProperty("Instance", [] { return &N::Instance(); })
        .Method("GetAuthStatus", &N::GetAuthStatus)
        .Method("RequestPermission", &N::RequestPermission)
        .Method("CancelAllNotifi", &N::CancelAllNotifi)
        .Method("ScheduleNotifi", &N::ScheduleNotifi, {"id", "title", "content", "seconds"})
        .Property(
            "OnAuth", [](N&) -> auto& { return NotificationAuthEvent(); });
}

// The categories are values: every read of one is a new record of the scripts' own.
void RegisterNotificationTypes(lua::State& state) {
    using T = NotificationType;
    state.Class<T>("Plinth.NotificationType", lua::Ownership::Copied)
        .Property("ID", [](const T& type) { return type.ID(); })
        .Property("Name", [](const T& type) { return type.Name(); })
        .StaticProperty("Vesk", &T::Vesk)
        .StaticProperty("Friend", &T::Friend)
        .StaticProperty("Order", &T::Order)
        .StaticProperty("Activity", &T::Activity)
        .StaticProperty("Other", &T::Other);
    state.Enum("Plinth.NotificationAuthStatus")
        .Value("Unknown", NotificationAuthStatus::Unknown)
        .Value("Authorized", NotificationAuthStatus::Authorized)
        .Value("Denied", NotificationAuthStatus::Denied)
        .Value("Error", NotificationAuthStatus::Error);
}

void RegisterRelay(lua::State& state) {
    using M = SDKManager;
    state.Class<M>("Plinth.SDKManager")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", &M::Instance)
        .Field("purchaseClient", &M::purchaseClient)
        .Event("LuaOnPurchaseInited", &M::LuaOnPurchaseInited)
        .Event("LuaOnPurchased", &M::LuaOnPurchased)
        .Event("LuaOnPurchaseUpdated", &M::LuaOnPurchaseUpdated)
        .Event("LuaOnPurchaseCertified", &M::LuaOnPurchaseCertified)
        .Field("loginClient", &M::loginClient)
        .Event("LuaOnLoginLogin", &M::LuaOnLoginLogin)
        .Event("LuaOnLoginUserInfo", &M::LuaOnLoginUserInfo)
        .Event("LuaOnLoginFriends", &M::LuaOnLoginFriends)
        .Event("LuaOnLoginSessionExpired", &M::LuaOnLoginSessionExpired)
        .Field("shanyanClient", &M::shanyanClient)
        .Event("LuaOnShanyanAuth", &M::LuaOnShanyanAuth)
        .Field("wechatClient", &M::wechatClient)
        .Event("LuaOnWechatAuth", &M::LuaOnWechatAuth)
        .Event("LuaOnWechatShare", &M::LuaOnWechatShare)
        .Event("LuaOnWechatQrcodeGet", &M::LuaOnWechatQrcodeGet)
        .Event("LuaOnWechatQrcodeScanned", &M::LuaOnWechatQrcodeScanned)
        .Field("adClient", &M::adClient)
        .Event("LuaOnAdInit", &M::LuaOnAdInit)
        .Event("LuaOnAdLoad", &M::LuaOnAdLoad)
        .Event("LuaOnAdShow", &M::LuaOnAdShow)
        .Field("notificationManager", &M::notificationManager)
        .Event("LuaOnNotificationAuth", &M::LuaOnNotificationAuth);
}

void RegisterUtils(lua::State& state) {
    state.Class<Utils>("Plinth.Utils")
        .Constant("LoginListenerClassName", Utils::LoginListenerClassName)
        .Constant("LoginImpClassName", Utils::LoginImpClassName)
        .Constant("PurchaseListenerClassName", Utils::PurchaseListenerClassName)
        .Constant("PurchaseImpClassName", Utils::PurchaseImpClassName)
        .Constant("AdListenerClassName", Utils::AdListenerClassName)
        .Constant("AdImpClassName", Utils::AdImpClassName)
        .Constant("WechatListenerClassName", Utils::WechatListenerClassName)
        .Constant("WechatImpClassName", Utils::WechatImpClassName)
        .Constant("ShanyanListenerClassName", Utils::ShanyanListenerClassName)
        .Constant("ShanyanImpClassName", Utils::ShanyanImpClassName)
        .Constant("AndroidUtilClassName", Utils::AndroidUtilClassName)
        .Constant("NotifiPermissionUtilClsName", Utils::NotifiPermissionUtilClsName)
        .Constant("BuglyAgentClassName", Utils::BuglyAgentClassName)
        .Constant("MsaHelperClassName", Utils::MsaHelperClassName)
        .Constant("MainClassName", Utils::MainClassName)
        .Constant("EngineActivityClassName", Utils::EngineActivityClassName);
}

}  // namespace

void RegisterSdkApi(lua::State& state) {
    RegisterRecords(state);
    RegisterClients(state);
    RegisterNotificationTypes(state);
    RegisterRelay(state);
    RegisterUtils(state);
}
