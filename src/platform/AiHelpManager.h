#pragma once

#include "platform/ICustomerServiceSdk.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Plinth {

// The game's help centre: the relay initialises the customer-service SDK once at start-up with
// the support account of the settings, and the scripts open the help centre for the player.
// Init and Show run on the main thread; the SDK reports its initialisation on a thread of its
// own.
class AiHelpManager {
public:
    static constexpr const char* LANGUAGE = "zh_CN";

    // The single manager over the platform's SDK, made on first use; making it does not
    // initialise the SDK.
    static AiHelpManager& Instance();

    // A manager over the given SDK (tests make their own; the game uses Instance).
    explicit AiHelpManager(std::unique_ptr<ICustomerServiceSdk> sdk);
    AiHelpManager(const AiHelpManager&) = delete;
    AiHelpManager& operator=(const AiHelpManager&) = delete;

    // Initialises the SDK unless it has reported that it is initialised; until it has, each
    // call initialises it again.
    void Init();
    bool IsInited() const { return inited.load(); }
    // Hands the player to the SDK and opens every FAQ section. From vip 5 the bot page always
    // offers a human; from vip 9 a human answers first. Does not wait for initialisation.
    void Show(const std::string& uid, const std::string& userName, const std::string& tags,
              const std::string& customData, int32_t vip);

private:
    void OnInitialized();

    static AiHelpManager* _instance;

    std::unique_ptr<ICustomerServiceSdk> m_sdk;
    std::atomic<bool> inited{false};
};

}  // namespace Plinth
