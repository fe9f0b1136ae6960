/*
 * Turns up to three index sets into a matcher, tests entities against it and gives it the equality
 * and hash needed of a hash key. Both constructors pass each given set through DistinctIndices,
 * because equality compares the stored vectors element by element and needs one order per set. The
 * union, the hash and the text are computed on first request and kept in mutable members without a
 * lock, so even const calls can write.
 */
#include "ecs/Matcher.h"

#include <algorithm>

#include "ecs/Entity.h"
#include "ecs/MorvelException.h"

namespace bix {

// FNV-1a over the bytes of the name. The cast to unsigned char stops bytes above 127 from being
// sign-extended, so the seed does not depend on whether char is signed.
std::int32_t MatcherSeed(const char* typeName) noexcept {
    std::uint32_t h = 2166136261u;
    for (const char* c = typeName; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 16777619u;
    return static_cast<std::int32_t>(h);
}

MatcherBase::MatcherBase(const MatcherClass& cls, Indices allOf, Indices anyOf, Indices noneOf)
    : _class(&cls),
      _allOfIndices(allOf ? Indices(DistinctIndices(*allOf)) : std::nullopt),
      _anyOfIndices(anyOf ? Indices(DistinctIndices(*anyOf)) : std::nullopt),
      _noneOfIndices(noneOf ? Indices(DistinctIndices(*noneOf)) : std::nullopt) {}

MatcherBase::MatcherBase(const MatcherClass& cls, Kind kind, std::vector<int> indices) : _class(&cls) {
    (kind == Kind::AllOf ? _allOfIndices : _anyOfIndices) = DistinctIndices(indices);
}

std::vector<int> MatcherBase::DistinctIndices(std::span<const int> indices) {
    std::vector<int> out(indices.begin(), indices.end());
    std::sort(out.begin(), out.end());
    // unique drops only neighbouring duplicates, so the sort has to come first: {3, 1, 3} becomes
    // {1, 3, 3} and then {1, 3}.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<int> MatcherBase::SingleIndices(std::span<const MatcherBase* const> matchers) {
    std::vector<int> out;
    out.reserve(matchers.size());
    for (const MatcherBase* m : matchers) {
        const auto& idx = m->indices();
        // The count is that of the union of all parts, and the part an index came from is lost: a
        // none-of {4} contributes 4 just as an all-of {4} does.
        if (idx.size() != 1) throw MatcherException(static_cast<int>(idx.size()));
        out.push_back(idx[0]);
    }
    return DistinctIndices(out);
}

ComponentNames MatcherBase::NamesOf(const MatcherClass& cls, std::span<const MatcherBase* const> matchers) {
    for (const MatcherBase* m : matchers)
        if (&m->matcherClass() == &cls && m->componentNames) return m->componentNames;
    return nullptr;
}

const std::vector<int>& MatcherBase::indices() const {
    if (!_indices) {
        std::vector<int> all;
        for (const Indices* part : {&_allOfIndices, &_anyOfIndices, &_noneOfIndices})
            if (*part) all.insert(all.end(), (*part)->begin(), (*part)->end());
        _indices = DistinctIndices(all);
    }
    return *_indices;
}

bool MatcherBase::Matches(const Entity& entity) const noexcept {
    return (!_allOfIndices || entity.HasComponents(*_allOfIndices)) &&
           (!_anyOfIndices || entity.HasAnyComponent(*_anyOfIndices)) &&
           (!_noneOfIndices || !entity.HasAnyComponent(*_noneOfIndices));
}

bool MatcherBase::Equals(const MatcherBase& other) const noexcept {
    // The cached hashes reject most unequal matchers before any vector is compared. An unset part
    // differs from an empty one here, although both hash alike.
    return &other == this ||
           (other._class == _class && other.GetHashCode() == GetHashCode() && other._allOfIndices == _allOfIndices &&
            other._anyOfIndices == _anyOfIndices && other._noneOfIndices == _noneOfIndices);
}

namespace {
void Fold(std::uint32_t& hash, const MatcherBase::Indices& indices, std::uint32_t a, std::uint32_t b) {
    if (!indices) return;
    // XOR makes the order irrelevant but would cancel a repeated index, hence the need for
    // distinct input. All-of {1, 2} folds in 3 ^ 6 = 5, then 2 * 53 = 106, so the seed is XORed
    // with 111.
    for (int e : *indices) hash ^= static_cast<std::uint32_t>(e) * a;
    hash ^= static_cast<std::uint32_t>(indices->size()) * b;
}
}  // namespace

std::int32_t MatcherBase::GetHashCode() const noexcept {
    if (!_isHashCached) {
        auto hash = static_cast<std::uint32_t>(_class->seed);
        Fold(hash, _allOfIndices, 3, 53);
        Fold(hash, _anyOfIndices, 307, 367);
        Fold(hash, _noneOfIndices, 647, 683);
        _hash = static_cast<std::int32_t>(hash);
        _isHashCached = true;
    }
    return _hash;
}

std::string MatcherBase::ToString() const {
    // componentNames is read only while the text is first built; names assigned after that no
    // longer show.
    if (!_toStringCache) {
        std::string text;
        auto list = [&](const std::vector<int>& indices) {
            text += '(';
            for (std::size_t i = 0; i < indices.size(); ++i) {
                if (i > 0) text += ", ";
                const int index = indices[i];
                // As unsigned, a negative index becomes huge, so one comparison sends negative and
                // too large indices to the numeric form.
                if (componentNames && static_cast<unsigned>(index) < componentNames->size())
                    text += (*componentNames)[static_cast<unsigned>(index)];
                else
                    text += std::to_string(index);
            }
            text += ')';
        };
        if (_allOfIndices) {
            text += "AllOf";
            list(*_allOfIndices);
        }
        if (_anyOfIndices) {
            if (_allOfIndices) text += '.';
            text += "AnyOf";
            list(*_anyOfIndices);
        }
        if (_noneOfIndices) {
            text += ".NoneOf";
            list(*_noneOfIndices);
        }
        _toStringCache = std::move(text);
    }
    return *_toStringCache;
}

}  // namespace bix
