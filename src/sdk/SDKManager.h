#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "sdk/AdClient.h"
#include "sdk/LoginClient.h"
#include "sdk/NotificationManager.h"
#include "sdk/PurchaseClient.h"
#include "sdk/RelayQueue.h"
#include "sdk/ShanyanClient.h"
#include "sdk/WechatClient.h"

#include <memory>

namespace Plinth {

// The scripts' one entry to the SDK clients, and where their results change threads: every
// client event feeds a queue of its kind on whatever thread raised it, and once a frame, on the
// main thread, the queues are drained in a fixed order into the Lua-facing events. A frame
// delivers the records that were queued when its drain began; what arrives during it (a
// default bridge answering a subscriber's request at once) waits for the next frame. A record
// whose event has no Lua subscriber then is dropped.
class SDKManager : public engine::Cloneable<SDKManager, engine::Behaviour> {
public:
    // The relay on the scene object "SDKManager", made (kept across scene loads, and Init run)
    // when no live one exists.
    static SDKManager* Instance();

    SDKManager();
    // A copy is a relay of its own, fed by nothing until Init.
    SDKManager(const SDKManager& other);
    ~SDKManager() override;

    PurchaseClient* purchaseClient = nullptr;
    RelayEvent<PurchaseInitEventArgs> LuaOnPurchaseInited;
    RelayEvent<PurchaseEventArgs> LuaOnPurchased;
    RelayEvent<PurchaseUpdateEventArgs> LuaOnPurchaseUpdated;
    RelayEvent<MessageEventArgs> LuaOnPurchaseCertified;

    LoginClient* loginClient = nullptr;
    RelayEvent<LoginEventArgs> LuaOnLoginLogin;
    RelayEvent<MessageEventArgs> LuaOnLoginUserInfo;
    RelayEvent<MessageEventArgs> LuaOnLoginFriends;
    RelayEvent<EventArgs> LuaOnLoginSessionExpired;

    ShanyanClient* shanyanClient = nullptr;  // none on channel 123
    RelayEvent<ShanyanEventArgs> LuaOnShanyanAuth;

    WechatClient* wechatClient = nullptr;
    RelayEvent<WechatEventArgs> LuaOnWechatAuth;
    RelayEvent<WechatEventArgs> LuaOnWechatShare;
    RelayEvent<WechatEventArgs> LuaOnWechatQrcodeGet;
    RelayEvent<EventArgs> LuaOnWechatQrcodeScanned;

    AdClient* adClient = nullptr;  // the relay's own
    RelayEvent<AdEventArgs> LuaOnAdInit;
    RelayEvent<AdEventArgs> LuaOnAdLoad;
    RelayEvent<AdEventArgs> LuaOnAdShow;

    NotificationManager* notificationManager = nullptr;
    RelayEvent<NotificationEventArgs> LuaOnNotificationAuth;

protected:
    void Update() override;

private:
    void AddDefaultSubscribers();
    void Init();
    void InitAd();
    void InitLogin();
    void InitShanyan();
    void InitWechat();
    void InitPurchase();
    void InitNotification();

    void UpdateLoginClient();
    void UpdateShanyanClient();
    void UpdateWechatClient();
    void UpdatePurchaseClient();
    void UpdateAdClient();
    void UpdateNotificationClient();

    // Calls step(queue, event) for every queue and its event, in the order of the drain.
    template <typename Step>
    void ForEachQueue(Step&& step);

    inline static engine::Ref<SDKManager> _instance;

    // Before the queues, which leave its events when they go.
    std::unique_ptr<AdClient> m_adClient;
    bool m_hasShanyan = false;

    RelayQueue<PurchaseInitEventArgs> purchaseInitEventArgsQueue;
    RelayQueue<PurchaseEventArgs> purchaseEventArgsQueue;
    RelayQueue<PurchaseUpdateEventArgs> purchaseUpdateEventArgsQueue;
    RelayQueue<MessageEventArgs> purchaseCertifiedArgsQueue;
    RelayQueue<LoginEventArgs> loginLoginArgsQueue;
    RelayQueue<MessageEventArgs> loginUserInfoArgsQueue;
    RelayQueue<MessageEventArgs> loginFriendArgsQueue;
    RelayQueue<EventArgs> loginSessionExpArgsQueue;
    RelayQueue<ShanyanEventArgs> shanyanAuthArgsQueue;
    RelayQueue<WechatEventArgs> wechatAuthArgsQueue;
    RelayQueue<WechatEventArgs> wechatShareArgsQueue;
    RelayQueue<WechatEventArgs> wechatQrcodeGetQueue;
    RelayQueue<EventArgs> wechatQrcodeScannedArgsQueue;
    RelayQueue<AdEventArgs> AdInitArgsQueue;
    RelayQueue<AdEventArgs> AdLoadArgsQueue;
    RelayQueue<AdEventArgs> AdShowArgsQueue;
    RelayQueue<NotificationEventArgs> NotificationAuthArgsQueue;
};

}  // namespace Plinth
