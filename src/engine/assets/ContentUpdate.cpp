#include "engine/assets/ContentUpdate.h"

#include "engine/assets/CatalogFiles.h"
#include "engine/assets/ContentHash.h"
#include "engine/assets/ContentState.h"
#include "engine/assets/ContentSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/AtomicFile.h"

#include <fmt/format.h>

#include <fmt/ranges.h>

#include <algorithm>
#include <cctype>
#include <cmath>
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

// The files of those entries of the newest catalog that are neither shipped nor downloaded,
// each once.
std::vector<MissingFile> MissingFiles(const ContentSystem::State& state,
                                      const std::vector<std::string>& keys) {
    std::vector<MissingFile> files;
    if (!state.catalog)
        return files;
    const ContentCatalog& catalog = state.newest();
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

// What a catalog update tells its caller may need downloading: the keys of the newest catalog
// that are new or changed against the one in use, or whose file is not here.
std::vector<std::string> KeysToFetch(const ContentSystem::State& state) {
    const ContentCatalog& newest = state.newest();
    std::vector<std::string> keys;
    for (const CatalogEntry& entry : newest.entries()) {
        const CatalogEntry* inUse = state.catalog->FindKey(entry.key);
        bool changed = inUse == nullptr || inUse->sha256 != entry.sha256;
        bool cached = false;
        if (changed || state.PathOf(newest, entry, &cached).empty())
            keys.emplace_back(entry.key);
    }
    return keys;
}

}  // namespace

bool ContentSystem::State::Lacks(const ContentCatalog& from) const {
    if (&from == builtin.get())
        return false;
    bool cached = false;
    return std::any_of(
        from.entries().begin(), from.entries().end(),
        [&](const CatalogEntry& entry) { return PathOf(from, entry, &cached).empty(); });
}

void ContentSystem::State::PromoteIfComplete(std::function<void()> then) {
    if (!pendingCatalog || Lacks(*pendingCatalog))
        return then();
    std::weak_ptr<State> weak = weak_from_this();
    auto promoted = pendingCatalog;
    readers->Submit(1000, [weak, promoted, then, cache = options.cacheDirectory] {
        std::string error;
        bool kept = CatalogFiles(cache).Promote(promoted->hash(), error);
        MainThread::Post([weak, promoted, then, kept, error] {
            auto state = weak.lock();
            if (!state)
                return;
            // In use all the same, its files are here; the next start promotes it again.
            if (!kept)
                Log::Error("Content: couldn't keep the updated catalog in use: {}", error);
            if (state->pendingCatalog == promoted) {
                state->catalog = promoted;
                state->pendingCatalog = nullptr;
            }
            then();
        });
    });
}

namespace {

// Every byte may have come and the download still not be over (a file is verified after its
// last byte, a server may stop short of the length it announced): whole only once done.
float Fraction(const DownloadHandle::Progress& progress) {
    double part = 0;
    if (progress.totalBytes > 0) {
        uint64_t bytes = progress.finishedBytes;
        if (progress.receivingBytes)
            bytes += progress.receivingBytes();
        part = std::min(1.0, static_cast<double>(bytes) / static_cast<double>(progress.totalBytes));
    }
    static const float kAlmostWhole = std::nextafter(1.0f, 0.0f);
    return std::min(kAlmostWhole,
                    static_cast<float>(progress.reached + (1.0 - progress.reached) * part));
}

std::shared_ptr<const ContentCatalog> Newest(const ContentSystem::State& state) {
    return state.pendingCatalog ? state.pendingCatalog : state.catalog;
}

// The hashes the catalog in use and the pending one name.
std::unordered_set<std::string_view> NamedHashes(const ContentSystem::State& state) {
    std::unordered_set<std::string_view> named;
    for (const auto& catalog : {state.catalog, state.pendingCatalog}) {
        if (catalog) {
            for (const CatalogEntry& entry : catalog->entries())
                named.insert(entry.sha256);
        }
    }
    return named;
}

}  // namespace

float DownloadHandle::percentComplete() const {
    if (done())
        return 1.0f;
    return m_progress ? Fraction(*m_progress) : 0.0f;
}

// The update's requests and downloads in flight. Owned by the content system: its end
// cancels them, and nothing they would have reported arrives.
//
// A download fetches the files its keys need from the newest catalog. When an update puts
// another catalog there while it runs, it starts again over the files the new one needs: what
// it was receiving is dropped, and files only the replaced catalog named are deleted (no load
// ever read them: loads read the catalog in use). Every step of a download carries the run it
// belongs to, and what an earlier run's step reports once it ends is dropped.
struct ContentSystem::Update : std::enable_shared_from_this<Update> {
    // How one file's fetch ended, for the downloads that waited for it.
    enum class Fetch { Kept, Failed, Abandoned };

    struct Download {
        std::weak_ptr<State> state;
        std::string base;
        std::vector<std::string> keys;
        // The newest catalog when the file list was made.
        std::shared_ptr<const ContentCatalog> from;
        std::vector<MissingFile> files;
        size_t next = 0;
        uint64_t run = 0;  // counts the restarts
        // files[next] is coming over `request`, which stays until the file is checked so
        // that its bytes count.
        bool receiving = false;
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

    // Runs `step` in a later main-thread turn if the download is still on run `run`.
    template <typename Step>
    void Later(const std::weak_ptr<Download>& download, uint64_t run, Step step) {
        MainThread::Post([self = weak_from_this(), download, run, step = std::move(step)] {
            auto update = self.lock();
            auto d = download.lock();
            if (update && d && d->run == run)
                step(*update, d);
        });
    }

    void Start(const std::shared_ptr<Download>& download, const State& state);
    void List(Download& download, const State& state);
    void CatalogChanged(State& state, const std::shared_ptr<const ContentCatalog>& replaced);
    void Restart(const std::shared_ptr<Download>& download, State& state);
    void Next(const std::shared_ptr<Download>& download);
    void Arrived(const std::shared_ptr<Download>& download, const HttpResponse& response);
    void Verified(State& state, const MissingFile& file, bool ok, const std::string& error);
    void Finished(const std::shared_ptr<Download>& download, bool ok, const std::string& error);
    void Settle(const std::string& sha256, Fetch end);

    std::vector<HttpRequestHandle> requests;
    std::vector<std::shared_ptr<Download>> downloads;
    // Files some download is fetching now (by hash): another download waits for them.
    std::unordered_map<std::string, Operation<Fetch>> fetching;
};

void ContentSystem::Update::Start(const std::shared_ptr<Download>& download, const State& state) {
    downloads.push_back(download);
    List(*download, state);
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
    Later(download, download->run,
          [](Update& update, const std::shared_ptr<Download>& d) { update.Next(d); });
}

void ContentSystem::Update::List(Download& download, const State& state) {
    download.from = Newest(state);
    download.files = MissingFiles(state, download.keys);
    download.next = 0;
    uint64_t total = 0;
    for (const auto& file : download.files)
        total += file.size;
    download.progress->totalBytes = total;
    download.progress->finishedBytes = 0;
}

void ContentSystem::Update::CatalogChanged(State& state,
                                           const std::shared_ptr<const ContentCatalog>& replaced) {
    if (replaced && replaced != state.catalog) {
        // Removed here rather than on a reader: a few unlinks, and the update that reports
        // next has then really let go of every file the catalogs no longer name.
        auto named = NamedHashes(state);
        std::error_code ignored;
        for (const CatalogEntry& entry : replaced->entries()) {
            if (!named.contains(entry.sha256))
                fs::remove(state.options.cacheDirectory + "/files/" + std::string(entry.sha256),
                           ignored);
        }
    }
    auto newest = Newest(state);
    for (const auto& download : downloads) {
        if (download->from != newest)
            Restart(download, state);
    }
}

void ContentSystem::Update::Restart(const std::shared_ptr<Download>& download, State& state) {
    ++download->run;
    download->progress->reached = Fraction(*download->progress);  // with the bytes in flight
    if (download->receiving) {
        const MissingFile& file = download->files[download->next];
        download->request.Cancel();
        download->receiving = false;
        std::error_code ignored;
        fs::remove(state.options.cacheDirectory + "/files/" + file.sha256 + ".part", ignored);
        Settle(file.sha256, Fetch::Abandoned);
    }
    download->request = {};
    download->failures.clear();
    List(*download, state);
    Log::Info("Content: the catalog changed during a download; it goes on with {} files",
              download->files.size());
    Later(download, download->run,
          [](Update& update, const std::shared_ptr<Download>& d) { update.Next(d); });
}

void ContentSystem::Update::Next(const std::shared_ptr<Download>& download) {
    auto state = download->state.lock();
    if (!state)
        return;
    if (download->next >= download->files.size()) {
        // Done once what it brought is in use, so that loads after it see the new files.
        std::weak_ptr<Update> self = weak_from_this();
        std::weak_ptr<Download> weak = download;
        state->PromoteIfComplete([self, weak, run = download->run] {
            auto update = self.lock();
            auto d = weak.lock();
            if (!update || !d || d->run != run)
                return;
            std::erase(update->downloads, d);
            if (d->failures.empty()) {
                d->done.CompleteNow(ContentOutcome<bool>::Success(true));
                return;
            }
            d->done.CompleteNow(ContentOutcome<bool>::Failure(
                fmt::format("{} of {} files failed: {}", d->failures.size(), d->files.size(),
                            fmt::join(d->failures, "; "))));
        });
        return;
    }
    const MissingFile& file = download->files[download->next];
    if (auto other = fetching.find(file.sha256); other != fetching.end()) {
        std::weak_ptr<Update> self = weak_from_this();
        std::weak_ptr<Download> weak = download;
        other->second.Then([self, weak, run = download->run](Fetch end) {
            if (auto update = self.lock()) {
                update->Later(weak, run, [end](Update& update, const std::shared_ptr<Download>& d) {
                    // Its fetcher stopped short of an answer: this download fetches it itself.
                    if (end == Fetch::Abandoned)
                        return update.Next(d);
                    update.Finished(d, end == Fetch::Kept, {});
                });
            }
        });
        return;
    }
    std::error_code ignored;
    if (fs::is_regular_file(state->options.cacheDirectory + "/files/" + file.sha256, ignored))
        return Finished(download, true, {});  // another download brought it meanwhile
    fetching.emplace(file.sha256, Operation<Fetch>());
    fs::create_directories(state->options.cacheDirectory + "/files", ignored);
    std::string part = state->options.cacheDirectory + "/files/" + file.sha256 + ".part";
    // A body past the catalog's size is wrong whatever follows: it is stopped there.
    download->request = HttpClient::Send(HttpRequest::Get(download->base + "/" + UrlPath(file.file))
                                             .WithDownloadFile(part)
                                             .WithMaxBodyBytes(file.size));
    download->receiving = true;
    std::weak_ptr<Update> self = weak_from_this();
    std::weak_ptr<Download> weak = download;
    download->request.Then([self, weak, run = download->run](const HttpResponse& response) {
        if (auto update = self.lock()) {
            update->Later(weak, run,
                          [response](Update& update, const std::shared_ptr<Download>& d) {
                              update.Arrived(d, response);
                          });
        }
    });
}

void ContentSystem::Update::Arrived(const std::shared_ptr<Download>& download,
                                    const HttpResponse& response) {
    auto state = download->state.lock();
    if (!state)
        return;
    download->receiving = false;
    const MissingFile& file = download->files[download->next];
    std::string part = state->options.cacheDirectory + "/files/" + file.sha256 + ".part";
    if (!response.ok()) {
        std::error_code ignored;
        fs::remove(part, ignored);
        Settle(file.sha256, Fetch::Failed);
        Finished(download, false,
                 fmt::format("couldn't download '{}' from {}/{}: {}", file.key, download->base,
                             file.file, Describe(response)));
        return;
    }
    // Checked on a reader thread: the file may be large. Only bytes that match the catalog
    // are ever written where loads look for them, and through the atomic writer, so that what
    // is there after a crash or a full disk is the whole verified file or nothing.
    std::string target = state->options.cacheDirectory + "/files/" + file.sha256;
    std::weak_ptr<Download> weak = download;
    std::weak_ptr<Update> self = weak_from_this();
    std::weak_ptr<State> weakState = state;
    state->readers->Submit(0, [self, weak, weakState, run = download->run, part, target, file] {
        std::string bytes;
        std::string error;
        bool verified = FileReaderPool::ReadVerified(part, file.size, file.sha256, bytes, error);
        bool ok = verified && platform::AtomicFileWriter::WriteWhole(target, bytes, &error);
        std::error_code ignored;
        fs::remove(part, ignored);
        if (!verified)
            error =
                fmt::format("the download of '{}' was rejected and deleted: {}", file.key, error);
        MainThread::Post([self, weak, weakState, run, file, ok, error] {
            auto update = self.lock();
            auto state = weakState.lock();
            if (!update || !state)
                return;
            // The check settles the file for whoever waits for it, whichever run asked.
            update->Settle(file.sha256, ok ? Fetch::Kept : Fetch::Failed);
            auto d = weak.lock();
            if (d && d->run == run)
                update->Finished(d, ok, error);
            else
                update->Verified(*state, file, ok, error);
        });
    });
}

// A file checked for a run that a catalog change ended: kept only if a catalog still names it.
void ContentSystem::Update::Verified(State& state, const MissingFile& file, bool ok,
                                     const std::string& error) {
    if (!ok) {
        Log::Error("Content: {}", error);
    } else if (!NamedHashes(state).contains(file.sha256)) {
        std::error_code ignored;
        fs::remove(state.options.cacheDirectory + "/files/" + file.sha256, ignored);
    }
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
    download->request = {};  // its bytes now count as finished
    download->progress->finishedBytes += file.size;
    ++download->next;
    Next(download);
}

void ContentSystem::Update::Settle(const std::string& sha256, Fetch end) {
    auto mine = fetching.find(sha256);
    if (mine == fetching.end())
        return;
    Operation<Fetch> waiting = mine->second;
    fetching.erase(mine);
    waiting.CompleteNow(end);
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
        update->Get(HttpRequest::Get(url)
                        .WithTimeout(kCatalogTimeoutSeconds)
                        .WithMaxBodyBytes(ContentCatalog::kMaxHashBytes),
                    [weak, updates, url, then](const HttpResponse& response) {
                        auto state = weak.lock();
                        auto update = updates.lock();
                        if (!state || !update)
                            return;
                        std::string hash(CatalogFiles::HashOf(response.body));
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
    if (!m_state->options.remoteUpdates) {
        done.Complete(ContentOutcome<Ids>::Success({}));  // in the next frame, as always
        return ContentHandle<Ids>(done);
    }
    AfterServerHash(
        m_state, Update::Of(*this).weak_from_this(), remoteUrl(), done,
        [done](State& state, Update&, const std::string& hash, const std::string& error) {
            if (!error.empty()) {
                Log::Error("Content: couldn't check for catalog updates: {}", error);
                done.CompleteNow(ContentOutcome<Ids>::Failure(error));
                return;
            }
            // Also when the server has nothing newer, but a newer catalog kept from it is not
            // in use yet, or the one in use lost a file: the update fetches what is missing.
            Ids changed;
            if (state.catalog->hash() != hash || state.pendingCatalog ||
                state.Lacks(*state.catalog))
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
    // Once the newest catalog is known: what may need downloading, and that catalog in use at
    // once when it needs nothing.
    auto report = [weak, done] {
        auto state = weak.lock();
        if (!state)
            return;
        ResourceLocator locator{kMainCatalogId, KeysToFetch(*state)};
        state->PromoteIfComplete([done, locator = std::move(locator)]() mutable {
            Locators locators;
            if (!locator.keys.empty())
                locators.push_back(std::move(locator));
            done.CompleteNow(ContentOutcome<Locators>::Success(std::move(locators)));
        });
    };
    AfterServerHash(
        m_state, Update::Of(*this).weak_from_this(), base, done,
        [weak, base, fail, report](State& state, Update& update, const std::string& hash,
                                   const std::string& error) {
            if (!error.empty())
                return fail(error);
            if (state.catalog->hash() == hash) {
                // The server went back to the catalog in use: a newer one kept is done with.
                if (auto replaced = state.pendingCatalog) {
                    state.pendingCatalog = nullptr;
                    state.readers->Submit(1000, [cache = state.options.cacheDirectory] {
                        CatalogFiles(cache).Remove(CatalogFiles::kPending);
                    });
                    update.CatalogChanged(state, replaced);
                }
                return report();
            }
            // Kept from an earlier update whose downloads did not all succeed.
            if (state.pendingCatalog && state.pendingCatalog->hash() == hash)
                return report();
            std::string url = base + "/catalog.json";
            std::weak_ptr<Update> updates = update.weak_from_this();
            update.Get(HttpRequest::Get(url)
                           .WithTimeout(kCatalogTimeoutSeconds)
                           .WithMaxBodyBytes(ContentCatalog::kMaxBytes),
                       [weak, updates, url, hash, fail, report](const HttpResponse& answer) {
                           auto state = weak.lock();
                           if (!state)
                               return;
                           if (!answer.ok())
                               return fail(fmt::format("{}: {}", url, Describe(answer)));
                           if (Sha256Hex(answer.body) != hash)
                               return fail(fmt::format("{} does not match its catalog.hash", url));
                           // Parsed and kept on a reader thread: a catalog may be large.
                           std::string cache = state->options.cacheDirectory;
                           state->readers->Submit(1000, [weak, updates, url, cache, hash, fail,
                                                         report, text = answer.body] {
                               std::string error;
                               auto catalog = ContentCatalog::Parse(text, &error);
                               if (catalog) {
                                   std::const_pointer_cast<ContentCatalog>(catalog)->SetHash(hash);
                                   if (!CatalogFiles(cache).Keep(CatalogFiles::kPending, text, hash,
                                                                 error))
                                       catalog = nullptr;
                               } else {
                                   error = fmt::format("{}: {}", url, error);
                               }
                               MainThread::Post([weak, updates, catalog, error, fail, report] {
                                   auto state = weak.lock();
                                   auto update = updates.lock();
                                   if (!state || !update)
                                       return;
                                   if (!catalog)
                                       return fail(error);
                                   auto replaced = state->pendingCatalog;
                                   state->pendingCatalog = catalog;
                                   update->CatalogChanged(*state, replaced);
                                   report();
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
        download->keys = keys;
        update->Start(download, *state);
    });
    return handle;
}

}  // namespace engine
