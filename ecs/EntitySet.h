#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

namespace bix {

class Entity;

// A set of entities compared by identity. Members enumerate in the order of a slot table: a new
// member takes the most recently vacated slot, or else the next never-used one; when the set
// becomes empty its slots are used from the first again. Once its tables have grown it adds and
// removes without allocating.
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

    // True when the entity was not a member.
    bool Add(Entity* entity);
    // True when the entity was a member.
    bool Remove(Entity* entity);
    bool Contains(const Entity* entity) const noexcept { return Find(entity) >= 0; }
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
    struct Bucket {
        const Entity* key = nullptr;
        int slot = -1;
    };
    int Find(const Entity* entity) const noexcept;
    std::size_t Home(const Entity* entity) const noexcept;
    void Grow();
    void Insert(const Entity* entity, int slot) noexcept;

    std::vector<Entity*> _slots;   // nullptr marks a vacated slot
    std::vector<int> _freeSlots;   // vacated slots, most recent last
    std::vector<Bucket> _buckets;  // open addressing, power-of-two size
    int _count = 0;
};

}  // namespace bix
