#pragma once

#include "engine/java/Player.h"

namespace Plinth {

// The Java classes of the Android host that the bridges reach by name; arrays, so that a
// listener interface's name can also type the listener where a call's descriptor names it.
struct Utils {
    static constexpr char LoginListenerClassName[] = "com.quandrel.plinth.bridge.IBridgeLogin";
    static constexpr char LoginImpClassName[] = "com.quandrel.plinth.bridge.BridgeLoginImp";
    static constexpr char PurchaseListenerClassName[] =
        "com.quandrel.plinth.bridge.IBridgePurchase";
    static constexpr char PurchaseImpClassName[] = "com.quandrel.plinth.bridge.BridgePurchaseImp";
    static constexpr char AdListenerClassName[] = "com.quandrel.plinth.bridge.IBridgeAdvertisement";
    static constexpr char AdImpClassName[] = "com.quandrel.plinth.bridge.BridgeAdvertisementImp";
    static constexpr char WechatListenerClassName[] = "com.quandrel.plinth.bridge.IBridgeWechat";
    static constexpr char WechatImpClassName[] = "com.quandrel.plinth.bridge.BridgeWechatImp";
    static constexpr char ShanyanListenerClassName[] = "com.quandrel.plinth.bridge.IBridgeShanyan";
    static constexpr char ShanyanImpClassName[] = "com.quandrel.plinth.bridge.BridgeShanyanImp";
    static constexpr char AndroidUtilClassName[] = "com.quandrel.plinth.utils.AndroidUtil";
    static constexpr char NotifiPermissionUtilClsName[] =
        "com.quandrel.plinth.utils.NotificationPermissionUtil";
    static constexpr char BuglyAgentClassName[] = "com.quandrel.plinth.utils.BuglyAgent";
    static constexpr char MsaHelperClassName[] = "com.quandrel.plinth.third.msa.MiitHelper";
    static constexpr char MainClassName[] = "com.quandrel.plinth.bridge.BridgePlayerActivity";
    static constexpr const char* EngineActivityClassName = engine::java::kPlayerClassName;
};

}  // namespace Plinth
