/*
 * Provides searches, folds, random picks, shuffles and in-place edits on vectors, with a few
 * helpers that take any indexable sequence. The bounds checks, weighted pick, shuffle and text
 * join are shared through collection_detail; the public templates add the rules for misses and for
 * absent or empty lists. Found and picked elements are returned as copies. Random choices draw
 * from ExtensionRandom::Range, and the indexing relies on its result staying below the upper
 * argument. Selectors and predicates may be called more than once per element, so they need to
 * give stable answers.
 */
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "framework/extensions/RandomSource.h"
#include "framework/extensions/TextForm.h"

namespace bix {

namespace collection_detail {

// Throws the collection's index error for an index outside [0, size] (size itself allowed as a start).
inline void checkStart(int index, std::size_t size) {
    if (index < 0 || static_cast<std::size_t>(index) > size) throw std::out_of_range("Index was out of range.");
}
inline void checkIndex(int index, std::size_t size) {
    if (index < 0 || static_cast<std::size_t>(index) >= size) throw std::out_of_range("Index was out of range.");
}

// Anything with a size and an indexer: lists, arrays, spans.
template <typename C>
concept Indexable = requires(const C& c) {
    c.size();
    c[0];
};

// Stripping const and reference makes results independent values: a span of const int yields int.
template <typename C>
using Element = std::remove_cvref_t<decltype(std::declval<C&>()[0])>;

template <typename C>
int count(const C& c) {
    return static_cast<int>(c.size());
}

// Weighted pick: r = Range(0, total); the first element whose weight exceeds what is left of r.
template <typename C, typename W>
int indexByWeight(const C& sequence, W weightOf, int total) {
    // With weights 2, 3 and 5 the total is 10. A draw of 4 is not below 2, leaves 2, and that is
    // below 3, so index 1 is returned. Each index thus owns as many draws as its weight, and a
    // weight of 0 owns none. Weights must not be negative, and total must be their sum.
    int r = ExtensionRandom::Range(0, total);
    for (int i = 0; i < count(sequence); ++i) {
        if (r < weightOf(sequence[static_cast<std::size_t>(i)])) return i;
        r -= weightOf(sequence[static_cast<std::size_t>(i)]);
    }
    // An empty sequence ends here, so callers have to handle -1 before indexing.
    return -1;
}
template <typename C, typename W>
int sumOfWeights(const C& sequence, W weightOf) {
    // Unsigned addition wraps on overflow, where signed addition would be undefined.
    unsigned total = 0;
    for (const auto& e : sequence) total += static_cast<unsigned>(weightOf(e));
    return static_cast<int>(total);
}

// Exactly swapcount random exchanges of elements in [lo, hi).
template <typename C>
void swapShuffle(C& c, int swapcount, int lo, int hi) {
    // Both draws may land on the same index; such a turn still counts and changes nothing.
    for (int n = 0; n < swapcount; ++n) {
        const int i = ExtensionRandom::Range(lo, hi);
        const int j = ExtensionRandom::Range(lo, hi);
        // Randomize accepts a start equal to the size, which leaves an empty range, so drawn
        // indexes are checked before use.
        checkIndex(i, c.size());
        checkIndex(j, c.size());
        std::swap(c[static_cast<std::size_t>(i)], c[static_cast<std::size_t>(j)]);
    }
}

template <typename C>
std::string joined(const C& c, std::string_view separator) {
    // Only the empty form has brackets: elements 1 and 2 with separator ", " give 1, 2.
    if (c.size() == 0) return "[]";
    std::string out;
    bool first = true;
    for (const auto& e : c) {
        if (!first) out += separator;
        out += ToText(e);
        first = false;
    }
    return out;
}

}  // namespace collection_detail

// Helpers on growable lists (std::vector). Pointer overloads accept an absent list where that is allowed.
namespace ListExtension {

using collection_detail::checkIndex;
using collection_detail::checkStart;

// A start equal to the size is accepted and searches nothing. A miss returns T{}, which cannot be
// told from a stored element of that value; TryGetValue reports the difference.
template <typename T, typename M>
T Find(const std::vector<T>& list, M match, int index = 0) {
    checkStart(index, list.size());
    for (std::size_t i = static_cast<std::size_t>(index); i < list.size(); ++i) {
        if (match(list[i])) return list[i];
    }
    return T{};
}

template <typename T, typename M>
T FindOr(const std::vector<T>& list, M match, const T& defaultValue) {
    for (const T& e : list) {
        if (match(e)) return e;
    }
    return defaultValue;
}

// Unlike in Find, a miss is an error here, and so is an empty list.
template <typename T, typename M>
T First(const std::vector<T>& list, M match) {
    for (const T& e : list) {
        if (match(e)) return e;
    }
    throw std::runtime_error("No element!");
}

template <typename T, typename P>
bool TryGetValue(const std::vector<T>& list, P predicate, T& value) {
    // Reset first, so that value does not keep the caller's old content on a miss.
    value = T{};
    for (const T& e : list) {
        if (predicate(e)) {
            value = e;
            return true;
        }
    }
    return false;
}

template <typename T>
T LastOrDefault(const std::vector<T>& list) {
    return list.empty() ? T{} : list.back();
}

template <typename T>
T LastOr(const std::vector<T>& list, const T& def) {
    return list.empty() ? def : list.back();
}

template <typename T, typename P>
T LastOrDefault(const std::vector<T>& list, P predicate) {
    // The test reads i before decrementing it, so the body sees size - 1 down to 0 and an empty
    // list does not enter. An ordinary i >= 0 test would always hold, because i is unsigned.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (predicate(list[i])) return list[i];
    }
    return T{};
}

template <typename T, typename M>
T LastExcept(const std::vector<T>& list, M match) {
    for (std::size_t i = list.size(); i-- > 0;) {
        if (!match(list[i])) return list[i];
    }
    return T{};
}

// With the default returnIfNotFound, a miss gives 0, the same as a match at the first element;
// pass -1 to tell them apart.
template <typename T, typename M>
int FindIndexOr(const std::vector<T>& list, M match, int returnIfNotFound = 0) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (match(list[i])) return static_cast<int>(i);
    }
    return returnIfNotFound;
}

// match(invoker, element): the caller's state goes in as invoker, so no capturing closure is needed.
template <typename T, typename M, typename W>
int FindIndexNonAlloc(const std::vector<T>& list, M match, const W& invoker) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (match(invoker, list[i])) return static_cast<int>(i);
    }
    return -1;
}

template <typename T, typename M, typename W>
bool ExistsNonAlloc(const std::vector<T>& list, M match, const W& invoker) {
    return FindIndexNonAlloc(list, match, invoker) != -1;
}

template <typename T, typename M>
bool Contains(const std::vector<T>& list, M match, int index = 0) {
    checkStart(index, list.size());
    for (std::size_t i = static_cast<std::size_t>(index); i < list.size(); ++i) {
        if (match(list[i])) return true;
    }
    return false;
}

template <typename T, typename M>
bool Any(const std::vector<T>& list, M match) {
    return Contains(list, match);
}

// True for an empty list, since no element fails.
template <typename T, typename M>
bool All(const std::vector<T>& list, M match) {
    for (const T& e : list) {
        if (!match(e)) return false;
    }
    return true;
}

template <typename T, typename M>
int Count(const std::vector<T>& list, M match) {
    int n = 0;
    for (const T& e : list) n += match(e) ? 1 : 0;
    return n;
}

template <typename T, typename M>
std::vector<int> FindAllIndex(const std::vector<T>& list, M match) {
    std::vector<int> result;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (match(list[i])) result.push_back(static_cast<int>(i));
    }
    return result;
}

// The largest converted value; -1 of the converter's type for an absent or empty list.
template <typename T, typename F>
auto Max(const std::vector<T>* list, F converter)
    -> std::remove_cvref_t<decltype(converter(std::declval<const T&>()))> {
    using R = std::remove_cvref_t<decltype(converter(std::declval<const T&>()))>;
    // The -1 is an ordinary value of R, so a list whose largest converted value is -1 gives the
    // same answer.
    if (list == nullptr || list->empty()) return static_cast<R>(-1);
    // Starting from the first value instead of 0 lets a list of negative values give its true
    // maximum.
    R best = converter((*list)[0]);
    for (std::size_t i = 1; i < list->size(); ++i) {
        const R v = converter((*list)[i]);
        if (v > best) best = v;
    }
    return best;
}
template <typename T, typename F>
auto Max(const std::vector<T>& list, F converter) {
    return Max(&list, converter);
}

// The element with the largest converted value, first among equals; the default when absent or empty.
template <typename T, typename F>
T MaxValue(const std::vector<T>* list, F converter) {
    if (list == nullptr || list->empty()) return T{};
    // A single element wins without a comparison, so the converter is not called for it.
    if (list->size() == 1) return (*list)[0];
    std::size_t best = 0;
    auto bestValue = converter((*list)[0]);
    for (std::size_t i = 1; i < list->size(); ++i) {
        const auto v = converter((*list)[i]);
        // The strict comparison keeps the earlier element on a tie: values 4, 7, 7 return the
        // second element.
        if (v > bestValue) {
            bestValue = v;
            best = i;
        }
    }
    return (*list)[best];
}
template <typename T, typename F>
T MaxValue(const std::vector<T>& list, F converter) {
    return MaxValue(&list, converter);
}

inline int Sum(const std::vector<int>& list) {
    // Added as unsigned so that overflow wraps: 2147483647 + 1 becomes -2147483648.
    unsigned total = 0;
    for (int v : list) total += static_cast<unsigned>(v);
    return static_cast<int>(total);
}

// The sum of the converted values, accumulated in the converter's type from its zero (durations included).
template <typename T, typename F>
auto Sum(const std::vector<T>& list, F converter) {
    using R = std::remove_cvref_t<decltype(converter(std::declval<const T&>()))>;
    R total{};
    for (const T& e : list) total += converter(e);
    return total;
}

template <typename T, typename F>
float Average(const std::vector<T>* list, F converter) {
    // Stands for no data, though real values can average to -1 as well.
    if (list == nullptr || list->empty()) return -1.0f;
    if (list->size() == 1) return static_cast<float>(converter((*list)[0]));
    float total = 0.0f;
    // Each value becomes a float before it is added, so integers keep their fraction: 1 and 2
    // average to 1.5.
    for (const T& e : *list) total += static_cast<float>(converter(e));
    return total / static_cast<float>(list->size());
}
template <typename T, typename F>
float Average(const std::vector<T>& list, F converter) {
    return Average(&list, converter);
}

template <typename T>
int RandomIndex(const std::vector<T>* list, int startIndex = 0) {
    if (list == nullptr || list->empty()) return -1;
    // startIndex is passed on unchecked; it has to lie in 0 to size - 1 for the result to be a
    // usable index.
    return ExtensionRandom::Range(startIndex, static_cast<int>(list->size()));
}
template <typename T>
int RandomIndex(const std::vector<T>& list, int startIndex = 0) {
    return RandomIndex(&list, startIndex);
}

// A uniform element of any indexable sequence; the default for an absent or empty one.
template <collection_detail::Indexable C>
auto Random(const C* list) -> collection_detail::Element<C> {
    using T = collection_detail::Element<C>;
    if (list == nullptr || list->size() == 0) return T{};
    return (*list)[static_cast<std::size_t>(ExtensionRandom::Range(0, static_cast<int>(list->size())))];
}
// A pointer has no size(), so the concept keeps it out of this overload, and Random(&list) reaches
// the pointer form instead of calling itself.
template <collection_detail::Indexable C>
auto Random(const C& list) -> collection_detail::Element<C> {
    return Random(&list);
}

inline int RandomIndexByWeight(const std::vector<int>& sequence) {
    return collection_detail::indexByWeight(
        sequence, [](int w) { return w; }, collection_detail::sumOfWeights(sequence, [](int w) { return w; }));
}

template <typename T, typename W>
int RandomIndexByWeight(const std::vector<T>& sequence, W weightSelector) {
    return collection_detail::indexByWeight(sequence, weightSelector,
                                            collection_detail::sumOfWeights(sequence, weightSelector));
}

template <typename T, typename W>
T RandomElementByWeight(const std::vector<T>& sequence, W weightSelector) {
    // The selector runs over the list once for the sum and again for the pick. An index of -1, as
    // for an empty list, becomes T{}.
    const int i = RandomIndexByWeight(sequence, weightSelector);
    return i < 0 ? T{} : sequence[static_cast<std::size_t>(i)];
}

// A uniform pick among the elements of the highest priority; the default for an empty list.
template <typename T, typename P>
T RandomByMaxPriority(const std::vector<T>& sequence, P prioritySelector) {
    // Both passes cast the priority to int, so they compare alike: 5.2 and 5.9 both count as 5.
    // Priorities 1, 5, 5, 2 leave the two middle elements as candidates. For an empty list best is
    // -1, no candidate is collected and Random returns the default.
    const int best = Max(sequence, [&](const T& e) { return static_cast<int>(prioritySelector(e)); });
    std::vector<T> candidates;
    for (const T& e : sequence) {
        if (static_cast<int>(prioritySelector(e)) == best) candidates.push_back(e);
    }
    return Random(candidates);
}

// Draws until an element does not match. Throws std::invalid_argument when every element matches (or the
// list is empty), where the draws could never end.
template <typename T, typename P>
T RandomExcept(const std::vector<T>& list, P predicate) {
    // One element that fails the predicate is enough for the draws below to end. If 1 element in 4
    // does, an even draw takes 4 tries on average.
    bool any = false;
    for (const T& e : list) {
        if (!predicate(e)) {
            any = true;
            break;
        }
    }
    if (!any) throw std::invalid_argument("RandomExcept: every element matches the predicate");
    while (true) {
        const T& e = list[static_cast<std::size_t>(ExtensionRandom::Range(0, static_cast<int>(list.size())))];
        if (!predicate(e)) return e;
    }
}

template <typename T>
void Swap(std::vector<T>& list, int first, int second) {
    // Both indexes are checked before anything moves, so a throw leaves the list as it was.
    checkIndex(first, list.size());
    checkIndex(second, list.size());
    std::swap(list[static_cast<std::size_t>(first)], list[static_cast<std::size_t>(second)]);
}

// swapcount random exchanges among [startIndex, count); a swapcount of 0 or less exchanges as many pairs as
// the list has elements, as the array form does.
template <typename T>
void Randomize(std::vector<T>& list, int swapcount = 0, int startIndex = 0) {
    const int count = static_cast<int>(list.size());
    // An empty list returns before the start check, so no startIndex throws for it.
    if (count == 0) return;
    checkStart(startIndex, list.size());
    // Five elements with swapcount 0 and startIndex 2 get 5 exchanges among indexes 2 to 4;
    // elements before startIndex stay in place.
    collection_detail::swapShuffle(list, swapcount <= 0 ? count : swapcount, startIndex, count);
}

template <typename T>
void RemoveLast(std::vector<T>& list, int removeCount = 1) {
    if (removeCount <= 0) return;
    // Tested first, because end() - removeCount must not reach before the beginning. Removing 3 or
    // 5 of 3 elements clears the list.
    if (static_cast<std::size_t>(removeCount) >= list.size()) {
        list.clear();
    } else {
        list.erase(list.end() - removeCount, list.end());
    }
}

// Returns false and leaves the list unchanged when an equal element is present. The search is
// linear, so filling a list this way costs quadratic time.
template <typename T>
bool TryAdd(std::vector<T>& list, const T& item) {
    for (const T& e : list) {
        if (e == item) return false;
    }
    list.push_back(item);
    return true;
}

// Here match alone decides what counts as a duplicate. It is not given item, so it has to carry
// whatever it compares with.
template <typename T, typename M>
bool TryAdd(std::vector<T>& list, const T& item, M match) {
    for (const T& e : list) {
        if (match(e)) return false;
    }
    list.push_back(item);
    return true;
}

template <typename T, typename P, typename A>
void InvokeAll(std::vector<T>& list, P predicate, A action) {
    // Indexing and reading size() afresh each turn let action append to the list, and appended
    // elements are visited too. After appending, action must not use its element reference, since
    // the vector may have moved its storage.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (predicate(list[i])) action(list[i]);
    }
}

template <typename T, typename P, typename A>
void InvokeAndRemoveAll(std::vector<T>& list, P predicate, A action) {
    // All actions run before any removal, and the predicate is asked again afterwards. An element
    // whose action turns the predicate false therefore stays, and one that an action makes match
    // later is removed without having been acted on.
    InvokeAll(list, predicate, action);
    std::erase_if(list, [&](const T& e) { return predicate(e); });
}

// Stable insertion sort of keys by comparer (negative, zero or positive), carrying values along.
template <typename K, typename V, typename Cmp>
void Sort(std::vector<K>& keys, std::vector<V>& values, Cmp comparer) {
    const std::size_t n = keys.size();
    // Checked before the first move, so this throw leaves both vectors intact. Surplus values past
    // the last key are not touched.
    if (values.size() < n) throw std::out_of_range("Sort: values is shorter than keys");
    for (std::size_t i = 1; i < n; ++i) {
        K k = std::move(keys[i]);
        V v = std::move(values[i]);
        std::size_t j = i;
        // Shifts larger keys right until the gap reaches k's place; stopping at an equal key is
        // what keeps the sort stable. Keys 3, 1, 2 with values a, b, c become 1, 3, 2 with b, a,
        // c, then 1, 2, 3 with b, c, a.
        while (j > 0 && comparer(keys[j - 1], k) > 0) {
            keys[j] = std::move(keys[j - 1]);
            values[j] = std::move(values[j - 1]);
            --j;
        }
        keys[j] = std::move(k);
        values[j] = std::move(v);
    }
}

template <typename T>
std::vector<T> ToArray(const std::vector<T>& list) {
    return list;
}

template <typename T, typename F>
auto ToDictionary(const std::vector<T>& list, F keyConverter) {
    using K = std::remove_cvref_t<decltype(keyConverter(std::declval<const T&>()))>;
    std::unordered_map<K, T> result;
    for (const T& e : list) {
        // emplace keeps the existing entry and reports false for a repeated key, which becomes an
        // error here instead of a silently dropped element.
        if (!result.emplace(keyConverter(e), e).second) {
            throw std::invalid_argument("An item with the same key has already been added.");
        }
    }
    return result;
}

template <typename T, typename F>
auto Select(const std::vector<T>& list, F converter) {
    using R = std::remove_cvref_t<decltype(converter(std::declval<const T&>()))>;
    std::vector<R> result;
    result.reserve(list.size());
    for (const T& e : list) result.push_back(converter(e));
    return result;
}

template <typename T, typename F>
auto SelectDistinct(const std::vector<T>& list, F converter) {
    using R = std::remove_cvref_t<decltype(converter(std::declval<const T&>()))>;
    std::vector<R> result;
    for (const T& e : list) {
        R v = converter(e);
        bool seen = false;
        // A linear search needs only == on R, with no hash or ordering, at a cost of elements
        // times distinct values. Converted values 3, 1, 3 give 3, 1.
        for (const R& r : result) {
            if (r == v) {
                seen = true;
                break;
            }
        }
        if (!seen) result.push_back(std::move(v));
    }
    return result;
}

// The converted values that are not null (converter returns a pointer or another nullable), in order,
// into buffer (cleared first) or into a new list.
template <typename T, typename F,
          typename R = std::remove_cvref_t<decltype(std::declval<F>()(std::declval<const T&>()))>>
std::vector<R>& SelectNotNull(const std::vector<T>& list, F converter, std::vector<R>& buffer) {
    // Clearing a vector keeps its capacity, so a buffer reused across calls stops allocating once
    // it is large enough. It must not be the same vector as list, which is read after this.
    buffer.clear();
    for (const T& e : list) {
        R v = converter(e);
        if (v != nullptr) buffer.push_back(std::move(v));
    }
    return buffer;
}
template <typename T, typename F>
auto SelectNotNull(const std::vector<T>& list, F converter) {
    std::vector<std::remove_cvref_t<decltype(converter(std::declval<const T&>()))>> buffer;
    SelectNotNull(list, converter, buffer);
    return buffer;
}

template <typename T>
std::vector<T> WithoutLast(const std::vector<T>& list, int skipCount = 1) {
    if (skipCount <= 0) return list;
    // Keeps the end iterator below in range. Skipping 2 of 5 elements keeps the first 3; skipping
    // 5 or more gives an empty list.
    if (static_cast<std::size_t>(skipCount) >= list.size()) return {};
    return std::vector<T>(list.begin(), list.end() - skipCount);
}

template <typename T>
std::string ToStringFull(const std::vector<T>* list, std::string_view separator = ", ") {
    // An absent list reads null, while an empty one reads [].
    return list == nullptr ? "null" : collection_detail::joined(*list, separator);
}
template <typename T>
std::string ToStringFull(const std::vector<T>& list, std::string_view separator = ", ") {
    return ToStringFull(&list, separator);
}

}  // namespace ListExtension

// Find on any indexable sequence.
namespace IListExtensions {
template <collection_detail::Indexable C, typename M>
auto Find(const C& list, M match, int index = 0) -> collection_detail::Element<C> {
    // A start equal to the size passes, so an empty sequence searched from 0 gives the default
    // instead of throwing.
    collection_detail::checkStart(index, list.size());
    for (std::size_t i = static_cast<std::size_t>(index); i < list.size(); ++i) {
        if (match(list[i])) return list[i];
    }
    return collection_detail::Element<C>{};
}
}  // namespace IListExtensions

// Values of an enumeration for RandomEnum: specialise with `static constexpr std::array values{...}`.
template <typename T>
struct EnumValues;

namespace EnumExtension {
// EnumValues has no general definition, so an enumeration without a specialisation fails to
// compile here. Its values array must not be empty, because the drawn index is used without a
// check.
template <typename T>
T RandomEnum() {
    const auto& values = EnumValues<T>::values;
    return values[static_cast<std::size_t>(ExtensionRandom::Range(0, static_cast<int>(values.size())))];
}
}  // namespace EnumExtension

}  // namespace bix
