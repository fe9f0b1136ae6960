#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

// Helpers on dictionaries (any map type: std::map, std::unordered_map, ...), visited in the map's own order.
namespace bix::DictionaryExtension {

// A caller's option table, and the table of defaults it may fall back on.
using OptionTable = std::map<std::string, std::any>;
// Actions by key; one key can hold several actions chained in the order they were added.
using ActionTable = std::map<std::string, std::function<void()>>;

// What a merge does with a key that it meets twice.
enum class OnKeyCollision { Ignore = 0, Overwrite = 1 };

// Adds the entry unless the key is present (a present key keeps its value).
template <typename M, typename K, typename V>
void AddOrSkip(M& dictionary, const K& key, const V& value) {
    dictionary.emplace(key, value);
}

// Adds the entry or replaces the value of a present key.
template <typename M, typename K, typename V>
void Set(M& dictionary, const K& key, const V& value) {
    dictionary.insert_or_assign(key, value);
}

// Under a present key, stores the stored action followed by value.
inline void AddOrCombine(ActionTable& dictionary, const std::string& key, std::function<void()> value) {
    auto it = dictionary.find(key);
    if (it == dictionary.end()) {
        dictionary.emplace(key, std::move(value));
        return;
    }
    it->second = [older = std::move(it->second), newer = std::move(value)] {
        if (older) older();
        if (newer) newer();
    };
}

// The value of key in options; else, when defaultOptions is given, its value of key, which must exist there
// (std::out_of_range otherwise); else nothing.
inline const std::any* GetBaseObject(const OptionTable& options, const std::string& key,
                                     const OptionTable* defaultOptions = nullptr) {
    if (auto it = options.find(key); it != options.end()) return &it->second;
    if (defaultOptions == nullptr) return nullptr;
    return &defaultOptions->at(key);
}

// GetBaseObject as a T: nothing (or an empty value) stays nothing; a value of another type throws
// std::bad_any_cast.
template <typename T>
std::optional<T> GetTypeArg(const OptionTable& options, const std::string& key,
                            const OptionTable* defaultOptions = nullptr) {
    const std::any* value = GetBaseObject(options, key, defaultOptions);
    if (value == nullptr || !value->has_value()) return std::nullopt;
    return std::any_cast<T>(*value);
}

// A new dictionary: every entry of dictionary, then each further entry merged by onCollision.
namespace detail {
// A copy of dictionary with each further entry added, replacing or skipping a present key by onCollision.
template <typename M, typename E>
M merged(const M& dictionary, const E& entries, OnKeyCollision onCollision) {
    M result;
    for (const auto& entry : dictionary) result.emplace(entry.first, entry.second);
    for (const auto& entry : entries) {
        auto it = result.find(entry.first);
        if (it == result.end()) {
            result.emplace(entry.first, entry.second);
        } else if (onCollision == OnKeyCollision::Overwrite) {
            it->second = entry.second;
        }
    }
    return result;
}
}  // namespace detail

template <typename M>
M Append(const M& dictionary, OnKeyCollision onCollision,
         std::initializer_list<std::pair<typename M::key_type, typename M::mapped_type>> pairs) {
    return detail::merged(dictionary, pairs, onCollision);
}
template <typename M>
M Append(const M& dictionary, std::initializer_list<std::pair<typename M::key_type, typename M::mapped_type>> pairs) {
    return Append(dictionary, OnKeyCollision::Ignore, pairs);
}
template <typename M>
M Append(const M& dictionary, const M& addDict, OnKeyCollision onCollision = OnKeyCollision::Ignore) {
    return detail::merged(dictionary, addDict, onCollision);
}

// The entries whose pair satisfies condition; an absent dictionary throws std::invalid_argument ("source").
template <typename M, typename C>
M FindAll(const M* dict, C condition) {
    if (dict == nullptr) throw std::invalid_argument("source");
    M result;
    for (const auto& entry : *dict) {
        if (condition(entry)) result.emplace(entry.first, entry.second);
    }
    return result;
}
template <typename M, typename C>
M FindAll(const M& dict, C condition) {
    return FindAll(&dict, condition);
}

// The values of the entries whose pair satisfies condition.
template <typename M, typename C>
std::vector<typename M::mapped_type> FindAllValue(const M* dict, C condition) {
    if (dict == nullptr) throw std::invalid_argument("source");
    std::vector<typename M::mapped_type> result;
    for (const auto& entry : *dict) {
        if (condition(entry)) result.push_back(entry.second);
    }
    return result;
}
template <typename M, typename C>
std::vector<typename M::mapped_type> FindAllValue(
    const M& dict, C condition) requires std::is_invocable_r_v<bool, C, const typename M::value_type&> {
    return FindAllValue(&dict, condition);
}
// The values that satisfy match.
template <typename M, typename C>
std::vector<typename M::mapped_type> FindAllValue(const M& dictionary, C match) requires(
    !std::is_invocable_r_v<bool, C, const typename M::value_type&>) {
    std::vector<typename M::mapped_type> result;
    for (const auto& entry : dictionary) {
        if (match(entry.second)) result.push_back(entry.second);
    }
    return result;
}

template <typename M, typename C>
typename M::mapped_type FindValue(const M& dictionary, C match) {
    for (const auto& entry : dictionary) {
        if (match(entry.second)) return entry.second;
    }
    return typename M::mapped_type{};
}

template <typename M, typename C>
bool AnyValue(const M& dictionary, C match) {
    for (const auto& entry : dictionary) {
        if (match(entry.second)) return true;
    }
    return false;
}

// The element with the largest key (first among equals); the default for an empty sequence.
template <typename S, typename F>
auto Max(const S* source, F selector) -> std::remove_cvref_t<decltype(*std::begin(*source))> {
    using T = std::remove_cvref_t<decltype(*std::begin(*source))>;
    if (source == nullptr) throw std::invalid_argument("source");
    auto it = std::begin(*source);
    const auto end = std::end(*source);
    if (it == end) return T{};
    T best = *it;
    auto bestKey = selector(best);
    for (++it; it != end; ++it) {
        auto key = selector(*it);
        if (key > bestKey) {
            best = *it;
            bestKey = std::move(key);
        }
    }
    return best;
}
template <typename S, typename F>
auto Max(const S& source, F selector) {
    return Max(&source, selector);
}

}  // namespace bix::DictionaryExtension

namespace bix::GenericExtension {

template <typename T, typename A>
void After(T& obj, A action) {
    action(obj);
}

template <typename T>
const char* PrintIsNull(const T* nullableObject) {
    return nullableObject == nullptr ? "null" : "not null";
}

// "null" when the object is absent or already destroyed, else its name.
template <typename T>
std::string NameOrNull(const engine::Ref<T>& nullableObject) {
    const T* object = nullableObject.get();
    return object == nullptr ? std::string("null") : std::string(object->logName());
}

}  // namespace bix::GenericExtension
