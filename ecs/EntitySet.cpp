#include "ecs/EntitySet.h"

namespace bix {

void EntitySet::MakePage(std::uint32_t page) {
    if (page >= _pages.size()) _pages.resize(page + 1);
    _pages[page] = std::make_unique<std::int32_t[]>(kPageSize);
}

void EntitySet::Clear() noexcept {
    for (Entity* e : _slots) {
        if (!e) continue;
        const std::uint32_t key = e->setKey();
        _pages[key >> kPageBits][key & (kPageSize - 1)] = 0;
    }
    _slots.clear();
    _freeSlots.clear();
    _count = 0;
}

Entity* EntitySet::First() const noexcept {
    for (Entity* e : _slots)
        if (e) return e;
    return nullptr;
}

void EntitySet::AppendTo(std::vector<Entity*>& out) const {
    for (Entity* e : _slots)
        if (e) out.push_back(e);
}

}  // namespace bix
