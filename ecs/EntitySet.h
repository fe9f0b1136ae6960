#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "ecs/Entity.h"
#include "ecs/Stack.h"

namespace bix {

// A set of entities compared by identity. Members enumerate in the order of a slot table: a new
// member takes the most recently vacated slot, or else the next never-used one; when the set
// becomes empty its slots are used from the first again. Each entity finds its slot through a
// paged array indexed by the entity's own key (unique per entity object), so membership costs two
// array reads. The slot table is paged too, so it never moves and holds no spare room beyond its
// last page. Once its tables have grown it adds and removes without allocating.
class EntitySet {
    static constexpr unsigned kPageBits = 10;  // of the key pages
    static constexpr std::uint32_t kPageSize = 1u << kPageBits;
    static constexpr std::uint32_t kPageMask = kPageSize - 1;
    static constexpr unsigned kSlotPageBits = 10;  // of the slot pages
    static constexpr std::uint32_t kSlotPageSize = 1u << kSlotPageBits;
    static constexpr std::uint32_t kSlotPageMask = kSlotPageSize - 1;

public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entity*;
        using difference_type = std::ptrdiff_t;
        using pointer = Entity* const*;
        using reference = Entity*;
        iterator() = default;
        iterator(const std::unique_ptr<Entity*[]>* pages, std::uint32_t at, std::uint32_t end)
            : _pages(pages), _at(at), _end(end) {
            Skip();
        }
        Entity* operator*() const { return _pages[_at >> kSlotPageBits][_at & kSlotPageMask]; }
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
            while (_at != _end && **this == nullptr) ++_at;
        }
        const std::unique_ptr<Entity*[]>* _pages = nullptr;
        std::uint32_t _at = 0;
        std::uint32_t _end = 0;
    };

    EntitySet() = default;
    EntitySet(const EntitySet&) = delete;
    EntitySet& operator=(const EntitySet&) = delete;

    // True when the entity was not a member.
    [[gnu::always_inline]] bool Add(Entity* entity) {
        const std::uint32_t key = entity->setKey();
        const std::uint32_t page = key >> kPageBits;
        if (page >= _keyPageCount || !_keyPages[page]) [[unlikely]]
            MakeKeyPage(page);
        std::int32_t& entry = _keyPages[page][key & kPageMask];
        if (entry != 0) return false;
        std::uint32_t slot;
        if (!_freeSlots.empty()) {
            slot = _freeSlots.Pop();
        } else {
            if ((_slotCount & kSlotPageMask) == 0 && (_slotCount >> kSlotPageBits) == _slotPages.size()) [[unlikely]]
                AddSlotPage();
            slot = _slotCount++;
        }
        Slot(slot) = entity;
        entry = static_cast<std::int32_t>(slot) + 1;
        ++_count;
        return true;
    }
    // True when the entity was a member.
    [[gnu::always_inline]] bool Remove(Entity* entity) {
        std::int32_t* entry = Find(entity);
        if (!entry) return false;
        const auto slot = static_cast<std::uint32_t>(*entry - 1);
        *entry = 0;
        if (--_count == 0) {
            _slotCount = 0;
            _freeSlots.clear();
        } else {
            Slot(slot) = nullptr;
            _freeSlots.Push(slot);
        }
        return true;
    }
    bool Contains(const Entity* entity) const noexcept { return entity && Find(entity) != nullptr; }
    int count() const noexcept { return _count; }
    bool empty() const noexcept { return _count == 0; }
    void Clear() noexcept;
    // Calls `f` with each member in set order, page by page. Like a walk by slot position, it also
    // reaches members that `f` adds in slots not walked yet.
    template <class F>
    void ForEach(F f) const {
        for (std::uint32_t i = 0; i < _slotCount;) {
            Entity* const* page = _slotPages[i >> kSlotPageBits].get();
            const std::uint32_t pageEnd = std::min((i | kSlotPageMask) + 1, _slotCount);
            for (; i < pageEnd; ++i)
                if (Entity* e = page[i & kSlotPageMask]) f(e);
        }
    }
    // The member in the lowest occupied slot, or nullptr.
    Entity* First() const noexcept;
    // Appends the members in set order.
    void AppendTo(std::vector<Entity*>& out) const;
    // Makes the tables for members whose keys lie below `keyLimit`, up to `members` of them at once,
    // so that adding and removing within those bounds allocates nothing.
    void Reserve(std::uint32_t keyLimit, std::uint32_t members);
    // The members the slot table has room for.
    std::size_t slotCapacity() const noexcept { return _slotPages.size() << kSlotPageBits; }

    // Walking by slot position stays valid while members are added during the walk (they are
    // appended or fill vacated slots); an empty slot reads as nullptr.
    std::size_t slotCount() const noexcept { return _slotCount; }
    Entity* slotAt(std::size_t i) const noexcept { return _slotPages[i >> kSlotPageBits][i & kSlotPageMask]; }

    iterator begin() const { return iterator(_slotPages.data(), 0, _slotCount); }
    iterator end() const { return iterator(_slotPages.data(), _slotCount, _slotCount); }

private:
    Entity*& Slot(std::uint32_t slot) noexcept { return _slotPages[slot >> kSlotPageBits][slot & kSlotPageMask]; }
    std::int32_t* Find(const Entity* entity) const noexcept {
        const std::uint32_t key = entity->setKey();
        const std::uint32_t page = key >> kPageBits;
        if (page >= _keyPageCount || !_keyPages[page]) return nullptr;
        std::int32_t* entry = &_keyPages[page][key & kPageMask];
        return *entry != 0 ? entry : nullptr;
    }
    void MakeKeyPage(std::uint32_t page);
    void AddSlotPage();

    std::vector<std::unique_ptr<Entity*[]>> _slotPages;      // nullptr marks a vacated slot
    std::uint32_t _slotCount = 0;                            // slots in use or vacated
    detail::Stack<std::uint32_t> _freeSlots;                 // vacated slots, most recent last
    std::vector<std::unique_ptr<std::int32_t[]>> _keyPages;  // key -> slot + 1
    std::uint32_t _keyPageCount = 0;                         // _keyPages.size()
    int _count = 0;
};

}  // namespace bix
