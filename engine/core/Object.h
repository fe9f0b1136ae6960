#pragma once

// Object registry and weak handles. Every EngineObject holds a slot in one registry; a Ref names
// the slot and its generation, so it turns empty once the object is gone (its destruction has
// taken effect) and never points at a later object that reuses the slot. Single-threaded.

#include <cstdint>
#include <string_view>

namespace engine {

struct ObjectId {
    std::uint32_t slot = 0;  // 0 is never used: a default id names no object
    std::uint32_t generation = 0;
    friend constexpr bool operator==(ObjectId, ObjectId) = default;
    constexpr explicit operator bool() const { return slot != 0; }
};

class EngineObject {
public:
    EngineObject();
    virtual ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    ObjectId id() const { return _id; }
    // destroy() was called and the destruction has not taken effect yet.
    bool pendingDestroy() const { return _pendingDestroy; }
    // Name shown in log lines about this object.
    virtual std::string_view logName() const { return {}; }

    // The live object behind an id, or nullptr.
    static EngineObject* lookup(ObjectId id);
    // Number of live objects (tests and diagnostics).
    static std::uint32_t liveCount();

    // Engine side: the destruction has been requested.
    void markPendingDestroy() { _pendingDestroy = true; }

private:
    ObjectId _id;
    bool _pendingDestroy = false;
};

// Weak handle to an object of type T (T derives from EngineObject).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _id(object ? static_cast<const EngineObject*>(object)->id() : ObjectId{}) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return static_cast<T*>(EngineObject::lookup(_id)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return _id; }
    void reset() { _id = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    ObjectId _id;
};

}  // namespace engine
