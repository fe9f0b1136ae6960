/*
 * Grows, empties and walks the set's two paged tables. Key pages map an entity's key to its slot
 * plus one, and slot pages hold the members in walking order.
 */
#include "ecs/EntitySet.h"

namespace bix {

[[gnu::noinline]] void EntitySet::MakeKeyPage(std::uint32_t page) {
    if (page >= _keyPages.size()) {
        _keyPages.resize(page + 1);
        _keyPageCount = page + 1;
    }
    // The new page starts zeroed, and zero means not a member.
    _keyPages[page] = std::make_unique<std::int32_t[]>(kPageSize);
}

[[gnu::noinline]] void EntitySet::AddSlotPage() { _slotPages.push_back(std::make_unique<Entity*[]>(kSlotPageSize)); }

void EntitySet::Reserve(std::uint32_t keyLimit, std::uint32_t members) {
    if (keyLimit > 0) {
        const std::uint32_t pages = ((keyLimit - 1) >> kPageBits) + 1;
        _keyPages.reserve(pages);
        for (std::uint32_t page = 0; page < pages; ++page)
            if (page >= _keyPageCount || !_keyPages[page]) MakeKeyPage(page);
    }
    // Rounds up: 1025 members need two pages of 1024.
    const std::size_t slotPages = (static_cast<std::size_t>(members) + kSlotPageMask) >> kSlotPageBits;
    _slotPages.reserve(slotPages);
    while (_slotPages.size() < slotPages) AddSlotPage();
    _freeSlots.Reserve(members);
}

// Zeroes only the members' key entries, so the walk must precede the slot count reset. Old slot
// pointers remain but lie beyond the count.
void EntitySet::Clear() noexcept {
    ForEach([this](Entity* e) {
        const std::uint32_t key = e->setKey();
        _keyPages[key >> kPageBits][key & kPageMask] = 0;
    });
    _slotCount = 0;
    _freeSlots.clear();
    _count = 0;
}

Entity* EntitySet::First() const noexcept {
    for (std::uint32_t i = 0; i < _slotCount; ++i)
        if (Entity* e = slotAt(i)) return e;
    return nullptr;
}

void EntitySet::AppendTo(std::vector<Entity*>& out) const {
    ForEach([&out](Entity* e) { out.push_back(e); });
}

}  // namespace bix
