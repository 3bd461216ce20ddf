#pragma once

#include <string>

namespace Plinth {

// One category of notification the game offers the player: an id the scripts and the host
// agree on, and the label the player reads. Each read of a category makes a new record.
class NotificationType {
public:
    static NotificationType Vesk() { return {"Vesk", "游戏通知"}; }
    static NotificationType Friend() { return {"Friend", "好友消息"}; }
    static NotificationType Order() { return {"Order", "合作订单"}; }
    static NotificationType Activity() { return {"Activity", "精彩活动"}; }
    static NotificationType Other() { return {"Other", "其他"}; }

    const std::string& ID() const { return m_id; }
    const std::string& Name() const { return m_name; }

private:
    NotificationType(std::string id, std::string name)
        : m_id(std::move(id)), m_name(std::move(name)) {}

    std::string m_id;
    std::string m_name;
};

}  // namespace Plinth
