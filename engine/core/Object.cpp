/*
 * Keeps the table that leads from ids to live objects. Construction takes a freed slot or appends
 * one and forms the id from the slot and its generation; destruction empties the slot, raises the
 * generation and offers the slot for reuse.
 */
#include "engine/core/Object.h"

#include <new>
#include <vector>

namespace engine {

namespace {

struct Slot {
    EngineObject* object = nullptr;
    std::uint32_t generation = 1;
};

struct Registry {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty
    std::vector<std::uint32_t> free;
    std::uint32_t live = 0;
};

Registry& registry() {
    // Complete before the first object's constructor ends, so it outlives objects with static
    // storage.
    static Registry r;
    return r;
}

}  // namespace

EngineObject::EngineObject() {
    Registry& r = registry();
    std::uint32_t slot;
    if (!r.free.empty()) {
        slot = r.free.back();
        r.free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(r.slots.size());
        r.slots.emplace_back();
    }
    r.slots[slot].object = this;
    _id = {slot, r.slots[slot].generation};
    ++r.live;
}

EngineObject::~EngineObject() {
    Registry& r = registry();
    Slot& s = r.slots[_id.slot];
    s.object = nullptr;
    // Makes old ids stale before the slot is reused: after {3, 1} is destroyed, the next object
    // there is {3, 2}.
    ++s.generation;
    // Without memory for a longer free list the slot is not used again; the object goes all the same.
    try {
        r.free.push_back(_id.slot);
    } catch (const std::bad_alloc&) {}
    --r.live;
}

EngineObject* EngineObject::lookup(ObjectId id) {
    const Registry& r = registry();
    if (id.slot == 0 || id.slot >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[id.slot];
    return s.generation == id.generation ? s.object : nullptr;
}

std::uint32_t EngineObject::liveCount() { return registry().live; }

}  // namespace engine
