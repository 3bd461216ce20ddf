#pragma once

#include "engine/java/Player.h"

namespace Plinth {

// The Java classes of the Android host that the bridges reach by name.
struct Utils {
    static constexpr const char* LoginListenerClassName = "com.quandrel.plinth.bridge.IBridgeLogin";
    static constexpr const char* LoginImpClassName = "com.quandrel.plinth.bridge.BridgeLoginImp";
    static constexpr const char* PurchaseListenerClassName =
        "com.quandrel.plinth.bridge.IBridgePurchase";
    static constexpr const char* PurchaseImpClassName =
        "com.quandrel.plinth.bridge.BridgePurchaseImp";
    static constexpr const char* AdListenerClassName =
        "com.quandrel.plinth.bridge.IBridgeAdvertisement";
    static constexpr const char* AdImpClassName =
        "com.quandrel.plinth.bridge.BridgeAdvertisementImp";
    static constexpr const char* WechatListenerClassName =
        "com.quandrel.plinth.bridge.IBridgeWechat";
    static constexpr const char* WechatImpClassName = "com.quandrel.plinth.bridge.BridgeWechatImp";
    static constexpr const char* ShanyanListenerClassName =
        "com.quandrel.plinth.bridge.IBridgeShanyan";
    static constexpr const char* ShanyanImpClassName =
        "com.quandrel.plinth.bridge.BridgeShanyanImp";
    static constexpr const char* AndroidUtilClassName = "com.quandrel.plinth.utils.AndroidUtil";
    static constexpr const char* NotifiPermissionUtilClsName =
        "com.quandrel.plinth.utils.NotificationPermissionUtil";
    static constexpr const char* BuglyAgentClassName = "com.quandrel.plinth.utils.BuglyAgent";
    static constexpr const char* MsaHelperClassName = "com.quandrel.plinth.third.msa.MiitHelper";
    static constexpr const char* MainClassName = "com.quandrel.plinth.bridge.BridgePlayerActivity";
    static constexpr const char* EngineActivityClassName = engine::java::kPlayerClassName;
};

}  // namespace Plinth
