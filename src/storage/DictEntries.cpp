#include "storage/DictEntries.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
constexpr size_t kMinGarbage = 64 * 1024;  // below this a rebuild is not worth it
constexpr size_t kMinMerge = 256;          // out-of-order keys kept in the tree before a merge
}  // namespace

DictEntries::DictEntries() : m_recent(Compare{this}) {}

uint64_t DictEntries::Prefix(std::string_view bytes) {
    uint64_t prefix = 0;
    if (!bytes.empty())
        std::memcpy(&prefix, bytes.data(), bytes.size() < 8 ? bytes.size() : 8);
    // The first byte the most significant: one byte swap where the machine is little-endian.
    if constexpr (std::endian::native == std::endian::little)
        prefix = __builtin_bswap64(prefix);
    return prefix;
}

size_t DictEntries::AppendBuffer(std::string bytes) {
    size_t start = m_buffer.size();
    if (m_buffer.empty()) {
        m_buffer = std::move(bytes);
    } else {
        m_buffer += bytes;
    }
    return start;
}

DictEntries::Slice DictEntries::Keep(std::string_view bytes) {
    // The bytes may be a view of the buffer itself, which the append may move.
    if (InBuffer(bytes)) {
        std::string copy(bytes);
        return Keep(copy);
    }
    Slice slice{m_buffer.size(), bytes.size()};
    m_buffer.append(bytes);
    return slice;
}

DictEntries::Slice* DictEntries::Locate(const Probe& probe) {
    return const_cast<Slice*>(static_cast<const DictEntries*>(this)->Locate(probe));
}

const DictEntries::Slice* DictEntries::Locate(const Probe& probe) const {
    auto it =
        std::lower_bound(m_sorted.begin(), m_sorted.end(), probe,
                         [this](const Entry& entry, const Probe& p) { return Less(entry.key, p); });
    if (it != m_sorted.end() && !Less(probe, it->key))
        return &it->value;
    auto recent = m_recent.find(probe);
    return recent == m_recent.end() ? nullptr : &recent->second;
}

void DictEntries::Insert(const Key& key, Slice value) {
    if (m_sorted.empty() || Less(m_sorted.back().key, key)) {
        m_sorted.push_back({key, value});
        return;
    }
    m_recent.emplace(key, value);
    if (m_recent.size() >= std::max(kMinMerge, m_sorted.size() / 8))
        MergeRecent();
}

void DictEntries::Put(Slice key, Slice value) {
    Key k = MakeKey(key);
    // A file is written in key order, so a load mostly just appends.
    if (m_recent.empty() && (m_sorted.empty() || Less(m_sorted.back().key, k))) {
        m_sorted.push_back({k, value});
        return;
    }
    if (Slice* existing = Locate(Probe{k.prefix, View(key)})) {
        // Counted but not reclaimed here: the caller holds slices of the buffer still to come.
        m_garbage += key.size + existing->size;
        *existing = value;
        return;
    }
    Insert(k, value);
}

std::optional<std::string_view> DictEntries::Find(std::string_view key) const {
    const Slice* value = Locate(ProbeOf(key));
    if (value == nullptr)
        return std::nullopt;
    return View(*value);
}

bool DictEntries::InBuffer(std::string_view bytes) const {
    return !bytes.empty() && bytes.data() >= m_buffer.data() &&
           bytes.data() < m_buffer.data() + m_buffer.size();
}

void DictEntries::Set(std::string_view key, std::string_view value) {
    // Views of our own buffer would not survive the appends below.
    if (InBuffer(key) || InBuffer(value)) {
        std::string keyCopy(key), valueCopy(value);
        Set(keyCopy, valueCopy);
        return;
    }
    if (Slice* existing = Locate(ProbeOf(key))) {
        size_t old = existing->size;
        *existing = Keep(value);  // Keep moves the buffer at most, never the index
        AddGarbage(old);
        return;
    }
    Slice keySlice = Keep(key);
    Slice valueSlice = Keep(value);
    Insert(MakeKey(keySlice), valueSlice);
}

bool DictEntries::Erase(std::string_view key) {
    Probe probe = ProbeOf(key);
    size_t freed;
    auto it =
        std::lower_bound(m_sorted.begin(), m_sorted.end(), probe,
                         [this](const Entry& entry, const Probe& p) { return Less(entry.key, p); });
    if (it != m_sorted.end() && !Less(probe, it->key)) {
        freed = it->key.slice.size + it->value.size;
        m_sorted.erase(it);  // a removal saves the whole file anyway
    } else {
        auto recent = m_recent.find(probe);
        if (recent == m_recent.end())
            return false;
        freed = recent->first.slice.size + recent->second.size;
        m_recent.erase(recent);
    }
    AddGarbage(freed);
    return true;
}

void DictEntries::Clear() {
    m_recent.clear();
    m_sorted.clear();
    m_sorted.shrink_to_fit();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_garbage = 0;
}

void DictEntries::MergeRecent() {
    std::vector<Entry> merged;
    merged.reserve(size());
    auto recent = m_recent.begin();
    for (const Entry& entry : m_sorted) {
        for (; recent != m_recent.end() && Less(recent->first, entry.key); ++recent) {
            merged.push_back({recent->first, recent->second});
        }
        merged.push_back(entry);
    }
    for (; recent != m_recent.end(); ++recent)
        merged.push_back({recent->first, recent->second});
    m_sorted = std::move(merged);
    m_recent.clear();
}

void DictEntries::AddGarbage(size_t bytes) {
    m_garbage += bytes;
    if (m_garbage > kMinGarbage && m_garbage > m_buffer.size() / 2)
        Rebuild();
}

void DictEntries::Rebuild() {
    MergeRecent();
    std::string buffer;
    for (Entry& entry : m_sorted) {
        std::string_view key = View(entry.key.slice), value = View(entry.value);
        entry.key.slice = {buffer.size(), key.size()};
        buffer.append(key);
        entry.value = {buffer.size(), value.size()};
        buffer.append(value);
    }
    m_buffer = std::move(buffer);
    m_garbage = 0;
}
