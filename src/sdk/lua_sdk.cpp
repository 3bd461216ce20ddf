// The SDK relay, its clients and their event records as the scripts see them.
#include "sdk/lua_sdk.h"

#include "engine/lua/Lua.h"
#include "sdk/NotificationType.h"
#include "sdk/SDKManager.h"
#include "sdk/ScriptEvent.h"
#include "sdk/Utils.h"

#include <memory>
#include <vector>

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

template <typename M>
struct EventMember;
template <typename C, typename R>
struct EventMember<Event<R> C::*> {
    using Client = C;
    using ScriptSide = ScriptEvent<C, R>;
};

// The scripts' side of the event `Member` of a single-instance client, made when the scripts
// first reach it and kept, like the client, until the process ends.
template <auto Member>
auto ClientEvent() {
    using E = EventMember<decltype(Member)>;
    return [](typename E::Client& client) -> typename E::ScriptSide& {
        static auto* event = new typename E::ScriptSide(client, client.*Member);
        return *event;
    };
}

// An advert client's events as the scripts subscribe to them: there may be several clients, so
// each keeps its own, and they go with it.
struct AdScriptEvents {
    explicit AdScriptEvents(AdClient& c)
        : OnInit(c, c.OnInit), OnLoad(c, c.OnLoad), OnShow(c, c.OnShow) {}

    ScriptEvent<AdClient, AdEventArgs> OnInit;
    ScriptEvent<AdClient, AdEventArgs> OnLoad;
    ScriptEvent<AdClient, AdEventArgs> OnShow;
};

template <ScriptEvent<AdClient, AdEventArgs> AdScriptEvents::*Member>
auto AdEvent() {
    return [](AdClient& client) -> ScriptEvent<AdClient, AdEventArgs>& {
        if (!client.scriptEvents)
            client.scriptEvents = std::make_shared<AdScriptEvents>(client);
        return static_cast<AdScriptEvents*>(client.scriptEvents.get())->*Member;
    };
}

// An advert client the scripts make: kept, and reachable, until the process ends.
AdClient* MakeAdClient() {
    static auto* kept = new std::vector<std::unique_ptr<AdClient>>();
    return kept->emplace_back(std::make_unique<AdClient>()).get();
}

// The clients live until the process ends (the relay's advert client as long as the relay):
// Lua holds them without ownership. An advert client the scripts make is kept to the end as
// well: its Java object may answer it at any time.
void RegisterClients(lua::State& state) {
    state.Class<LoginClient>("Plinth.LoginClient", lua::Ownership::HostOwned)
        .StaticProperty("Instance", [] { return &LoginClient::Instance(); })
        .Method("Login", &LoginClient::Login, {"param"})
        .Method("Logout", &LoginClient::Logout)
        .Property("OnLogin", ClientEvent<&LoginClient::OnLogin>())
        .Property("OnUserInfo", ClientEvent<&LoginClient::OnUserInfo>())
        .Property("OnFriends", ClientEvent<&LoginClient::OnFriends>())
        .Property("OnSessionExpired", ClientEvent<&LoginClient::OnSessionExpired>());
    using P = PurchaseClient;
    state.Class<P>("Plinth.PurchaseClient", lua::Ownership::HostOwned)
        .StaticProperty("Instance", [] { return &P::Instance(); })
        .Method("Init", &P::Init, {"initParameters"})
        .Method("Purchase", &P::Purchase, {"purchaseData"})
        .Method("Finish", &P::Finish, {"finishParaters"})
        .Method("Restore", &P::Restore)
        .Method("GetCertInfo", &P::GetCertInfo, {"param"})
        .Method("CheckCertInfo", &P::CheckCertInfo, {"param"})
        .Method("SubmitPlayerEvent", &P::SubmitPlayerEvent, {"param"})
        .Property("OnInited", ClientEvent<&P::OnInited>())
        .Property("OnPurchased", ClientEvent<&P::OnPurchased>())
        .Property("OnUpdated", ClientEvent<&P::OnUpdated>())
        .Property("OnCertified", ClientEvent<&P::OnCertified>());
    state.Class<ShanyanClient>("Plinth.ShanyanClient", lua::Ownership::HostOwned)
        .StaticProperty("Instance", [] { return &ShanyanClient::Instance(); })
        .Method("Auth", &ShanyanClient::Auth)
        .Property("OnAuth", ClientEvent<&ShanyanClient::OnAuth>());
    using W = WechatClient;
    state.Class<W>("Plinth.WechatClient", lua::Ownership::HostOwned)
        .StaticProperty("Instance", [] { return &W::Instance(); })
        .Method("Auth", &W::Auth, {"scope", "state"})
        .Method("IsInstalled", &W::IsInstalled)
        .Method("QrcodeAuth", &W::QrcodeAuth, {"timeStamp", "signature"})
        .Property("OnAuth", ClientEvent<&W::OnAuth>())
        .Property("OnShare", ClientEvent<&W::OnShare>())
        .Property("OnQrcodeGet", ClientEvent<&W::OnQrcodeGet>())
        .Property("OnQrcodeScanned", ClientEvent<&W::OnQrcodeScanned>());
    state.Class<AdClient>("Plinth.AdClient", lua::Ownership::HostOwned)
        .Factory(&MakeAdClient)
        .Method("initAd", &AdClient::initAd, {"appId", "appKey"})
        .Method("loadAd", &AdClient::loadAd, {"placement"})
        .Method("isReady", &AdClient::isReady, {"placement"})
        .Method("showAd", &AdClient::showAd, {"placement"})
        .Property("OnInit", AdEvent<&AdScriptEvents::OnInit>())
        .Property("OnLoad", AdEvent<&AdScriptEvents::OnLoad>())
        .Property("OnShow", AdEvent<&AdScriptEvents::OnShow>());
    using N = NotificationManager;
    state.Class<N>("Plinth.NotificationManager", lua::Ownership::HostOwned)
        .StaticProperty("Instance", [] { return &N::Instance(); })
        .Method("GetAuthStatus", &N::GetAuthStatus)
        .Method("RequestPermission", &N::RequestPermission)
        .Method("CancelAllNotifi", &N::CancelAllNotifi)
        .Method("ScheduleNotifi", &N::ScheduleNotifi, {"id", "title", "content", "seconds"})
        .Property("OnAuth", ClientEvent<&N::OnAuth>());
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
    // From here on the scripts can ask the platform service for the store's certification.
    PurchaseClient::ServeCertificationRequests();
    RegisterRecords(state);
    RegisterClients(state);
    RegisterNotificationTypes(state);
    RegisterRelay(state);
    RegisterUtils(state);
}
