#include "engine/assets/ContentUpdate.h"

#include "engine/assets/ContentHash.h"
#include "engine/assets/ContentState.h"
#include "engine/assets/ContentSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"

#include <fmt/format.h>

#include <fmt/ranges.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr double kCatalogTimeoutSeconds = 30;

template <typename T>
ContentHandle<T> FailLater(std::string error) {
    Log::Error("Content: {}", error);
    Operation<ContentOutcome<T>> done;
    done.Complete(ContentOutcome<T>::Failure(std::move(error)));
    return ContentHandle<T>(done);
}

std::string Describe(const HttpResponse& response) {
    if (response.result == HttpResult::HttpError)
        return fmt::format("HTTP status {}", response.status);
    return response.error.empty() ? HttpResultName(response.result) : response.error;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Catalog paths are plain relative segments, but may hold spaces and other bytes a URL
// cannot carry as they are.
std::string UrlPath(std::string_view path) {
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            out += static_cast<char>(c);
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

bool WriteFileBytes(const std::string& path, std::string_view bytes, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = fmt::format("cannot write {}", path);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        error = fmt::format("cannot write {}", path);
    return ok;
}

// Keeps a fetched catalog for the next start. The hash goes last and is removed first, so an
// interruption leaves either the old pair, or the new catalog without a hash (which is then
// computed from the text): never a catalog with another catalog's hash.
bool KeepCatalog(const std::string& cache, const std::string& text, const std::string& hash,
                 std::string& error) {
    std::error_code ec;
    fs::create_directories(cache, ec);
    const std::string json = cache + "/catalog.json";
    const std::string hashFile = cache + "/catalog.hash";
    if (!WriteFileBytes(json + ".part", text, error) ||
        !WriteFileBytes(hashFile + ".part", hash + "\n", error))
        return false;
    fs::remove(hashFile, ec);
    fs::rename(json + ".part", json, ec);
    if (!ec)
        fs::rename(hashFile + ".part", hashFile, ec);
    if (ec) {
        error = fmt::format("cannot move the catalog into {}: {}", cache, ec.message());
        return false;
    }
    return true;
}

// The entries the keys (or labels) name, with everything they depend on, each once.
std::vector<uint32_t> Closure(const ContentCatalog& catalog, const std::vector<std::string>& keys) {
    std::vector<uint32_t> order;
    std::vector<bool> seen(catalog.size(), false);
    std::vector<uint32_t> stack;
    auto push = [&](uint32_t index) {
        if (!seen[index]) {
            seen[index] = true;
            stack.push_back(index);
        }
    };
    for (const auto& key : keys) {
        if (const CatalogEntry* entry = catalog.FindKey(key))
            push(entry->index);
        for (uint32_t index : catalog.WithLabel(key))
            push(index);
        while (!stack.empty()) {
            uint32_t index = stack.back();
            stack.pop_back();
            order.push_back(index);
            for (uint32_t dep : catalog.DependenciesOf(catalog.entry(index)))
                push(dep);
        }
    }
    return order;
}

struct MissingFile {
    std::string key;
    std::string file;
    std::string sha256;
    uint64_t size = 0;
};

// The files of those entries that are neither shipped nor downloaded, each once.
std::vector<MissingFile> MissingFiles(const ContentSystem::State& state,
                                      const std::vector<std::string>& keys) {
    std::vector<MissingFile> files;
    if (!state.catalog)
        return files;
    const ContentCatalog& catalog = *state.catalog;
    std::unordered_set<std::string_view> hashes;
    for (uint32_t index : Closure(catalog, keys)) {
        const CatalogEntry& entry = catalog.entry(index);
        bool cached = false;
        if (!state.PathOf(catalog, entry, &cached).empty() || !hashes.insert(entry.sha256).second)
            continue;
        files.push_back({std::string(entry.key), std::string(entry.file), std::string(entry.sha256),
                         entry.size});
    }
    return files;
}

}  // namespace

float DownloadHandle::percentComplete() const {
    if (done())
        return 1.0f;
    if (!m_progress || m_progress->totalBytes == 0)
        return 0.0f;
    uint64_t bytes = m_progress->finishedBytes;
    if (m_progress->receivingBytes)
        bytes += m_progress->receivingBytes();
    return std::min(1.0f, static_cast<float>(static_cast<double>(bytes) /
                                             static_cast<double>(m_progress->totalBytes)));
}

// The update's requests and downloads in flight. Owned by the content system: its end
// cancels them, and nothing they would have reported arrives.
struct ContentSystem::Update : std::enable_shared_from_this<Update> {
    struct Download {
        std::weak_ptr<State> state;
        std::string base;
        std::vector<MissingFile> files;
        size_t next = 0;
        std::shared_ptr<DownloadHandle::Progress> progress =
            std::make_shared<DownloadHandle::Progress>();
        HttpRequestHandle request;
        Operation<ContentOutcome<bool>> done;
        std::vector<std::string> failures;
    };

    static Update& Of(ContentSystem& system) {
        if (!system.m_update)
            system.m_update = std::make_shared<Update>();
        return *system.m_update;
    }

    // GETs `url` and hands the answer over in a later main-thread turn, so the handler may
    // start requests of its own.
    void Get(HttpRequest request, std::function<void(const HttpResponse&)> handler) {
        std::erase_if(requests, [](const HttpRequestHandle& r) { return r.done(); });
        requests.push_back(HttpClient::Send(std::move(request)));
        std::weak_ptr<Update> weak = weak_from_this();
        requests.back().Then([weak, handler = std::move(handler)](const HttpResponse& response) {
            MainThread::Post([weak, handler, response] {
                if (weak.lock())
                    handler(response);
            });
        });
    }

    void Start(const std::shared_ptr<Download>& download);
    void Next(const std::shared_ptr<Download>& download);
    void Arrived(const std::shared_ptr<Download>& download, const HttpResponse& response);
    void Finished(const std::shared_ptr<Download>& download, bool ok, const std::string& error);

    std::vector<HttpRequestHandle> requests;
    std::vector<std::shared_ptr<Download>> downloads;
    // Files some download is fetching now (by hash): another download waits for them.
    std::unordered_map<std::string, Operation<bool>> fetching;
};

void ContentSystem::Update::Start(const std::shared_ptr<Download>& download) {
    downloads.push_back(download);
    uint64_t total = 0;
    for (const auto& file : download->files)
        total += file.size;
    download->progress->totalBytes = total;
    std::weak_ptr<Download> weak = download;
    download->progress->receivingBytes = [weak]() -> uint64_t {
        auto d = weak.lock();
        if (!d || !d->request.valid() || d->next >= d->files.size())
            return 0;
        return std::min<uint64_t>(
            static_cast<uint64_t>(std::max<int64_t>(0, d->request.bytesReceived())),
            d->files[d->next].size);
    };
    // Even with nothing to fetch the answer comes in a later frame.
    MainThread::Post([self = weak_from_this(), weak] {
        auto update = self.lock();
        auto d = weak.lock();
        if (update && d)
            update->Next(d);
    });
}

void ContentSystem::Update::Next(const std::shared_ptr<Download>& download) {
    auto state = download->state.lock();
    if (!state)
        return;
    if (download->next >= download->files.size()) {
        std::erase(downloads, download);
        if (download->failures.empty()) {
            download->done.CompleteNow(ContentOutcome<bool>::Success(true));
        } else {
            download->done.CompleteNow(ContentOutcome<bool>::Failure(
                fmt::format("{} of {} files failed: {}", download->failures.size(),
                            download->files.size(), fmt::join(download->failures, "; "))));
        }
        return;
    }
    const MissingFile& file = download->files[download->next];
    std::weak_ptr<Download> weak = download;
    std::weak_ptr<Update> self = weak_from_this();
    if (auto other = fetching.find(file.sha256); other != fetching.end()) {
        other->second.Then([self, weak](bool ok) {
            MainThread::Post([self, weak, ok] {
                auto update = self.lock();
                auto d = weak.lock();
                if (update && d)
                    update->Finished(d, ok, {});
            });
        });
        return;
    }
    std::error_code ignored;
    if (fs::is_regular_file(state->options.cacheDirectory + "/files/" + file.sha256, ignored))
        return Finished(download, true, {});  // another download brought it meanwhile
    fetching.emplace(file.sha256, Operation<bool>());
    fs::create_directories(state->options.cacheDirectory + "/files", ignored);
    std::string part = state->options.cacheDirectory + "/files/" + file.sha256 + ".part";
    download->request = HttpClient::Send(
        HttpRequest::Get(download->base + "/" + UrlPath(file.file)).WithDownloadFile(part));
    download->request.Then([self, weak](const HttpResponse& response) {
        MainThread::Post([self, weak, response] {
            auto update = self.lock();
            auto d = weak.lock();
            if (update && d)
                update->Arrived(d, response);
        });
    });
}

void ContentSystem::Update::Arrived(const std::shared_ptr<Download>& download,
                                    const HttpResponse& response) {
    auto state = download->state.lock();
    if (!state)
        return;
    const MissingFile& file = download->files[download->next];
    std::string part = state->options.cacheDirectory + "/files/" + file.sha256 + ".part";
    if (!response.ok()) {
        std::error_code ignored;
        fs::remove(part, ignored);
        Finished(download, false,
                 fmt::format("couldn't download '{}' from {}/{}: {}", file.key, download->base,
                             file.file, Describe(response)));
        return;
    }
    // Checked on a reader thread: the file may be large. Only a file that matches the
    // catalog is ever moved to where loads look for it.
    std::string target = state->options.cacheDirectory + "/files/" + file.sha256;
    std::weak_ptr<Download> weak = download;
    std::weak_ptr<Update> self = weak_from_this();
    state->readers->Submit(0, [self, weak, part, target, file] {
        std::string bytes;
        std::string error;
        bool ok = FileReaderPool::ReadVerified(part, file.size, file.sha256, bytes, error);
        std::error_code ec;
        if (ok) {
            fs::rename(part, target, ec);
            if (ec) {
                ok = false;
                error = fmt::format("cannot move {} into place: {}", part, ec.message());
            }
        }
        if (!ok) {
            fs::remove(part, ec);
            error =
                fmt::format("the download of '{}' was rejected and deleted: {}", file.key, error);
        }
        MainThread::Post([self, weak, ok, error] {
            auto update = self.lock();
            auto d = weak.lock();
            if (update && d)
                update->Finished(d, ok, error);
        });
    });
}

void ContentSystem::Update::Finished(const std::shared_ptr<Download>& download, bool ok,
                                     const std::string& error) {
    const MissingFile& file = download->files[download->next];
    if (!ok && error.empty()) {
        // Fetched by another download, which has logged why it failed.
        download->failures.push_back(fmt::format("'{}' failed to download", file.key));
    } else if (!ok) {
        Log::Error("Content: {}", error);
        download->failures.push_back(error);
    }
    if (auto mine = fetching.find(file.sha256); mine != fetching.end()) {
        Operation<bool> waiting = mine->second;
        fetching.erase(mine);
        waiting.CompleteNow(ok);
    }
    download->request = {};  // its bytes now count as finished
    download->progress->finishedBytes += file.size;
    ++download->next;
    Next(download);
}

std::string ContentSystem::remoteUrl() const {
    std::string url = m_state->options.remoteUrl;
    if (url.empty()) {
        try {
            url = Settings::Instance().GetString("hosts.content");
        } catch (const SettingsError& e) {
            Log::Error("Content: no content server: {}", e.what());
            return {};
        }
    }
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

namespace {

using HashAnswer = std::function<void(ContentSystem::State& state, ContentSystem::Update& update,
                                      const std::string& hash, const std::string& error)>;

// Where both catalog requests start: once the content system is ready, the server's
// catalog.hash. A content system that failed to start, or one without a server, fails `done`
// in the next frame (both were reported where they were found); otherwise `then` gets the
// hash, or what went wrong with the request ("<url>: <reason>") for the caller to report.
template <typename Outcome>
void AfterServerHash(const std::shared_ptr<ContentSystem::State>& system,
                     std::weak_ptr<ContentSystem::Update> updates, std::string base,
                     Operation<Outcome> done, HashAnswer then) {
    std::weak_ptr<ContentSystem::State> weak = system;
    system->RunWhenReady([weak, updates, base, done, then] {
        auto state = weak.lock();
        if (!state)
            return;
        if (!state->initialized || base.empty()) {
            done.Complete(Outcome::Failure(base.empty() ? "no content server" : state->initError));
            return;
        }
        auto update = updates.lock();
        if (!update)
            return;
        std::string url = base + "/catalog.hash";
        update->Get(HttpRequest::Get(url).WithTimeout(kCatalogTimeoutSeconds),
                    [weak, updates, url, then](const HttpResponse& response) {
                        auto state = weak.lock();
                        auto update = updates.lock();
                        if (!state || !update)
                            return;
                        std::string hash = Trimmed(response.body);
                        std::string error;
                        if (!response.ok())
                            error = fmt::format("{}: {}", url, Describe(response));
                        else if (!IsLowerHex(hash, 64))
                            error = fmt::format("{}: not a SHA-256", url);
                        then(*state, *update, hash, error);
                    });
    });
}

}  // namespace

ContentHandle<std::vector<std::string>> ContentSystem::CheckForCatalogUpdates() {
    using Ids = std::vector<std::string>;
    if (!m_state->init)
        return FailLater<Ids>("catalog updates checked for before Initialize");
    Operation<ContentOutcome<Ids>> done;
    AfterServerHash(
        m_state, Update::Of(*this).weak_from_this(), remoteUrl(), done,
        [done](State& state, Update&, const std::string& hash, const std::string& error) {
            if (!error.empty()) {
                Log::Error("Content: couldn't check for catalog updates: {}", error);
                done.CompleteNow(ContentOutcome<Ids>::Failure(error));
                return;
            }
            Ids changed;
            if (!state.catalog || state.catalog->hash() != hash)
                changed.push_back(kMainCatalogId);
            done.CompleteNow(ContentOutcome<Ids>::Success(std::move(changed)));
        });
    return ContentHandle<Ids>(done);
}

ContentHandle<std::vector<ResourceLocator>> ContentSystem::UpdateCatalogs(
    std::vector<std::string> ids) {
    using Locators = std::vector<ResourceLocator>;
    if (!m_state->init)
        return FailLater<Locators>("catalogs updated before Initialize");
    for (const auto& id : ids) {
        if (id != kMainCatalogId)
            return FailLater<Locators>(fmt::format("no catalog '{}' to update", id));
    }
    Operation<ContentOutcome<Locators>> done;
    std::weak_ptr<State> weak = m_state;
    std::string base = remoteUrl();
    auto fail = [done](std::string error) {
        Log::Error("Content: couldn't update the catalog: {}", error);
        done.CompleteNow(ContentOutcome<Locators>::Failure(std::move(error)));
    };
    // Once the verified catalog is parsed and kept: put it in use, report what changed.
    auto adopt = [weak, done](std::shared_ptr<const ContentCatalog> fresh) {
        auto state = weak.lock();
        if (!state)
            return;
        ResourceLocator locator{kMainCatalogId, {}};
        const ContentCatalog* old = state->catalog.get();
        for (const CatalogEntry& entry : fresh->entries()) {
            const CatalogEntry* before = old ? old->FindKey(entry.key) : nullptr;
            if (before == nullptr || before->sha256 != entry.sha256)
                locator.keys.emplace_back(entry.key);
        }
        state->catalog = std::move(fresh);
        done.CompleteNow(ContentOutcome<Locators>::Success({std::move(locator)}));
    };
    AfterServerHash(
        m_state, Update::Of(*this).weak_from_this(), base, done,
        [weak, done, base, fail, adopt](State& state, Update& update, const std::string& hash,
                                        const std::string& error) {
            if (!error.empty())
                return fail(error);
            if (state.catalog && state.catalog->hash() == hash) {
                done.CompleteNow(ContentOutcome<Locators>::Success({}));
                return;
            }
            update.Get(HttpRequest::Get(base + "/catalog.json").WithTimeout(kCatalogTimeoutSeconds),
                       [weak, base, hash, fail, adopt](const HttpResponse& answer) {
                           auto state = weak.lock();
                           if (!state)
                               return;
                           std::string url = base + "/catalog.json";
                           if (!answer.ok())
                               return fail(fmt::format("{}: {}", url, Describe(answer)));
                           if (Sha256Hex(answer.body) != hash)
                               return fail(fmt::format("{} does not match its catalog.hash", url));
                           // Parsed and written on a reader thread: a catalog may be large.
                           std::string cache = state->options.cacheDirectory;
                           state->readers->Submit(1000, [weak, url, cache, hash, fail, adopt,
                                                         text = answer.body]() mutable {
                               std::string error;
                               auto catalog = ContentCatalog::Parse(text, &error);
                               if (catalog) {
                                   std::const_pointer_cast<ContentCatalog>(catalog)->SetHash(hash);
                                   if (!KeepCatalog(cache, text, hash, error))
                                       catalog = nullptr;
                               } else {
                                   error = fmt::format("{}: {}", url, error);
                               }
                               MainThread::Post([weak, catalog, error, fail, adopt] {
                                   if (!weak.lock())
                                       return;
                                   if (catalog)
                                       adopt(catalog);
                                   else
                                       fail(error);
                               });
                           });
                       });
        });
    return ContentHandle<Locators>(done);
}

ContentHandle<uint64_t> ContentSystem::GetDownloadSize(std::vector<std::string> keys) {
    if (!m_state->init)
        return FailLater<uint64_t>("download size asked for before Initialize");
    Operation<ContentOutcome<uint64_t>> done;
    std::weak_ptr<State> weak = m_state;
    m_state->RunWhenReady([weak, done, keys = std::move(keys)] {
        auto state = weak.lock();
        if (!state)
            return;
        if (!state->initialized) {
            done.Complete(ContentOutcome<uint64_t>::Failure(state->initError));
            return;
        }
        uint64_t bytes = 0;
        for (const auto& file : MissingFiles(*state, keys))
            bytes += file.size;
        done.Complete(ContentOutcome<uint64_t>::Success(bytes));
    });
    return ContentHandle<uint64_t>(done);
}

DownloadHandle ContentSystem::DownloadDependencies(std::vector<std::string> keys, MergeMode) {
    auto download = std::make_shared<Update::Download>();
    DownloadHandle handle(ContentHandle<bool>(download->done), download->progress);
    if (!m_state->init) {
        Log::Error("Content: download asked for before Initialize");
        download->done.Complete(
            ContentOutcome<bool>::Failure("the content system is not initialised"));
        return handle;
    }
    std::weak_ptr<Update> updates = Update::Of(*this).weak_from_this();
    download->state = m_state;
    std::weak_ptr<State> weak = m_state;
    std::string base = remoteUrl();
    m_state->RunWhenReady([weak, download, updates, base, keys = std::move(keys)] {
        auto state = weak.lock();
        auto update = updates.lock();
        if (!state || !update)
            return;
        if (!state->initialized || base.empty()) {
            download->done.Complete(ContentOutcome<bool>::Failure(base.empty() ? "no content server"
                                                                               : state->initError));
            return;
        }
        download->base = base;
        download->files = MissingFiles(*state, keys);
        update->Start(download);
    });
    return handle;
}

}  // namespace engine
