#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "ecs/Object.h"

namespace bix {

class Entity;

// Identifies the matcher class of one entity type: matchers of different entity types are never
// equal, and the seed starts every hash of that class.
struct MatcherClass {
    const char* name;
    std::int32_t seed;
};

std::int32_t MatcherSeed(const char* typeName) noexcept;

template <class TEntity>
const MatcherClass& MatcherClassOf() {
    static const MatcherClass cls{typeid(TEntity).name(), MatcherSeed(typeid(TEntity).name())};
    return cls;
}

using ComponentNames = std::shared_ptr<const std::vector<std::string>>;

// Which component indices an entity must have all of, at least one of, and none of. Each array is
// sorted and free of duplicates, or unset. Immutable after construction except for the names used
// by the text form; hash and text are computed once.
class MatcherBase : public Object {
public:
    using Indices = std::optional<std::vector<int>>;

    MatcherBase(const MatcherClass& cls, Indices allOf, Indices anyOf, Indices noneOf);
    enum class Kind { AllOf, AnyOf };
    // A matcher with only an all-of or only an any-of array.
    MatcherBase(const MatcherClass& cls, Kind kind, std::vector<int> indices);

    // Names used by the text form, or none.
    ComponentNames componentNames;

    // The sorted union of the three arrays.
    const std::vector<int>& indices() const;
    const Indices& allOfIndices() const noexcept { return _allOfIndices; }
    const Indices& anyOfIndices() const noexcept { return _anyOfIndices; }
    const Indices& noneOfIndices() const noexcept { return _noneOfIndices; }
    const MatcherClass& matcherClass() const noexcept { return *_class; }

    bool Matches(const Entity& entity) const noexcept;
    bool Equals(const MatcherBase& other) const noexcept;
    std::int32_t GetHashCode() const noexcept;
    std::string ToString() const override;
    bool operator==(const MatcherBase& other) const noexcept { return Equals(other); }

    // Sorted, de-duplicated copy of the given indices.
    static std::vector<int> DistinctIndices(std::span<const int> indices);
    // The one index of each matcher, sorted and de-duplicated; MatcherException when a matcher has
    // more or fewer than one index.
    static std::vector<int> SingleIndices(std::span<const MatcherBase* const> matchers);
    // The names of the first matcher of that class that has them.
    static ComponentNames NamesOf(const MatcherClass& cls, std::span<const MatcherBase* const> matchers);

private:
    const MatcherClass* _class;
    Indices _allOfIndices;
    Indices _anyOfIndices;
    Indices _noneOfIndices;
    mutable std::optional<std::vector<int>> _indices;
    mutable std::optional<std::string> _toStringCache;
    mutable std::int32_t _hash = 0;
    mutable bool _isHashCached = false;
};

struct MatcherHash {
    std::size_t operator()(const MatcherBase& m) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(m.GetHashCode()));
    }
};

// The matcher of one context's entity type, with its class-level constructors.
template <class TEntity>
class Matcher final : public MatcherBase {
public:
    Matcher(Indices allOf, Indices anyOf, Indices noneOf)
        : MatcherBase(MatcherClassOf<TEntity>(), std::move(allOf), std::move(anyOf), std::move(noneOf)) {}

    static Matcher AllOf(std::span<const int> indices) { return Matcher(Kind::AllOf, DistinctIndices(indices)); }
    static Matcher AllOf(std::initializer_list<int> indices) {
        return AllOf(std::span<const int>(indices.begin(), indices.size()));
    }
    static Matcher AnyOf(std::span<const int> indices) { return Matcher(Kind::AnyOf, DistinctIndices(indices)); }
    static Matcher AnyOf(std::initializer_list<int> indices) {
        return AnyOf(std::span<const int>(indices.begin(), indices.size()));
    }

    static Matcher AllOf(std::span<const MatcherBase* const> matchers) {
        Matcher m(Kind::AllOf, SingleIndices(matchers));
        m.componentNames = NamesOf(MatcherClassOf<TEntity>(), matchers);
        return m;
    }
    static Matcher AllOf(std::initializer_list<const MatcherBase*> matchers) {
        return AllOf(std::span<const MatcherBase* const>(matchers.begin(), matchers.size()));
    }
    static Matcher AnyOf(std::span<const MatcherBase* const> matchers) {
        Matcher m(Kind::AnyOf, SingleIndices(matchers));
        m.componentNames = NamesOf(MatcherClassOf<TEntity>(), matchers);
        return m;
    }
    static Matcher AnyOf(std::initializer_list<const MatcherBase*> matchers) {
        return AnyOf(std::span<const MatcherBase* const>(matchers.begin(), matchers.size()));
    }

private:
    Matcher(Kind kind, std::vector<int> indices) : MatcherBase(MatcherClassOf<TEntity>(), kind, std::move(indices)) {}
};

}  // namespace bix
