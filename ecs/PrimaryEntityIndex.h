#pragma once

#include <string>
#include <type_traits>
#include <unordered_map>

#include "ecs/EntityIndex.h"
#include "ecs/MorvelException.h"

namespace bix {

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

protected:
    void addEntity(const TKey& key, TEntity* entity) override {
        if (_index.count(key))
            throw EntityIndexException("Entity for key '" + detail::KeyText(key) + "' already exists!",
                                       "Only one entity for a primary key is allowed.");
        _index.emplace(key, entity);
        const auto* safe = dynamic_cast<const SafeAERC*>(&entity->aerc());
        if (safe == nullptr || !safe->Contains(this)) entity->Retain(this);
    }

    // Only the entity that the key maps to leaves the index: an entity that was refused for a taken
    // key must neither unindex the holder nor release a hold it never had.
    void removeEntity(const TKey& key, TEntity* entity) override {
        auto it = _index.find(key);
        if (it == _index.end() || it->second != entity) return;
        _index.erase(it);
        if (this->IsRetainedByThis(entity)) entity->Release(this);
    }

    void clear() override {
        for (auto& [key, entity] : _index)
            if (this->IsRetainedByThis(entity)) entity->Release(this);
        _index.clear();
    }

private:
    std::unordered_map<TKey, TEntity*> _index;
};

}  // namespace bix
