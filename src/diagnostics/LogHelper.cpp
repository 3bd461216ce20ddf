#include "diagnostics/LogHelper.h"

#include "content/FileHelper.h"
#include "content/ZipHelper.h"
#include "diagnostics/DailyLogFiles.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/RegularFile.h"
#include "platform/PlatformInterface.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Every line of the capture's own begins so, and the capture leaves such lines out: a failure
// to write the log must not fill the queue it failed to write.
constexpr std::string_view kOwnPrefix = "LogHelper: ";

// The writable directory, as the host's path helper gives it to every other part.
std::string WritablePath() {
    return PlatformInterface::Instance().GetDataPath() + "/";
}

bool Captured(engine::LogType type, bool fullMode) {
    return fullMode || (type != engine::LogType::Warning && type != engine::LogType::Info);
}

// The clock's texts have these lengths until the year 10000. A compare or a copy of a fixed
// length is made inline, where one of any length calls out: both run per capture.
constexpr size_t kDateLength = 10;   // yyyy-MM-dd
constexpr size_t kStampLength = 19;  // yyyy-MM-ddTHH:mm:ss

// A slot's date against today's.
bool SameDate(const std::string& kept, const std::string& today) {
    if (kept.size() != today.size())
        return false;
    if (today.size() == kDateLength)
        return std::memcmp(kept.data(), today.data(), kDateLength) == 0;
    return kept == today;
}

// Puts the stamp at `at`; returns the end of what it put.
char* PutStamp(const std::string& stamp, char* at) {
    if (stamp.size() != kStampLength)
        return std::copy(stamp.begin(), stamp.end(), at);
    std::memcpy(at, stamp.data(), kStampLength);
    return at + kStampLength;
}

size_t LengthBit(size_t length) {
    return std::min(length, LogHelper::kLengthBits - 1);
}

}  // namespace

const std::vector<LogHelper::IgnoredText>& LogHelper::DefaultIgnoreList() {
    // The binding layer's and the socket client's own texts for conditions that say nothing
    // about the game: a state disposed with handles alive (with and without the type that
    // says it), a destroyed object used from a script, a debugger module that is not shipped.
    static const std::vector<IgnoredText> list = {
        {"lua::State disposed with ", Match::Fragment},
        {"The socket has been shut down", Match::Text},
        {" has been destroyed", Match::Fragment},
        {"Network is unreachable", Match::Text},
        {"The requested address is not valid in this context", Match::Text},
        {"Invalid arguments", Match::Text},
        {"The operation is not allowed on non-connected sockets.", Match::Text},
        {"module 'emmy_core' not found:", Match::Fragment},
        {"Lua handle(s) still alive: drop every Ref and Function before the state",
         Match::Fragment},
    };
    return list;
}

LogHelper* LogHelper::Instance() {
    if (!_instance) {
        if (engine::GameObject* object = engine::Object::Find("LogHelper"))
            _instance = object->GetComponent<LogHelper>();
    }
    return _instance.get();
}

template <typename... Args>
void LogHelper::Complain(fmt::format_string<Args...> format, Args&&... args) {
    engine::Log::Error(std::string(kOwnPrefix) + fmt::format(format, std::forward<Args>(args)...));
}

void LogHelper::Subscription::End() {
    if (m_token != 0)
        engine::Log::Unsubscribe(m_token);
    m_token = 0;
}

void LogHelper::Awake() {
    _logQueue.clear();
    engine::GameObject::DontDestroyOnLoad(gameObject());
    m_mapIgnoreErrorMsg.clear();
    for (const auto& [text, match] : DefaultIgnoreList())
        m_mapIgnoreErrorMsg.emplace(text, match);
    IgnoreListChanged();
    m_bucket = LogBucket::Configured();
    if (m_sS3Url.empty())
        m_sS3Url = m_bucket.baseUrl;
    m_subscription.Start([this](const engine::LogEntry& entry) { Capture(entry); });
    m_sLocalLogDir = WritablePath() + kLogDirName;
    DailyLogFiles::Prune(m_sLocalLogDir, kKeptFiles);
}

void LogHelper::OnDestroy() {
    m_subscription.End();
}

void LogHelper::IgnoreListChanged() {
    std::vector<std::string> fragments;
    m_textLengths.reset();
    for (const auto& [text, match] : m_mapIgnoreErrorMsg) {
        if (match == Match::Fragment)
            fragments.push_back(text);
        else
            m_textLengths.set(LengthBit(text.size()));
    }
    m_fragments = FragmentSet(std::move(fragments));
}

bool LogHelper::Ignored(const std::string& message) const {
    if (message.starts_with(kOwnPrefix))
        return true;
    if (m_textLengths.test(LengthBit(message.size())) && m_mapIgnoreErrorMsg.contains(message))
        return true;
    return m_fragments.FoundIn(message);
}

void LogHelper::Capture(const engine::LogEntry& logged) {
    if (!Captured(logged.type, m_bFullLogMode) || Ignored(logged.message))
        return;
    // A limit of 0 or less keeps nothing; a limit lowered under the queue's length is met at
    // once, so the queue is never longer than its limit.
    if (m_uMaxLogCnt <= 0) {
        _logQueue.clear();
        return;
    }
    LogData& entry = _logQueue.PushSlot(static_cast<size_t>(m_uMaxLogCnt));
    // One read gives the stamp and the date, so a line is always filed under its stamp's day.
    m_clock.Read();
    const std::string& stamp = m_clock.dateTime();
    // "[" stamp "]##" message "\n", put in place in one go: this runs for every error.
    std::string& line = entry.Message;
    line.resize(stamp.size() + logged.message.size() + 5);
    char* at = line.data();
    *at++ = '[';
    at = PutStamp(stamp, at);
    at = std::copy_n("]##", 3, at);
    at = std::copy(logged.message.begin(), logged.message.end(), at);
    *at = '\n';
    // The slot's buffers are reused: its date is nearly always today's already.
    if (const std::string& date = m_clock.date(); !SameDate(entry.CurTime, date))
        entry.CurTime = date;
    entry.LogTp = logged.type;
}

bool LogHelper::SaveLog2File(bool /*bOnlyError*/) {
    std::string error;
    while (!_logQueue.empty()) {
        const std::string date = _logQueue.front().CurTime;
        size_t run = 0;
        std::string text;
        for (; run < _logQueue.size() && _logQueue[run].CurTime == date; ++run) {
            text += _logQueue[run].Message;
            text += DailyLogFiles::kSeparator;
        }
        if (!DailyLogFiles::Append(m_sLocalLogDir, date, text, m_bucket.maxDayFileBytes, error)) {
            Complain("cannot write the log of {}: {}; its {} entries stay queued", date, error,
                     _logQueue.size());
            return false;
        }
        _logQueue.PopFront(run);
    }
    return true;
}

std::optional<LogHelper::Upload> LogHelper::SendUpload() {
    if (!DailyLogFiles::HasFiles(m_sLocalLogDir))
        return std::nullopt;
    Upload upload;
    upload.archive = WritablePath() + kArchiveName;
    std::string body;
    try {
        std::error_code ignored;
        fs::remove(upload.archive, ignored);
        ZipHelper::CreateZip(m_sLocalLogDir, upload.archive, "");
        // Ten days of files, each held to the day limit, and the archive's own records.
        const size_t limit = (kKeptFiles + 1) * m_bucket.maxDayFileBytes + (size_t{1} << 20);
        auto read = engine::platform::ReadRegularFile(upload.archive, limit);
        if (!read.ok()) {
            Complain("cannot read the log archive: {}", read.error);
            return std::nullopt;
        }
        body = std::move(read.bytes);
    } catch (const std::exception& e) {
        Complain("cannot pack {}: {}", m_sLocalLogDir, e.what());
        return std::nullopt;
    }
    auto request = engine::HttpRequest::Put(LogBucket::Address(m_sS3Url, m_sUserId, kArchiveName),
                                            std::move(body));
    upload.request = engine::HttpClient::Send(m_bucket.Authorized(std::move(request)));
    return upload;
}

void LogHelper::Uploaded(const engine::HttpResponse& response, const std::string& archive) {
    if (!response.ok())
        return;  // the archive stays until the next upload replaces it
    engine::Log::Info("log sucess");
    std::error_code ignored;
    if (fs::exists(archive, ignored))
        FileHelper::RemoveFile(archive);
}

void LogHelper::StartUploadLog() {
    if (auto upload = SendUpload())
        StartCoroutine(AwaitUpload(std::move(*upload)));
}

engine::Task<> LogHelper::AwaitUpload(Upload upload) {
    const engine::HttpResponse& response = co_await upload.request;
    Uploaded(response, upload.archive);
}

void LogHelper::DownLoadLogConfig(const std::string& userId, ConfigCallback callback) {
    m_sUserId = userId;
    StartCoroutine(
        AwaitConfig(LogBucket::Address(m_sS3Url, m_sUserId, kConfigName), std::move(callback)));
}

engine::Task<> LogHelper::AwaitConfig(std::string address, ConfigCallback callback) {
    auto request = engine::HttpRequest::Get(std::move(address));
    request.WithMaxBodyBytes(m_bucket.maxConfigBytes);
    engine::HttpRequestHandle handle = engine::HttpClient::Send(m_bucket.Authorized(request));
    const engine::HttpResponse& response = co_await handle;
    if (!callback)
        co_return;
    if (response.ok())
        callback(true, response.body);
    else
        callback(false, "");
}

bool LogHelper::AddIgnoreErrorMsg(const std::string& msg) {
    if (!m_mapIgnoreErrorMsg.emplace(msg, Match::Text).second)
        return false;
    IgnoreListChanged();
    return true;
}

void LogHelper::RemoveIgnoreErrorMsg(const std::string& msg) {
    auto it = m_mapIgnoreErrorMsg.find(msg);
    if (it == m_mapIgnoreErrorMsg.end())
        return;
    m_mapIgnoreErrorMsg.erase(it);
    IgnoreListChanged();
}

bool LogHelper::AutoUploadDue() const {
    return m_bAutoUpload && !m_bFullLogMode && !_logQueue.empty();
}

void LogHelper::OnApplicationPause(bool paused) {
    if (!paused || !AutoUploadDue())
        return;
    SaveLog2File(false);
    StartUploadLog();
}

void LogHelper::OnApplicationQuit() {
    if (!AutoUploadDue())
        return;
    SaveLog2File(false);
    if (auto upload = SendUpload()) {
        // Nothing is left to await it once the world ends: the request runs to its end on its
        // own, and the player keeps the network going for a moment before the process ends.
        const std::string archive = upload->archive;
        upload->request.Then([archive](const engine::HttpResponse& r) { Uploaded(r, archive); });
        upload->request.Detach();
    }
}
