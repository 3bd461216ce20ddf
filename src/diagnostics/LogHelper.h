#pragma once

#include "diagnostics/FragmentSet.h"
#include "diagnostics/LogBucket.h"
#include "diagnostics/LogClock.h"
#include "diagnostics/LogData.h"
#include "diagnostics/LogQueue.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/net/HttpRequestHandle.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Keeps the application's recent errors (every kind in full mode) in a bounded queue, writes
// them to one file per day in the writable directory's "Logs", and uploads that directory as
// "Log.zip" to the log bucket under the user's folder: when the scripts ask, and when the
// application is paused or quits with automatic upload on. It lives on the scene object
// "LogHelper" of the first scene, which it keeps across scene loads. Main thread only.
class LogHelper : public engine::Cloneable<LogHelper, engine::Behaviour> {
public:
    // The component on the scene object "LogHelper"; null when there is none.
    static LogHelper* Instance();

    using ConfigCallback = std::function<void(bool success, const std::string& text)>;
    // Sets the user's folder and fetches its "config.json": (true, text) when it came, (false,
    // "") for any failure. `callback` may be empty.
    void DownLoadLogConfig(const std::string& userId, ConfigCallback callback);
    // Writes the queue to the daily files and empties it; the flag is not looked at. A file that
    // cannot be written keeps its entries (and those after them) queued for the next attempt
    // and is said in one line that is not captured. False then.
    bool SaveLog2File(bool bOnlyError);
    // Zips the log directory and sends it to the bucket; nothing when there are no files.
    void StartUploadLog();
    // False (a duplicate) when `msg` is on the ignore list already.
    bool AddIgnoreErrorMsg(const std::string& msg);
    void RemoveIgnoreErrorMsg(const std::string& msg);

    void SetMaxLogCnt(int32_t count) { m_uMaxLogCnt = count; }
    void SetFullLogMode(bool full) { m_bFullLogMode = full; }
    void SetAutoUpload(bool autoUpload) { m_bAutoUpload = autoUpload; }
    void SetS3Url(const std::string& url) { m_sS3Url = url; }
    void SetLocalLogDir(const std::string& dir) { m_sLocalLogDir = dir; }

    const LogQueue& logQueue() const { return _logQueue; }
    const std::string& localLogDir() const { return m_sLocalLogDir; }
    const std::string& userId() const { return m_sUserId; }

    static constexpr const char* kLogDirName = "Logs";
    static constexpr const char* kArchiveName = "Log.zip";
    static constexpr const char* kConfigName = "config.json";
    static constexpr size_t kKeptFiles = 10;
    static constexpr size_t kLengthBits = 256;
    // What the defaults of the ignore list are matched as: "Text" entries are whole messages;
    // "Fragment" entries are the stable parts of the binding layer's texts, which it logs inside
    // a line that names where the error came from ("Lua error in 'Update': main.lua:3: ...").
    enum class Match { Text, Fragment };
    struct IgnoredText {
        const char* text;
        Match match;
    };
    static const std::vector<IgnoredText>& DefaultIgnoreList();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    // The subscription to the engine log, ended with the component; a copy starts without one.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(const Subscription&) {}
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { End(); }
        void Start(engine::Log::Subscriber subscriber) {
            m_token = engine::Log::Subscribe(subscriber);
        }
        void End();

    private:
        int m_token = 0;
    };

    struct Upload {
        engine::HttpRequestHandle request;
        std::string archive;
    };

    void Capture(const engine::LogEntry& logged);
    bool Ignored(const std::string& message) const;
    void IgnoreListChanged();
    bool AutoUploadDue() const;
    std::optional<Upload> SendUpload();
    engine::Task<> AwaitUpload(Upload upload);
    engine::Task<> AwaitConfig(std::string address, ConfigCallback callback);
    static void Uploaded(const engine::HttpResponse& response, const std::string& archive);
    // A line of the capture's own, which it never takes into its queue.
    template <typename... Args>
    static void Complain(fmt::format_string<Args...> format, Args&&... args);

    inline static engine::Ref<LogHelper> _instance;

    LogQueue _logQueue;
    int32_t m_uMaxLogCnt = 100;
    bool m_bFullLogMode = false;
    std::string m_sLocalLogDir;
    std::string m_sUserId = "beforeLogin";
    std::string m_sS3Url;
    bool m_bAutoUpload = true;
    // Each text with how it is matched. A capture looks a message up only when a whole text
    // of its length is listed (a bit per length, the last one for every longer text), and
    // searches the fragments, which m_fragments holds again, in one pass.
    std::map<std::string, Match, std::less<>> m_mapIgnoreErrorMsg;
    FragmentSet m_fragments;
    std::bitset<kLengthBits> m_textLengths;
    LogBucket m_bucket;
    LogClock m_clock;
    Subscription m_subscription;
};
