#pragma once

// The object type of the engine's JSON value: members kept in insertion order in one vector, as
// the library's ordered map keeps them, with a hash index over the keys once an object has more
// than a few members, so that finding or adding a key costs the same in an object of 10 members
// or of 100 000 (the plain ordered map searches all members each time, and reading an object of
// n keys takes n² / 2 comparisons). A key added again keeps its first place; small objects are
// searched in order, as before, and carry no index.
//
// The interface is the one the JSON value uses of its object type (find, emplace, operator[],
// at, count, erase, insert, clear and the vector's reading members). The vector's own members
// that would add or remove elements behind the index's back are not reachable.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// KeyEqual must be transparent (it compares a key with any type the value looks keys up by).
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>, class KeyEqual = std::equal_to<>>
struct IndexedOrderedMap : std::vector<std::pair<const Key, T>, Allocator> {
    using key_type = Key;
    using mapped_type = T;
    using Container = std::vector<std::pair<const Key, T>, Allocator>;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using size_type = typename Container::size_type;
    using value_type = typename Container::value_type;
    using key_compare = KeyEqual;

    // Objects of fewer members are searched in order and have no index.
    static constexpr std::size_t kIndexedFrom = 8;

    IndexedOrderedMap() noexcept(noexcept(Container())) : Container{} {}
    explicit IndexedOrderedMap(const Allocator& alloc) noexcept(noexcept(Container(alloc))) : Container{alloc} {}
    template <class It>
    IndexedOrderedMap(It first, It last, const Allocator& alloc = Allocator()) : Container{alloc} {
        insert(first, last);
    }
    IndexedOrderedMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator()) : Container{alloc} {
        insert(init.begin(), init.end());
    }

    template <class K>
    using IfKey =
        nlohmann::detail::enable_if_t<nlohmann::detail::is_usable_as_key_type<key_compare, key_type, K>::value, int>;

    std::pair<iterator, bool> emplace(const key_type& key, T&& t) { return emplaceKey(key, std::move(t)); }
    template <class K, IfKey<K> = 0>
    std::pair<iterator, bool> emplace(K&& key, T&& t) {
        return emplaceKey(std::forward<K>(key), std::move(t));
    }

    T& operator[](const key_type& key) { return emplace(key, T{}).first->second; }
    template <class K, IfKey<K> = 0>
    T& operator[](K&& key) {
        return emplace(std::forward<K>(key), T{}).first->second;
    }
    const T& operator[](const key_type& key) const { return at(key); }
    template <class K, IfKey<K> = 0>
    const T& operator[](K&& key) const {
        return at(std::forward<K>(key));
    }

    T& at(const key_type& key) { return Container::operator[](present(key)).second; }
    template <class K, IfKey<K> = 0>
    T& at(K&& key) {
        return Container::operator[](present(key)).second;
    }
    const T& at(const key_type& key) const { return Container::operator[](present(key)).second; }
    template <class K, IfKey<K> = 0>
    const T& at(K&& key) const {
        return Container::operator[](present(key)).second;
    }

    size_type count(const key_type& key) const { return locate(key, hashOf(key)) != npos ? 1 : 0; }
    template <class K, IfKey<K> = 0>
    size_type count(K&& key) const {
        return locate(key, hashOf(key)) != npos ? 1 : 0;
    }

    iterator find(const key_type& key) { return iteratorAt(locate(key, hashOf(key))); }
    template <class K, IfKey<K> = 0>
    iterator find(K&& key) {
        return iteratorAt(locate(key, hashOf(key)));
    }
    const_iterator find(const key_type& key) const {
        const std::size_t at = locate(key, hashOf(key));
        return at == npos ? Container::end() : Container::begin() + static_cast<std::ptrdiff_t>(at);
    }

    size_type erase(const key_type& key) { return eraseKey(key); }
    template <class K, IfKey<K> = 0>
    size_type erase(K&& key) {
        return eraseKey(key);
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(iterator first, iterator last) {
        if (first == last) return first;
        const auto removed = std::distance(first, last);
        const auto offset = std::distance(Container::begin(), first);
        // Keys are const: the members after the gap are made again in place, one step forward.
        for (auto it = first; std::next(it, removed) != Container::end(); ++it) {
            it->~value_type();
            new (&*it) value_type{std::move(*std::next(it, removed))};
        }
        Container::resize(this->size() - static_cast<size_type>(removed));
        rebuildIndex();
        return Container::begin() + offset;
    }

    std::pair<iterator, bool> insert(value_type&& value) { return emplace(value.first, std::move(value.second)); }
    std::pair<iterator, bool> insert(const value_type& value) { return emplaceKey(value.first, T(value.second)); }
    template <class It, class = typename std::enable_if_t<std::is_convertible_v<
                            typename std::iterator_traits<It>::iterator_category, std::input_iterator_tag>>>
    void insert(It first, It last) {
        for (auto it = first; it != last; ++it) insert(*it);
    }

    void clear() noexcept {
        Container::clear();
        _slots.clear();
    }

private:
    // Slots of the index: the position of a member plus one (0: free) and its key's hash. Objects
    // stay far below 2³² members (every reader bounds its input).
    struct Slot {
        std::uint32_t position = 0;
        std::uint32_t hash = 0;
    };
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    using Container::assign;
    using Container::emplace_back;
    using Container::pop_back;
    using Container::push_back;
    using Container::resize;
    using Container::swap;

    template <class K>
    static std::uint32_t hashOf(const K& key) {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(std::string_view(key)));
    }

    template <class K>
    std::size_t locate(const K& key, std::uint32_t hash) const {
        if (_slots.empty()) {
            for (std::size_t i = 0; i < this->size(); ++i)
                if (_equal(Container::operator[](i).first, key)) return i;
            return npos;
        }
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
            const Slot& slot = _slots[s];
            if (slot.position == 0) return npos;
            if (slot.hash == hash && _equal(Container::operator[](slot.position - 1).first, key))
                return slot.position - 1;
        }
    }

    iterator iteratorAt(std::size_t at) {
        return at == npos ? Container::end() : Container::begin() + static_cast<std::ptrdiff_t>(at);
    }

    template <class K>
    std::pair<iterator, bool> emplaceKey(K&& key, T&& t) {
        const std::uint32_t hash = hashOf(key);
        const std::size_t at = locate(key, hash);
        if (at != npos) return {iteratorAt(at), false};
        Container::emplace_back(std::forward<K>(key), std::move(t));
        if (!_slots.empty() && this->size() * 2 <= _slots.size())
            place(this->size() - 1, hash);
        else if (this->size() >= kIndexedFrom)
            rebuildIndex();
        return {std::prev(Container::end()), true};
    }

    // The position of a key that must be there.
    template <class K>
    std::size_t present(const K& key) const {
        const std::size_t at = locate(key, hashOf(key));
        if (at == npos) throw std::out_of_range("key not found");
        return at;
    }

    template <class K>
    size_type eraseKey(const K& key) {
        const std::size_t at = locate(key, hashOf(key));
        if (at == npos) return 0;
        erase(Container::begin() + static_cast<std::ptrdiff_t>(at));
        return 1;
    }

    void place(std::size_t position, std::uint32_t hash) {
        const std::size_t mask = _slots.size() - 1;
        std::size_t s = hash & mask;
        while (_slots[s].position != 0) s = (s + 1) & mask;
        _slots[s] = Slot{static_cast<std::uint32_t>(position + 1), hash};
    }

    // A table at least twice the member count, so that probe runs stay short; none for small
    // objects. Growing doubles the table, so building an object of n members rehashes under 2n.
    void rebuildIndex() {
        _slots.clear();
        if (this->size() < kIndexedFrom) return;
        std::size_t capacity = 16;
        while (capacity < this->size() * 4) capacity *= 2;
        _slots.resize(capacity);
        for (std::size_t i = 0; i < this->size(); ++i) place(i, hashOf(Container::operator[](i).first));
    }

    std::vector<Slot> _slots;
    [[no_unique_address]] key_compare _equal = key_compare();
};

}  // namespace engine
