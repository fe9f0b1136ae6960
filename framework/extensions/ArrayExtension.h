/*
 * Searches, sums, picks, shuffles and copies elements through nothing more than indexing and
 * size(), so one template serves several containers. Searches that miss report a
 * default-constructed element, -1 or false, while index arguments go through checkStart or
 * checkIndex before they are cast to an unsigned type. Where a function comes as a pair, the
 * reference overload passes the array's address to the pointer overload, which holds the logic and
 * the null test. Random picks and shuffles rest on the collection_detail helpers and
 * ExtensionRandom. Results that are elements or lists are copies, whereas Swap, Randomize,
 * RemoveAll, ForEach and Copy work on the caller's storage.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/extensions/ListExtension.h"

// Helpers on fixed-length arrays: any indexable sequence with size() (std::vector, std::array, std::span).
// Pointer overloads accept an absent array where that is allowed.
namespace bix::ArrayExtension {

using collection_detail::checkIndex;
using collection_detail::checkStart;
using collection_detail::Element;
using collection_detail::Indexable;

template <Indexable A, typename P>
auto Find(const A& array, P predicate, int startIndex = 0) -> Element<A> {
    return IListExtensions::Find(array, predicate, startIndex);
}

// Same search as Find under another name; the result alone can't tell a miss from a match that
// equals the default element.
template <Indexable A, typename P>
auto FirstOrDefault(const A& array, P predicate, int startIndex = 0) -> Element<A> {
    return Find(array, predicate, startIndex);
}

template <Indexable A>
auto FirstOrDefault(const A* array) -> Element<A> {
    if (array == nullptr || array->size() == 0) return Element<A>{};
    return (*array)[0];
}
template <Indexable A>
auto FirstOrDefault(const A& array) -> Element<A> {
    return FirstOrDefault(&array);
}

// The element after the first match among the indices startIndex .. size - 2.
template <Indexable A, typename P>
auto FindNext(const A& array, P predicate, int startIndex = 0) -> Element<A> {
    checkStart(startIndex, array.size());
    // Testing i + 1 < size() rather than i < size() - 1 keeps an empty array from wrapping the
    // unsigned subtraction. Only the first match counts: in {1, 2, 3} a match on 2 gives 3, and a
    // match on 3 gives the default because the last element is never tested.
    for (std::size_t i = static_cast<std::size_t>(startIndex); i + 1 < array.size(); ++i) {
        if (predicate(array[i])) return array[i + 1];
    }
    return Element<A>{};
}

template <Indexable A>
auto LastOrDefault(const A& array) -> Element<A> {
    return array.size() == 0 ? Element<A>{} : array[array.size() - 1];
}

// Searches from the back, so among several matches the one with the highest index is returned.
template <Indexable A, typename P>
auto LastOrDefault(const A& array, P predicate) -> Element<A> {
    // The test compares i before lowering it, so the body sees size - 1 down to 0 and an empty
    // array never enters it.
    for (std::size_t i = array.size(); i-- > 0;) {
        if (predicate(array[i])) return array[i];
    }
    return Element<A>{};
}

// The result counts from the start of the array, not from index: in {5, 8, 5} a search for 5 from
// index 1 gives 2.
template <Indexable A, typename M>
int FindIndex(const A& array, M match, int index = 0) {
    checkStart(index, array.size());
    for (std::size_t i = static_cast<std::size_t>(index); i < array.size(); ++i) {
        if (match(array[i])) return static_cast<int>(i);
    }
    return -1;
}

template <Indexable A, typename T>
bool Contains(const A& array, const T& element) {
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (array[i] == element) return true;
    }
    return false;
}

// Stops at the first match through FindIndex; an empty array gives false.
template <Indexable A, typename M>
bool Any(const A& array, M match) {
    return FindIndex(array, match) != -1;
}

// Stops at the first element that fails; an empty array gives true.
template <Indexable A, typename P>
bool All(const A& array, P predicate) {
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (!predicate(array[i])) return false;
    }
    return true;
}

template <Indexable A, typename P>
int Count(const A& array, P predicate) {
    int n = 0;
    for (std::size_t i = 0; i < array.size(); ++i) n += predicate(array[i]) ? 1 : 0;
    return n;
}

// Copies the matches in array order; elements before index are neither tested nor returned.
template <Indexable A, typename M>
auto FindAll(const A& array, M match, int index = 0) -> std::vector<Element<A>> {
    checkStart(index, array.size());
    std::vector<Element<A>> result;
    for (std::size_t i = static_cast<std::size_t>(index); i < array.size(); ++i) {
        if (match(array[i])) result.push_back(array[i]);
    }
    return result;
}

// The largest selected value; -1 for an absent or empty array.
template <Indexable A, typename S>
auto Max(const A* array, S selector) {
    using R = std::remove_cvref_t<decltype(selector(std::declval<const Element<A>&>()))>;
    // The -1 is converted to the selector's own result type, so an unsigned type yields its
    // largest value. A selector that can itself return -1 makes an empty array indistinguishable
    // from a real maximum.
    if (array == nullptr || array->size() == 0) return static_cast<R>(-1);
    // Starting from the first element instead of a fixed floor makes negative values work: {-5,
    // -2} gives -2.
    R best = selector((*array)[0]);
    for (std::size_t i = 1; i < array->size(); ++i) {
        const R v = selector((*array)[i]);
        if (v > best) best = v;
    }
    return best;
}
template <Indexable A, typename S>
auto Max(const A& array, S selector) {
    return Max(&array, selector);
}
// The largest element of an array of numbers; -1 for an absent or empty array.
template <Indexable A>
auto Max(const A* array) {
    return Max(array, [](const Element<A>& v) { return v; });
}
template <Indexable A>
auto Max(const A& array) {
    return Max(&array);
}

// Values are compared as float, whatever the selector returns, so large integers that round to the
// same float count as equal. Ties keep the lowest index: {3, 7, 7} gives 1.
template <Indexable A, typename S>
int MaxIndex(const A* array, S selector) {
    if (array == nullptr || array->size() == 0) return -1;
    int best = 0;
    float bestValue = static_cast<float>(selector((*array)[0]));
    for (std::size_t i = 1; i < array->size(); ++i) {
        const float v = static_cast<float>(selector((*array)[i]));
        if (v > bestValue) {
            bestValue = v;
            best = static_cast<int>(i);
        }
    }
    return best;
}
template <Indexable A, typename S>
int MaxIndex(const A& array, S selector) {
    return MaxIndex(&array, selector);
}
template <Indexable A>
int MaxIndex(const A* array) {
    return MaxIndex(array, [](const Element<A>& v) { return v; });
}
template <Indexable A>
int MaxIndex(const A& array) {
    return MaxIndex(&array);
}

template <Indexable A, typename S>
auto MaxValue(const A* array, S selector) -> Element<A> {
    const int i = MaxIndex(array, selector);
    // A negative index means the array is absent or empty, so the pointer is dereferenced only
    // when an element exists.
    return i < 0 ? Element<A>{} : (*array)[static_cast<std::size_t>(i)];
}
template <Indexable A, typename S>
auto MaxValue(const A& array, S selector) -> Element<A> {
    return MaxValue(&array, selector);
}

template <Indexable A, typename F>
int Sum(const A& array, F converter) {
    // Adding in unsigned makes overflow wrap instead of being undefined: 2147483647 plus 1 comes
    // back as -2147483648.
    unsigned total = 0;
    for (std::size_t i = 0; i < array.size(); ++i) total += static_cast<unsigned>(converter(array[i]));
    return static_cast<int>(total);
}
template <Indexable A>
int Sum(const A& array) {
    // The lambda takes an int, so each element is converted before it is added; 1.9 and 1.9 sum to
    // 2.
    return Sum(array, [](int v) { return v; });
}

// -1 for an absent array; Range(0, size) otherwise, which is 0 for an empty one.
template <Indexable A>
int RandomIndex(const A* array) {
    if (array == nullptr) return -1;
    return ExtensionRandom::Range(0, static_cast<int>(array->size()));
}
template <Indexable A>
int RandomIndex(const A& array) {
    return RandomIndex(&array);
}

// The element at RandomIndex; an empty array is an index error.
template <Indexable A>
auto Random(const A& array) -> Element<A> {
    const int i = RandomIndex(array);
    // RandomIndex gives 0 for an empty array, which is no valid index, so the check has to come
    // before the access.
    checkIndex(i, array.size());
    return array[static_cast<std::size_t>(i)];
}

// The selector is handed to both the summing and the draw, so it should give the same weight for
// an element each time.
template <Indexable A, typename W>
int RandomIndexByWeight(const A& array, W weightSelector) {
    return collection_detail::indexByWeight(array, weightSelector,
                                            collection_detail::sumOfWeights(array, weightSelector));
}
template <Indexable A>
int RandomIndexByWeight(const A& array) {
    return RandomIndexByWeight(array, [](int w) { return w; });
}
// Draws against the caller's elementsSum instead of summing the weights.
template <Indexable A>
int RandomIndexByWeight(const A& array, int elementsSum) {
    // Suits repeated draws from an unchanged array; the caller has to keep elementsSum in step
    // with the weights.
    return collection_detail::indexByWeight(
        array, [](int w) { return w; }, elementsSum);
}

template <Indexable A, typename W>
auto RandomElementByWeight(const A& array, W weightSelector) -> Element<A> {
    const int i = RandomIndexByWeight(array, weightSelector);
    return i < 0 ? Element<A>{} : array[static_cast<std::size_t>(i)];
}

template <Indexable A>
void Swap(A& array, int from, int to) {
    // Both indices are checked before anything moves, so a rejected index leaves the array as it
    // was.
    checkIndex(from, array.size());
    checkIndex(to, array.size());
    std::swap(array[static_cast<std::size_t>(from)], array[static_cast<std::size_t>(to)]);
}

// swapcount random exchanges among [startIndex, length) (a negative length means the array's length; a
// swapcount of 0 or less means as many exchanges as the array has elements); returns the same array.
template <Indexable A>
A& Randomize(A& array, int swapcount = 0, int startIndex = 0, int length = -1) {
    if (array.size() == 0) return array;
    // length is the exclusive end of the range, not a count of elements. The default number of
    // exchanges still follows the whole array: a range of 2 to 5 in an array of 10 asks for 10
    // exchanges.
    const int hi = length < 0 ? static_cast<int>(array.size()) : length;
    collection_detail::swapShuffle(array, swapcount <= 0 ? static_cast<int>(array.size()) : swapcount, startIndex, hi);
    return array;
}

// Removes the matching elements, keeping the order of the others; the array shrinks to the kept count.
template <typename T, typename P>
void RemoveAll(std::vector<T>& array, P predicate) {
    // kept is both the number of survivors so far and the next slot to fill. Removing the even
    // numbers from {1, 2, 3, 4} leaves 1 in place, moves 3 to slot 1 and cuts the array to {1, 3}.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (!predicate(array[i])) {
            // The test avoids moving an element onto itself, which could lose its contents.
            if (kept != i) array[kept] = std::move(array[i]);
            ++kept;
        }
    }
    // resize requires T to be default-constructible even though it only shrinks here. Pointers and
    // iterators into the array should be treated as invalid afterwards, since shrink_to_fit may
    // reallocate.
    array.resize(kept);
    array.shrink_to_fit();
}

// Elements are passed from the mutable array, so an action taking a reference can change them in
// place.
template <Indexable A, typename F>
void ForEach(A& array, F action) {
    for (std::size_t i = 0; i < array.size(); ++i) action(array[i]);
}

template <Indexable A>
auto ToList(const A& array) -> std::vector<Element<A>> {
    std::vector<Element<A>> list;
    list.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) list.push_back(array[i]);
    return list;
}

// Leaves target untouched and returns a copy that is one element longer.
template <Indexable A, typename T>
auto Add(const A& target, const T& item) -> std::vector<Element<A>> {
    std::vector<Element<A>> result = ToList(target);
    result.push_back(item);
    return result;
}

template <typename T>
std::vector<T> CreateNewWithDefault(int length, const T& defaultValue) {
    // Must precede the cast, which would turn -1 into an enormous size.
    if (length < 0) throw std::out_of_range("CreateNewWithDefault: length is negative");
    return std::vector<T>(static_cast<std::size_t>(length), defaultValue);
}

template <Indexable A>
int LengthSafe(const A* sourceArray) {
    return sourceArray == nullptr ? 0 : static_cast<int>(sourceArray->size());
}

// Copies length elements; runs of up to 35 element by element, longer ones in bulk (overlapping ranges of
// one array are copied as if through a temporary).
template <Indexable S, Indexable D>
void Copy(const S& sourceArray, int sourceIndex, D& destinationArray, int destinationIndex, int length) {
    // Returns before the range check, so a length of 0 or less is accepted with any indices.
    if (length <= 0) return;
    // The sign tests come first because the sums are made in std::size_t, where a negative index
    // would become huge; that wider type also keeps index plus length from overflowing int.
    if (sourceIndex < 0 || destinationIndex < 0 ||
        static_cast<std::size_t>(sourceIndex) + static_cast<std::size_t>(length) > sourceArray.size() ||
        static_cast<std::size_t>(destinationIndex) + static_cast<std::size_t>(length) > destinationArray.size()) {
        throw std::out_of_range("Copy: the range lies outside the array");
    }
    // The copy runs on raw pointers from here on, so both arrays must store their elements
    // contiguously.
    const auto* from = &sourceArray[static_cast<std::size_t>(sourceIndex)];
    auto* to = &destinationArray[static_cast<std::size_t>(destinationIndex)];
    if (length <= 35 && (to <= from || to >= from + length)) {
        for (int i = 0; i < length; ++i) to[i] = from[i];
    } else if (to > from && to < from + length) {
        // A destination starting inside the source range must be filled from the end. Copying 3
        // elements of {1, 2, 3, 4, 5} from index 0 to index 1 gives {1, 1, 2, 3, 5}; going forward
        // would overwrite 2 before it was read and repeat the 1.
        std::copy_backward(from, from + length, to + length);
    } else {
        std::copy(from, from + length, to);
    }
}
template <Indexable S, Indexable D>
void Copy(const S& sourceArray, D& destinationArray, int length) {
    Copy(sourceArray, 0, destinationArray, 0, length);
}

template <Indexable A>
std::string ToStringFull(const A* array, std::string_view separator = ", ") {
    return array == nullptr ? "null" : collection_detail::joined(*array, separator);
}
template <Indexable A>
std::string ToStringFull(const A& array, std::string_view separator = ", ") {
    return ToStringFull(&array, separator);
}

}  // namespace bix::ArrayExtension
