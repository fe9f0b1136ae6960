/*
 * Compiles a group's matcher to bit masks and makes its members readable as arrays. CompileFor
 * turns the matcher's indices into words of bits through MasksOf. Readers take the members from
 * the entity set, either copied into a caller's buffer or through cached results that stay in use
 * until marked stale.
 */
#include "ecs/Group.h"

#include <algorithm>

#include "ecs/Entity.h"
#include "ecs/MorvelException.h"

namespace bix {

std::shared_ptr<const std::vector<Entity*>> RebuildEntityArray(std::shared_ptr<std::vector<Entity*>>& cache,
                                                               const EntitySet& members) {
    // An array somebody else still holds is left as it is and replaced; otherwise clearing it
    // keeps its capacity for the refill.
    if (!cache || cache.use_count() > 1) cache = std::make_shared<std::vector<Entity*>>();
    cache->clear();
    members.AppendTo(*cache);
    return cache;
}

GroupBase::GroupBase(const MatcherBase& matcher) : _matcher(matcher) {}
GroupBase::~GroupBase() = default;

std::vector<GroupBase::MaskWord> GroupBase::MasksOf(const std::vector<int>& indices, int totalNonFlagComponents) {
    std::vector<MaskWord> words;
    for (int index : indices) {
        const bool flag = index >= totalNonFlagComponents;
        const int bit = flag ? index - totalNonFlagComponents : index;
        // Flag words count up from 0 and the others down from -1, so the sign tells them apart.
        // With 40 non-flag components and buckets larger than 2, index 42 gives offset 0 and index
        // 2 gives offset -1, both with mask 4.
        const int offset = flag ? bit / Entity::FLAG_BUCKET_SIZE : -1 - bit / Entity::FLAG_BUCKET_SIZE;
        const std::uint32_t mask = std::uint32_t{1} << (bit % Entity::FLAG_BUCKET_SIZE);
        auto it = std::find_if(words.begin(), words.end(), [&](const MaskWord& w) { return w.offset == offset; });
        if (it == words.end())
            words.push_back(MaskWord{offset, mask});
        else
            it->bits |= mask;
    }
    return words;
}

void GroupBase::CompileFor(int totalNonFlagComponents) {
    const std::vector<int> none;
    // _masks holds the all-of words, then any-of, then none-of; the two counts mark the
    // boundaries.
    _masks = MasksOf(_matcher.allOfIndices().value_or(none), totalNonFlagComponents);
    _allOfCount = _masks.size();
    _hasAnyOf = _matcher.anyOfIndices().has_value();
    const std::vector<MaskWord> anyOf = MasksOf(_matcher.anyOfIndices().value_or(none), totalNonFlagComponents);
    _anyOfCount = anyOf.size();
    _masks.insert(_masks.end(), anyOf.begin(), anyOf.end());
    const std::vector<MaskWord> noneOf = MasksOf(_matcher.noneOfIndices().value_or(none), totalNonFlagComponents);
    _masks.insert(_masks.end(), noneOf.begin(), noneOf.end());
    _compiled = true;
    // Only a non-empty all-of set is simple: an entity without components is never offered to the
    // groups, so a matcher that accepts one would have members that do not follow its matches.
    _simple = !_hasAnyOf && noneOf.empty() && _allOfCount >= 1 && _allOfCount <= 2;
    if (_simple) {
        _offset0 = _masks[0].offset;
        _bits0 = _masks[0].bits;
        // With one word, the second repeats its offset with zero bits, which demand nothing.
        _offset1 = _allOfCount == 2 ? _masks[1].offset : _offset0;
        _bits1 = _allOfCount == 2 ? _masks[1].bits : 0;
    }
}

EntityArray<Entity> GroupBase::GetEntities() {
    if (!_entitiesCacheValid) {
        RebuildEntityArray(_entitiesCache, _entities);
        _entitiesCacheValid = true;
    }
    return EntityArray<Entity>(_entitiesCache);
}

std::vector<Entity*>& GroupBase::GetEntities(std::vector<Entity*>& buffer) const {
    buffer.clear();
    _entities.AppendTo(buffer);
    return buffer;
}

void GroupBase::Reserve(std::uint32_t keyLimit, std::uint32_t members) {
    _entities.Reserve(keyLimit, members);
    // Made now so that the first rebuild can fill reserved storage.
    if (!_entitiesCache) _entitiesCache = std::make_shared<std::vector<Entity*>>();
    _entitiesCache->reserve(members);
}

// A cached entity is returned without checking the count, so a membership change must reset the
// cache.
Entity* GroupBase::GetSingleEntity() {
    if (_singleEntityCache) return _singleEntityCache;
    const int c = _entities.count();
    if (c == 0) return nullptr;
    if (c > 1) throw GroupSingleEntityException(*this);
    _singleEntityCache = _entities.First();
    return _singleEntityCache;
}

std::string GroupBase::ToString() const {
    if (!_toStringCache) _toStringCache = "Group(" + _matcher.ToString() + ")";
    return *_toStringCache;
}

}  // namespace bix
