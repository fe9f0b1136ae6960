#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ecs/Entity.h"
#include "ecs/EntityArray.h"
#include "ecs/EntitySet.h"
#include "ecs/Event.h"
#include "ecs/Matcher.h"
#include "ecs/Object.h"

namespace bix {

class Entity;
class IComponent;
class GroupBase;
class ContextBase;

using GroupChanged = Event<GroupBase*, Entity*, int, IComponent*>;
using GroupUpdated = Event<GroupBase*, Entity*, int, IComponent*, IComponent*>;

// Which announcement of a group a collector listens to.
enum class GroupEvent : std::uint8_t { Added = 0, Removed = 1, AddedOrRemoved = 2 };

// The live set of a context's entities that a matcher accepts. Only its context changes the
// membership; each member is retained by the group.
class GroupBase : public Object {
public:
    GroupChanged OnEntityAdded;
    GroupChanged OnEntityRemoved;
    GroupUpdated OnEntityUpdated;

    explicit GroupBase(const MatcherBase& matcher);
    ~GroupBase() override;
    GroupBase(const GroupBase&) = delete;
    GroupBase& operator=(const GroupBase&) = delete;

    const MatcherBase& matcher() const noexcept { return _matcher; }
    int count() const noexcept { return _entities.count(); }
    bool ContainsEntity(const Entity* entity) const noexcept { return _entities.Contains(entity); }

    // Adds or removes the entity as the matcher says, without events.
    void HandleEntitySilently(Entity* entity) { Settle(entity); }
    // As HandleEntitySilently, and returns the subscribers to tell (added or removed) when the
    // membership changed, else nothing. The caller calls them.
    GroupChanged::Capture HandleEntity(Entity* entity) {
        GroupChanged* changed = Settle(entity);
        return changed ? changed->capture() : GroupChanged::Capture();
    }
    // Settles the entity's membership; the event whose subscribers are to hear of a change, or
    // nullptr when the membership did not change.
    GroupChanged* Settle(Entity* entity) {
        if (Accepts(*entity)) return AddSilently(entity) ? &OnEntityAdded : nullptr;
        return RemoveSilently(entity) ? &OnEntityRemoved : nullptr;
    }
    // Settle for a change of one component: `offset` and `bit` locate its presence bit, already
    // set (added) or cleared (removed). A group whose matcher is a plain all-of set looks at its
    // members only when the entity is accepted now or was accepted just before the change; every
    // other group settles as above.
    [[gnu::always_inline]] GroupChanged* SettleChange(Entity* entity, int offset, std::uint32_t bit) {
        if (!_simple) return Settle(entity);
        const std::uint32_t* bits = entity->presenceBits();
        std::uint32_t missing0 = ~bits[_offset0] & _bits0;
        std::uint32_t missing1 = ~bits[_offset1] & _bits1;
        if ((missing0 | missing1) == 0) return AddSilently(entity) ? &OnEntityAdded : nullptr;
        // An added component cannot make a plain all-of set fail; before a removal the removed
        // bit was there.
        if (bits[offset] & bit) return nullptr;
        if (offset == _offset0) missing0 &= ~bit;
        if (offset == _offset1) missing1 &= ~bit;
        if ((missing0 | missing1) != 0) return nullptr;
        return RemoveSilently(entity) ? &OnEntityRemoved : nullptr;
    }
    // Turns the matcher into masks over the presence bits of entities of a context with that many
    // data components; until then membership asks the matcher index by index.
    void CompileFor(int totalNonFlagComponents);
    bool Accepts(const Entity& entity) const noexcept {
        if (!_compiled) [[unlikely]]
            return _matcher.Matches(entity);
        const std::uint32_t* bits = entity.presenceBits();
        const MaskWord* w = _masks.data();
        for (const MaskWord* end = w + _allOfCount; w != end; ++w)
            if ((bits[w->offset] & w->bits) != w->bits) return false;
        if (_hasAnyOf) {
            const MaskWord* end = w + _anyOfCount;
            for (; w != end; ++w)
                if ((bits[w->offset] & w->bits) != 0) break;
            if (w == end) return false;
            w = end;
        }
        for (const MaskWord* end = _masks.data() + _masks.size(); w != end; ++w)
            if ((bits[w->offset] & w->bits) != 0) return false;
        return true;
    }
    // A member's matched component was replaced: removed (previous), added (new), updated.
    void UpdateEntity(Entity* entity, int index, IComponent* previousComponent, IComponent* newComponent) {
        if (!_entities.Contains(entity)) return;
        OnEntityRemoved(this, entity, index, previousComponent);
        OnEntityAdded(this, entity, index, newComponent);
        OnEntityUpdated(this, entity, index, previousComponent, newComponent);
    }

    // The members in set order, cached until membership changes.
    EntityArray<Entity> GetEntities();
    // Empties the buffer and fills it with the members.
    std::vector<Entity*>& GetEntities(std::vector<Entity*>& buffer) const;
    // The one member; nullptr when empty; GroupSingleEntityException when there are more.
    Entity* GetSingleEntity();
    // The context that made the group, or nullptr for a group made by hand.
    ContextBase* context() const noexcept { return _context; }
    // Room for `members` members with keys below `keyLimit`, in the set and the cached array.
    void Reserve(std::uint32_t keyLimit, std::uint32_t members);
    // The members the set has room for.
    std::size_t capacity() const noexcept { return _entities.slotCapacity(); }
    EntitySet::iterator begin() const { return _entities.begin(); }
    EntitySet::iterator end() const { return _entities.end(); }
    std::string ToString() const override;

private:
    friend class ContextBase;

    // Only an enabled entity enters; a member is retained by the group.
    bool AddSilently(Entity* entity) {
        if (!entity->isEnabled() || !_entities.Add(entity)) return false;
        _entitiesCacheValid = false;
        _singleEntityCache = nullptr;
        entity->Retain(this);
        return true;
    }
    bool RemoveSilently(Entity* entity) {
        if (!_entities.Remove(entity)) return false;
        _entitiesCacheValid = false;
        _singleEntityCache = nullptr;
        entity->Release(this);
        return true;
    }

    // The bits of one presence word that a matcher part names.
    struct MaskWord {
        int offset;  // relative to the entity's presence bits
        std::uint32_t bits;
    };
    static std::vector<MaskWord> MasksOf(const std::vector<int>& indices, int totalNonFlagComponents);

    MatcherBase _matcher;
    ContextBase* _context = nullptr;
    bool _compiled = false;
    bool _hasAnyOf = false;
    // The all-of words, then the any-of words, then the none-of words.
    std::vector<MaskWord> _masks;
    std::size_t _allOfCount = 0;
    std::size_t _anyOfCount = 0;
    // A matcher of a non-empty all-of set over at most two presence words and nothing else, whose
    // membership follows its matches exactly: those words and their bits (the second may be empty).
    bool _simple = false;
    int _offset0 = 0;
    int _offset1 = 0;
    std::uint32_t _bits0 = 0;
    std::uint32_t _bits1 = 0;
    EntitySet _entities;
    std::shared_ptr<std::vector<Entity*>> _entitiesCache;
    bool _entitiesCacheValid = false;
    Entity* _singleEntityCache = nullptr;
    mutable std::optional<std::string> _toStringCache;
};

// The group of one context's entity type.
template <class TEntity>
class Group final : public GroupBase {
public:
    using GroupBase::GroupBase;

    EntityArray<TEntity> GetEntities() { return EntityArray<TEntity>(GroupBase::GetEntities()); }
    std::vector<TEntity*>& GetEntities(std::vector<TEntity*>& buffer) const {
        buffer.clear();
        for (Entity* e : *this) buffer.push_back(static_cast<TEntity*>(e));
        return buffer;
    }
    TEntity* GetSingleEntity() { return static_cast<TEntity*>(GroupBase::GetSingleEntity()); }
};

}  // namespace bix
