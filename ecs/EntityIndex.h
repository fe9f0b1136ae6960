#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ecs/AERC.h"
#include "ecs/Entity.h"
#include "ecs/Group.h"
#include "ecs/MorvelException.h"
#include "ecs/Object.h"

namespace bix {

// A named look-up structure over a group, registered on its context.
class IEntityIndex : public Object {
public:
    virtual const std::string& name() const = 0;
    // Room for `entities` keys at once (the context's reservation).
    virtual void Reserve(int /*entities*/) {}
};

// An index over a group with one key per entity, read from the entity (and, while an entity leaves
// the group, from the component that left). Active from construction.
template <class TEntity, class TKey>
class AbstractEntityIndex : public IEntityIndex {
public:
    using GetKey = std::function<TKey(TEntity* entity, IComponent* component)>;

    AbstractEntityIndex(std::string name, GroupBase& group, GetKey getKey)
        : _name(std::move(name)), _group(group), _getKey(std::move(getKey)) {}
    AbstractEntityIndex(const AbstractEntityIndex&) = delete;
    AbstractEntityIndex& operator=(const AbstractEntityIndex&) = delete;

    const std::string& name() const override { return _name; }
    std::string ToString() const override { return _name; }

    virtual void Activate() {
        _group.OnEntityAdded.template Add<&AbstractEntityIndex::HandleAdded>(this);
        _group.OnEntityRemoved.template Add<&AbstractEntityIndex::HandleRemoved>(this);
    }
    virtual void Deactivate() {
        _group.OnEntityAdded.template Remove<&AbstractEntityIndex::HandleAdded>(this);
        _group.OnEntityRemoved.template Remove<&AbstractEntityIndex::HandleRemoved>(this);
        clear();
    }

protected:
    virtual void addEntity(const TKey& key, TEntity* entity) = 0;
    virtual void removeEntity(const TKey& key, TEntity* entity) = 0;
    virtual void clear() = 0;

    GroupBase& group() const noexcept { return _group; }
    TKey KeyOf(TEntity* entity, IComponent* component) const { return _getKey(entity, component); }

    // Whether this index counts as an owner of the entity: always with a counting-only counter; with
    // an owner-checking counter, only when it lists the index.
    bool IsRetainedByThis(const Entity* entity) const {
        const SafeAERC* safe = entity->ownerCheckingCounter();
        return safe == nullptr || safe->Contains(this);
    }

private:
    void HandleAdded(GroupBase*, Entity* entity, int, IComponent* component) {
        auto* e = static_cast<TEntity*>(entity);
        addEntity(_getKey(e, component), e);
    }
    void HandleRemoved(GroupBase*, Entity* entity, int, IComponent* component) {
        auto* e = static_cast<TEntity*>(entity);
        removeEntity(_getKey(e, component), e);
    }

    std::string _name;
    GroupBase& _group;
    GetKey _getKey;
};

namespace detail {
template <class TKey>
std::string KeyText(const TKey& key) {
    if constexpr (std::is_arithmetic_v<TKey>)
        return std::to_string(key);
    else
        return std::string(key);
}
}  // namespace detail

// Maps a key to the one entity that holds it; retains each indexed entity.
template <class TEntity, class TKey>
class PrimaryEntityIndex final : public AbstractEntityIndex<TEntity, TKey> {
    using Base = AbstractEntityIndex<TEntity, TKey>;

public:
    PrimaryEntityIndex(std::string name, GroupBase& group, typename Base::GetKey getKey)
        : Base(std::move(name), group, std::move(getKey)) {
        Activate();
    }
    ~PrimaryEntityIndex() override { Deactivate(); }

    void Activate() override {
        Base::Activate();
        for (Entity* entity : this->group()) {
            auto* e = static_cast<TEntity*>(entity);
            addEntity(this->KeyOf(e, nullptr), e);
        }
    }
    using Base::Deactivate;

    // The entity stored under the key, or nullptr.
    TEntity* GetEntity(const TKey& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : it->second;
    }

    std::string ToString() const override { return "PrimaryEntityIndex(" + this->name() + ")"; }

    // Buckets for that many keys, and spare nodes for them, made with stand-in keys.
    void Reserve(int entities) override {
        const auto count = static_cast<std::size_t>(entities);
        _index.reserve(count);
        _spareNodes.reserve(count);
        if constexpr (std::is_arithmetic_v<TKey>) {
            Map made;
            for (std::size_t k = 0; _index.size() + _spareNodes.size() + made.size() < count; ++k)
                made.emplace(static_cast<TKey>(k), nullptr);
            while (!made.empty()) _spareNodes.push_back(made.extract(made.begin()));
        }
    }

protected:
    void addEntity(const TKey& key, TEntity* entity) override {
        if (_index.count(key))
            throw EntityIndexException("Entity for key '" + detail::KeyText(key) + "' already exists!",
                                       "Only one entity for a primary key is allowed.");
        if (_spareNodes.empty()) {
            _index.emplace(key, entity);
        } else {
            typename Map::node_type node = std::move(_spareNodes.back());
            _spareNodes.pop_back();
            node.key() = key;
            node.mapped() = entity;
            _index.insert(std::move(node));
        }
        const SafeAERC* safe = entity->ownerCheckingCounter();
        if (safe == nullptr || !safe->Contains(this)) entity->Retain(this);
    }

    // Only the entity that the key maps to leaves the index: an entity that was refused for a taken
    // key must neither unindex the holder nor release a hold it never had.
    void removeEntity(const TKey& key, TEntity* entity) override {
        auto it = _index.find(key);
        if (it == _index.end() || it->second != entity) return;
        _spareNodes.push_back(_index.extract(it));
        if (this->IsRetainedByThis(entity)) entity->Release(this);
    }

    void clear() override {
        for (auto& [key, entity] : _index)
            if (this->IsRetainedByThis(entity)) entity->Release(this);
        _index.clear();
    }

private:
    using Map = std::unordered_map<TKey, TEntity*>;
    Map _index;
    // Nodes of removed keys, reused by later additions: an index whose entities come and go
    // allocates nothing once it has held its largest number of keys.
    std::vector<typename Map::node_type> _spareNodes;
};

}  // namespace bix
