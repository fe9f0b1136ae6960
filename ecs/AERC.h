#pragma once

#include <vector>

#include "ecs/Object.h"

namespace bix {

class Entity;

// Counts the owners that retain an entity.
class IAERC {
public:
    virtual ~IAERC() = default;
    virtual int retainCount() const = 0;
    virtual void Retain(const Object* owner) = 0;
    virtual void Release(const Object* owner) = 0;
};

// Remembers each owner and refuses a second retain or a release by a stranger.
class SafeAERC final : public IAERC {
public:
    explicit SafeAERC(const Entity* entity) : _entity(entity) {}
    int retainCount() const override { return static_cast<int>(_owners.size()); }
    void Retain(const Object* owner) override;
    void Release(const Object* owner) override;
    const std::vector<const Object*>& owners() const noexcept { return _owners; }
    bool Contains(const Object* owner) const noexcept;

private:
    const Entity* _entity;
    std::vector<const Object*> _owners;
};

// Counts only; trusts every owner to release exactly once what it retained.
class UnsafeAERC final : public IAERC {
public:
    UnsafeAERC() = default;
    // A counter that takes over a count kept elsewhere so far.
    explicit UnsafeAERC(int retainCount) : _retainCount(retainCount) {}
    int retainCount() const override { return _retainCount; }
    void Retain(const Object*) override { ++_retainCount; }
    void Release(const Object*) override { --_retainCount; }

private:
    int _retainCount = 0;
};

}  // namespace bix
