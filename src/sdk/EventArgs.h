#pragma once

#include <memory>
#include <string>

namespace Plinth {

// The empty event record every record derives from. Events that carry no data all raise the one
// shared instance, so subscribers may compare it by identity.
class EventArgs {
public:
    virtual ~EventArgs() = default;

    static const std::shared_ptr<EventArgs>& Empty() {
        static const std::shared_ptr<EventArgs> empty = std::make_shared<EventArgs>();
        return empty;
    }
};

// A result that is one text: profile data, a friend list, a certification answer.
class MessageEventArgs : public EventArgs {
public:
    MessageEventArgs() = default;
    explicit MessageEventArgs(std::string message) : Message(std::move(message)) {}

    std::string Message;
};

}  // namespace Plinth
