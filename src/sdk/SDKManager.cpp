/*
 * Carries client results from the threads that raise them to the scripts on the main thread.
 * Instance makes the relay and runs Init, which feeds each client's events into queues; each
 * Update then marks the queues and drains them into the Lua-facing events. A new kind of record
 * needs three entries that agree: a Feed, a Drain and a line in ForEachQueue.
 */
#include "sdk/SDKManager.h"

#include "engine/core/GameObject.h"
#include "platform/AiHelpManager.h"
#include "platform/Channels.h"
#include "platform/PlatformInterface.h"

namespace Plinth {

namespace {

template <typename R>
void IgnoreByDefault(RelayEvent<R>& event) {
    event.Add([](SDKManager* const&, const std::shared_ptr<R>&) {});
}

}  // namespace

SDKManager* SDKManager::Instance() {
    if (!_instance) {
        auto* object = engine::GameObject::Create("SDKManager");
        engine::GameObject::DontDestroyOnLoad(object);
        _instance = object->AddComponent<SDKManager>();
        // Runs after _instance is set, so anything it reaches that asks for Instance gets this
        // relay instead of making another.
        _instance->Init();
    }
    return _instance.get();
}

SDKManager::SDKManager() {
    AddDefaultSubscribers();
}

// Only the base is copied; events, queues and client pointers start afresh, so the default
// subscribers must be added again.
SDKManager::SDKManager(const SDKManager& other) : Cloneable(other) {
    AddDefaultSubscribers();
}

void SDKManager::AddDefaultSubscribers() {
    ForEachQueue([](auto&, auto& event) { IgnoreByDefault(event); });
}

SDKManager::~SDKManager() = default;

// Must run once per relay: a second Feed would overwrite the handler a queue remembers, and the
// first would stay subscribed after the queue is gone.
void SDKManager::Init() {
    InitAd();
    InitLogin();
    // Read once and kept for the relay's life. QIHOO still gets a client here, though its Android
    // bridge ignores Auth.
    m_hasShanyan = PlatformInterface::Instance().GetChannel() != Quandrel::M4399;
    if (m_hasShanyan)
        InitShanyan();
    InitWechat();
    InitPurchase();
    InitNotification();
    AiHelpManager::Instance().Init();
}

void SDKManager::InitAd() {
    m_adClient = std::make_unique<AdClient>();
    adClient = m_adClient.get();
    AdInitArgsQueue.Feed(adClient->OnInit);
    AdLoadArgsQueue.Feed(adClient->OnLoad);
    AdShowArgsQueue.Feed(adClient->OnShow);
}

void SDKManager::InitLogin() {
    loginClient = &LoginClient::Instance();
    loginLoginArgsQueue.Feed(loginClient->OnLogin);
    loginUserInfoArgsQueue.Feed(loginClient->OnUserInfo);
    loginFriendArgsQueue.Feed(loginClient->OnFriends);
    loginSessionExpArgsQueue.Feed(loginClient->OnSessionExpired);
}

void SDKManager::InitShanyan() {
    shanyanClient = &ShanyanClient::Instance();
    shanyanAuthArgsQueue.Feed(shanyanClient->OnAuth);
}

void SDKManager::InitWechat() {
    wechatClient = &WechatClient::Instance();
    wechatAuthArgsQueue.Feed(wechatClient->OnAuth);
    wechatShareArgsQueue.Feed(wechatClient->OnShare);
    wechatQrcodeGetQueue.Feed(wechatClient->OnQrcodeGet);
    wechatQrcodeScannedArgsQueue.Feed(wechatClient->OnQrcodeScanned);
}

void SDKManager::InitPurchase() {
    purchaseClient = &PurchaseClient::Instance();
    purchaseInitEventArgsQueue.Feed(purchaseClient->OnInited);
    purchaseEventArgsQueue.Feed(purchaseClient->OnPurchased);
    purchaseCertifiedArgsQueue.Feed(purchaseClient->OnCertified);
    purchaseUpdateEventArgsQueue.Feed(purchaseClient->OnUpdated);
}

void SDKManager::InitNotification() {
    notificationManager = &NotificationManager::Instance();
    NotificationAuthArgsQueue.Feed(notificationManager->OnAuth);
}

void SDKManager::Update() {
    // All marks are taken before the first drain. If a script handling LuaOnLoginLogin calls Auth
    // on shanyanClient and the default bridge answers at once, that record lands behind its
    // queue's mark and waits a frame, although its queue is drained later in this one.
    ForEachQueue([](auto& queue, auto&) { queue.Mark(); });
    // An exception that escapes one drain skips the drains after it for this frame; their records
    // stay queued.
    UpdateLoginClient();
    if (m_hasShanyan)
        UpdateShanyanClient();
    UpdateWechatClient();
    UpdatePurchaseClient();
    UpdateAdClient();
    UpdateNotificationClient();
}

void SDKManager::UpdateLoginClient() {
    loginLoginArgsQueue.Drain(LuaOnLoginLogin, this);
    loginUserInfoArgsQueue.Drain(LuaOnLoginUserInfo, this);
    loginFriendArgsQueue.Drain(LuaOnLoginFriends, this);
    loginSessionExpArgsQueue.Drain(LuaOnLoginSessionExpired, this);
}

void SDKManager::UpdateShanyanClient() {
    shanyanAuthArgsQueue.Drain(LuaOnShanyanAuth, this);
}

void SDKManager::UpdateWechatClient() {
    wechatAuthArgsQueue.Drain(LuaOnWechatAuth, this);
    wechatShareArgsQueue.Drain(LuaOnWechatShare, this);
    wechatQrcodeGetQueue.Drain(LuaOnWechatQrcodeGet, this);
    wechatQrcodeScannedArgsQueue.Drain(LuaOnWechatQrcodeScanned, this);
}

void SDKManager::UpdatePurchaseClient() {
    // The order between kinds is fixed here, not by arrival: with both inside this frame's marks,
    // an initialisation result reaches the scripts before a purchase result that was queued
    // earlier.
    purchaseInitEventArgsQueue.Drain(LuaOnPurchaseInited, this);
    purchaseEventArgsQueue.Drain(LuaOnPurchased, this);
    purchaseUpdateEventArgsQueue.Drain(LuaOnPurchaseUpdated, this);
    purchaseCertifiedArgsQueue.Drain(LuaOnPurchaseCertified, this);
}

void SDKManager::UpdateAdClient() {
    AdInitArgsQueue.Drain(LuaOnAdInit, this);
    AdLoadArgsQueue.Drain(LuaOnAdLoad, this);
    AdShowArgsQueue.Drain(LuaOnAdShow, this);
}

void SDKManager::UpdateNotificationClient() {
    NotificationAuthArgsQueue.Drain(LuaOnNotificationAuth, this);
}

// A queue left out here would never have its mark moved, and its event would lack the default
// subscriber.
template <typename Step>
void SDKManager::ForEachQueue(Step&& step) {
    step(purchaseInitEventArgsQueue, LuaOnPurchaseInited);
    step(purchaseEventArgsQueue, LuaOnPurchased);
    step(purchaseUpdateEventArgsQueue, LuaOnPurchaseUpdated);
    step(purchaseCertifiedArgsQueue, LuaOnPurchaseCertified);
    step(loginLoginArgsQueue, LuaOnLoginLogin);
    step(loginUserInfoArgsQueue, LuaOnLoginUserInfo);
    step(loginFriendArgsQueue, LuaOnLoginFriends);
    step(loginSessionExpArgsQueue, LuaOnLoginSessionExpired);
    step(shanyanAuthArgsQueue, LuaOnShanyanAuth);
    step(wechatAuthArgsQueue, LuaOnWechatAuth);
    step(wechatShareArgsQueue, LuaOnWechatShare);
    step(wechatQrcodeGetQueue, LuaOnWechatQrcodeGet);
    step(wechatQrcodeScannedArgsQueue, LuaOnWechatQrcodeScanned);
    step(AdInitArgsQueue, LuaOnAdInit);
    step(AdLoadArgsQueue, LuaOnAdLoad);
    step(AdShowArgsQueue, LuaOnAdShow);
    step(NotificationAuthArgsQueue, LuaOnNotificationAuth);
}

}  // namespace Plinth
