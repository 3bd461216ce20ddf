#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The entries of a string dictionary, in key order (byte-wise), so a save always writes the same
// bytes for the same entries.
//
// Keys and values are byte ranges of one buffer: a loaded file's bytes become that buffer as they
// are, and bytes set later are appended. The index is a sorted array, which a load fills by
// appending (files are written in key order); keys that arrive out of order wait in a small tree
// and are merged in once it grows, so neither a large load nor many new keys cost more than
// O(log n) each. Bytes of replaced or removed entries are reclaimed by rebuilding once they
// outweigh the live ones.
class DictEntries {
public:
    struct Slice {
        size_t offset = 0;
        size_t size = 0;
    };

    DictEntries();
    DictEntries(const DictEntries&) = delete;
    DictEntries& operator=(const DictEntries&) = delete;

    // Appends raw bytes (a file's content) to the buffer and answers where they start, so the
    // caller can Put slices of them without copying.
    size_t AppendBuffer(std::string bytes);
    const std::string& buffer() const { return m_buffer; }
    // The bytes of a slice; valid until the buffer next changes.
    std::string_view View(const Slice& slice) const {
        return std::string_view(m_buffer.data() + slice.offset, slice.size);
    }
    // Copies bytes into the buffer.
    Slice Keep(std::string_view bytes);
    // Inserts or replaces the entry whose key is the bytes of `key`. Never rebuilds, so the
    // caller's other slices stay valid while it puts a whole file.
    void Put(Slice key, Slice value);

    std::optional<std::string_view> Find(std::string_view key) const;
    void Set(std::string_view key, std::string_view value);
    bool Erase(std::string_view key);
    void Clear();
    size_t size() const { return m_sorted.size() + m_recent.size(); }
    bool empty() const { return size() == 0; }

    // f(key, value) for every entry in key order.
    template <typename F>
    void ForEach(F&& f) const {
        auto recent = m_recent.begin();
        for (const Entry& entry : m_sorted) {
            for (; recent != m_recent.end() && Less(recent->first, entry.key); ++recent) {
                f(View(recent->first.slice), View(recent->second));
            }
            f(View(entry.key.slice), View(entry.value));
        }
        for (; recent != m_recent.end(); ++recent)
            f(View(recent->first.slice), View(recent->second));
    }

private:
    // A key with its first 8 bytes as a big-endian number (zero-padded), which orders like the
    // bytes themselves and settles nearly every comparison without reading the buffer.
    struct Key {
        uint64_t prefix = 0;
        Slice slice;
    };
    struct Probe {
        uint64_t prefix;
        std::string_view bytes;
    };
    struct Entry {
        Key key;
        Slice value;
    };
    struct Compare {
        using is_transparent = void;
        const DictEntries* entries;
        bool operator()(const Key& a, const Key& b) const { return entries->Less(a, b); }
        bool operator()(const Key& a, const Probe& b) const { return entries->Less(a, b); }
        bool operator()(const Probe& a, const Key& b) const { return entries->Less(a, b); }
    };

    static uint64_t Prefix(std::string_view bytes);
    static Probe ProbeOf(std::string_view bytes) { return {Prefix(bytes), bytes}; }
    Key MakeKey(Slice slice) const { return {Prefix(View(slice)), slice}; }
    bool Less(const Key& a, const Key& b) const {
        return a.prefix != b.prefix ? a.prefix < b.prefix : View(a.slice) < View(b.slice);
    }
    bool Less(const Key& a, const Probe& b) const {
        return a.prefix != b.prefix ? a.prefix < b.prefix : View(a.slice) < b.bytes;
    }
    bool Less(const Probe& a, const Key& b) const {
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.bytes < View(b.slice);
    }

    bool InBuffer(std::string_view bytes) const;
    // The value slot of the key, or nullptr.
    Slice* Locate(const Probe& probe);
    const Slice* Locate(const Probe& probe) const;
    // Adds a key known to be absent.
    void Insert(const Key& key, Slice value);
    void MergeRecent();
    void AddGarbage(size_t bytes);
    void Rebuild();

    std::string m_buffer;
    std::vector<Entry> m_sorted;
    std::map<Key, Slice, Compare> m_recent;  // keys that arrived out of order; none is in m_sorted
    size_t m_garbage = 0;                    // buffer bytes no live entry uses
};
