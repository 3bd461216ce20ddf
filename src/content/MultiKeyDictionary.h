#pragma once

#include <map>

// A map of maps: from the first key to an inner map from the second key to the value.
// Reading with a first key that is absent adds an empty inner map (operator[]).
template <typename TKey1, typename TKey2, typename TValue>
class MultiKeyDictionary : public std::map<TKey1, std::map<TKey2, TValue>> {
public:
    // True when there is an inner map for key1 and it holds key2; never adds anything.
    bool ContainsKey(const TKey1& key1, const TKey2& key2) const {
        auto inner = this->find(key1);
        return inner != this->end() && inner->second.find(key2) != inner->second.end();
    }
};
