#include "ecs/EntitySet.h"

namespace bix {

std::size_t EntitySet::Home(const Entity* entity) const noexcept {
    auto h = reinterpret_cast<std::uintptr_t>(entity);
    h ^= h >> 17;
    h *= static_cast<std::uintptr_t>(0x9E3779B97F4A7C15ull);
    return static_cast<std::size_t>(h >> 7) & (_buckets.size() - 1);
}

int EntitySet::Find(const Entity* entity) const noexcept {
    if (_buckets.empty() || entity == nullptr) return -1;
    const std::size_t mask = _buckets.size() - 1;
    for (std::size_t i = Home(entity);; i = (i + 1) & mask) {
        if (_buckets[i].key == entity) return _buckets[i].slot;
        if (_buckets[i].key == nullptr) return -1;
    }
}

void EntitySet::Insert(const Entity* entity, int slot) noexcept {
    const std::size_t mask = _buckets.size() - 1;
    std::size_t i = Home(entity);
    while (_buckets[i].key != nullptr) i = (i + 1) & mask;
    _buckets[i] = Bucket{entity, slot};
}

void EntitySet::Grow() {
    std::vector<Bucket> old = std::move(_buckets);
    _buckets.assign(old.empty() ? 16 : old.size() * 2, Bucket{});
    for (const Bucket& b : old)
        if (b.key) Insert(b.key, b.slot);
}

bool EntitySet::Add(Entity* entity) {
    if (Contains(entity)) return false;
    if (static_cast<std::size_t>(_count + 1) * 2 > _buckets.size()) Grow();
    int slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
        _slots[static_cast<std::size_t>(slot)] = entity;
    } else {
        slot = static_cast<int>(_slots.size());
        _slots.push_back(entity);
    }
    Insert(entity, slot);
    ++_count;
    return true;
}

bool EntitySet::Remove(Entity* entity) {
    if (_buckets.empty() || entity == nullptr) return false;
    const std::size_t mask = _buckets.size() - 1;
    std::size_t i = Home(entity);
    while (_buckets[i].key != entity) {
        if (_buckets[i].key == nullptr) return false;
        i = (i + 1) & mask;
    }
    const int slot = _buckets[i].slot;
    // Backward-shift deletion keeps every probe chain unbroken without tombstones.
    for (std::size_t j = (i + 1) & mask; _buckets[j].key != nullptr; j = (j + 1) & mask) {
        const std::size_t home = Home(_buckets[j].key);
        const bool movable = (j > i) ? (home <= i || home > j) : (home <= i && home > j);
        if (movable) {
            _buckets[i] = _buckets[j];
            i = j;
        }
    }
    _buckets[i] = Bucket{};
    --_count;
    if (_count == 0) {
        _slots.clear();
        _freeSlots.clear();
    } else {
        _slots[static_cast<std::size_t>(slot)] = nullptr;
        _freeSlots.push_back(slot);
    }
    return true;
}

void EntitySet::Clear() noexcept {
    if (_count == 0 && _slots.empty()) return;
    for (Bucket& b : _buckets) b = Bucket{};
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
