#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "ecs/Entity.h"

namespace bix {

// A set of entities compared by identity. Members enumerate in the order of a slot table: a new
// member takes the most recently vacated slot, or else the next never-used one; when the set
// becomes empty its slots are used from the first again. Each entity finds its slot through a
// paged array indexed by the entity's own key (unique per entity object), so membership costs two
// array reads. Once its tables have grown it adds and removes without allocating.
class EntitySet {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entity*;
        using difference_type = std::ptrdiff_t;
        using pointer = Entity* const*;
        using reference = Entity* const&;
        iterator() = default;
        iterator(Entity* const* at, Entity* const* end) : _at(at), _end(end) { Skip(); }
        reference operator*() const { return *_at; }
        iterator& operator++() {
            ++_at;
            Skip();
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& other) const { return _at == other._at; }

    private:
        void Skip() {
            while (_at != _end && *_at == nullptr) ++_at;
        }
        Entity* const* _at = nullptr;
        Entity* const* _end = nullptr;
    };

    EntitySet() = default;
    EntitySet(const EntitySet&) = delete;
    EntitySet& operator=(const EntitySet&) = delete;

    // True when the entity was not a member.
    bool Add(Entity* entity) {
        std::int32_t& entry = Entry(entity->setKey());
        if (entry != 0) return false;
        std::size_t slot;
        if (!_freeSlots.empty()) {
            slot = _freeSlots.back();
            _freeSlots.pop_back();
            _slots[slot] = entity;
        } else {
            slot = _slots.size();
            _slots.push_back(entity);
        }
        entry = static_cast<std::int32_t>(slot) + 1;
        ++_count;
        return true;
    }
    // True when the entity was a member.
    bool Remove(Entity* entity) {
        std::int32_t* entry = Find(entity);
        if (!entry) return false;
        const auto slot = static_cast<std::uint32_t>(*entry - 1);
        *entry = 0;
        if (--_count == 0) {
            _slots.clear();
            _freeSlots.clear();
        } else {
            _slots[slot] = nullptr;
            _freeSlots.push_back(slot);
        }
        return true;
    }
    bool Contains(const Entity* entity) const noexcept { return entity && Find(entity) != nullptr; }
    int count() const noexcept { return _count; }
    bool empty() const noexcept { return _count == 0; }
    void Clear() noexcept;
    // The member in the lowest occupied slot, or nullptr.
    Entity* First() const noexcept;
    // Appends the members in set order.
    void AppendTo(std::vector<Entity*>& out) const;

    // Walking by slot position stays valid while members are added during the walk (they are
    // appended or fill vacated slots); an empty slot reads as nullptr.
    std::size_t slotCount() const noexcept { return _slots.size(); }
    Entity* slotAt(std::size_t i) const noexcept { return _slots[i]; }

    iterator begin() const { return iterator(_slots.data(), _slots.data() + _slots.size()); }
    iterator end() const { return iterator(_slots.data() + _slots.size(), _slots.data() + _slots.size()); }

private:
    static constexpr unsigned kPageBits = 10;
    static constexpr std::uint32_t kPageSize = 1u << kPageBits;

    // The slot entry of a key (slot + 1, or 0 for no member), making its page when needed.
    std::int32_t& Entry(std::uint32_t key) {
        const std::uint32_t page = key >> kPageBits;
        if (page >= _pages.size() || !_pages[page]) MakePage(page);
        return _pages[page][key & (kPageSize - 1)];
    }
    std::int32_t* Find(const Entity* entity) const noexcept {
        const std::uint32_t key = entity->setKey();
        const std::uint32_t page = key >> kPageBits;
        if (page >= _pages.size() || !_pages[page]) return nullptr;
        std::int32_t* entry = &_pages[page][key & (kPageSize - 1)];
        return *entry != 0 ? entry : nullptr;
    }
    void MakePage(std::uint32_t page);

    std::vector<Entity*> _slots;                          // nullptr marks a vacated slot
    std::vector<std::uint32_t> _freeSlots;                // vacated slots, most recent last
    std::vector<std::unique_ptr<std::int32_t[]>> _pages;  // key -> slot + 1
    int _count = 0;
};

}  // namespace bix
