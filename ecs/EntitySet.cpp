#include "ecs/EntitySet.h"

namespace bix {

[[gnu::noinline]] void EntitySet::MakeKeyPage(std::uint32_t page) {
    if (page >= _keyPages.size()) {
        _keyPages.resize(page + 1);
        _keyPageCount = page + 1;
    }
    _keyPages[page] = std::make_unique<std::int32_t[]>(kPageSize);
}

[[gnu::noinline]] void EntitySet::AddSlotPage() { _slotPages.push_back(std::make_unique<Entity*[]>(kSlotPageSize)); }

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
