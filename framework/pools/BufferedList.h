#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace bix {

// Orders two elements: negative, zero or positive.
template <typename T>
class IComparer {
public:
    virtual ~IComparer() = default;
    virtual int Compare(const T& x, const T& y) const = 0;
};

// A growable list for per-frame work that allocates nothing once warmed up. Its backing array
// (Buffer, absent until first needed; its size is the capacity) and its element count (Length) are
// public: callers read and write elements in place, hand the array on without copying, and may set
// Length themselves, which the list then trusts. Growth doubles from a minimum of four slots; the
// capacity only falls through Trim and Release. Every slot that a removal vacates is reset to T{}.
template <typename T>
class BufferedList {
public:
    static constexpr int MinimumBufferSize = 4;
    static constexpr int ApproximateBufferLevels = 17;

    std::optional<std::vector<T>> Buffer;
    int Length = 0;

    BufferedList() = default;

    // A buffer of exactly capacity slots (an empty one for 0); a negative capacity leaves it absent.
    explicit BufferedList(int capacity) {
        if (capacity >= 0) Buffer.emplace(static_cast<std::size_t>(capacity));
    }

    // A sequence that knows its count fills a buffer of exactly that size; any other is added element
    // by element to a buffer of four slots.
    template <typename It>
    BufferedList(It first, It last) {
        using Category = typename std::iterator_traits<It>::iterator_category;
        if constexpr (std::is_base_of_v<std::forward_iterator_tag, Category>) {
            Buffer.emplace(first, last);
            Length = static_cast<int>(Buffer->size());
        } else {
            Buffer.emplace(static_cast<std::size_t>(MinimumBufferSize));
            for (; first != last; ++first) Add(*first);
        }
    }

    BufferedList(std::initializer_list<T> items) : BufferedList(items.begin(), items.end()) {}

    BufferedList(const BufferedList&) = delete;
    BufferedList& operator=(const BufferedList&) = delete;
    BufferedList(BufferedList&&) noexcept = default;
    BufferedList& operator=(BufferedList&&) noexcept = default;
    virtual ~BufferedList() = default;

    // The capacity: the size of the buffer, 0 when there is none.
    int Capacity() const noexcept { return Buffer ? static_cast<int>(Buffer->size()) : 0; }

    // Buffer[i] without a test against Length; an index outside the buffer throws std::out_of_range,
    // a missing buffer std::logic_error.
    T& operator[](int i) { return Slot(i); }
    const T& operator[](int i) const { return const_cast<BufferedList*>(this)->Slot(i); }

    T& Last() {
        if (Length <= 0) throw std::out_of_range("BufferedList::Last on an empty list");
        return Slot(Length - 1);
    }

    int IndexOf(const T& item) const {
        if (!Buffer) return -1;
        const T* data = Buffer->data();
        for (int i = 0; i < Length; ++i) {
            if (data[i] == item) return i;
        }
        return -1;
    }

    bool Contains(const T& item) const { return Buffer && IndexOf(item) != -1; }

    void Add(T item) {
        if (!Buffer || Length == Capacity()) Allocate();
        (*Buffer)[static_cast<std::size_t>(Length)] = std::move(item);
        ++Length;
    }

    // The stack-side name of Add that pairs with Pop.
    void Push(T obj) { Add(std::move(obj)); }

    void AddRange(std::span<const T> items) { AddRange(items, static_cast<int>(items.size())); }

    // The first length elements of items; a length outside 0..items.size() throws before anything changes.
    void AddRange(std::span<const T> items, int length) {
        if (length < 0 || static_cast<std::size_t>(length) > items.size()) {
            throw std::out_of_range("BufferedList::AddRange: length exceeds the source");
        }
        // Copied first: items may lie in this list's own buffer, which growth replaces.
        std::vector<T> source;
        const T* from = items.data();
        if (Buffer && !Buffer->empty() && from >= Buffer->data() && from < Buffer->data() + Buffer->size()) {
            source.assign(items.begin(), items.begin() + length);
            from = source.data();
        }
        MakeLargerThan(Length + length);
        std::copy(from, from + length, Buffer->begin() + Length);
        Length += length;
    }

    // An index at or past Length appends; a negative index throws std::out_of_range and changes nothing.
    void Insert(int index, T item) {
        if (index < 0) throw std::out_of_range("BufferedList::Insert: negative index");
        if (!Buffer || Length == Capacity()) Allocate();
        if (index >= Length) {
            Add(std::move(item));
            return;
        }
        T* data = Buffer->data();
        for (int k = Length; k > index; --k) data[k] = std::move(data[k - 1]);
        data[index] = std::move(item);
        ++Length;
    }

    bool Remove(const T& item) {
        const int index = IndexOf(item);
        if (index == -1) return false;
        RemoveAt(index);
        return true;
    }

    // Any index outside 0..Length-1 does nothing.
    void RemoveAt(int index) {
        if (Buffer && index >= 0 && index < Length) Shift(index, -1);
    }

    // Keeps, in order, the elements for which match is false; returns how many were removed.
    template <typename Predicate>
    int RemoveAll(Predicate match) {
        if constexpr (std::is_pointer_v<Predicate> || IsFunction<Predicate>::value) {
            if (!match) return 0;
        }
        if (!Buffer || Length <= 0) return 0;
        T* data = Buffer->data();
        int removed = 0;
        for (int k = 0; k < Length; ++k) {
            if (match(data[k])) {
                ++removed;
            } else if (removed > 0) {
                data[k - removed] = std::move(data[k]);
            }
        }
        if (removed > 0) {
            std::fill(data + (Length - removed), data + Length, T{});
            Length -= removed;
        }
        return removed;
    }

    // T{} when the list is empty.
    T Pop() {
        if (!Buffer || Length == 0) return T{};
        --Length;
        T& slot = (*Buffer)[static_cast<std::size_t>(Length)];
        T result = std::move(slot);
        slot = T{};
        return result;
    }

    // Resets every slot of the buffer, the whole capacity, and keeps the buffer.
    void Clear() {
        if (!Buffer) return;
        std::fill(Buffer->begin(), Buffer->end(), T{});
        Length = 0;
    }

    // Drops the buffer.
    void Release() {
        Buffer.reset();
        Length = 0;
    }

    // A buffer of exactly Length slots; none when the list is empty.
    void Trim() {
        if (Length <= 0) {
            Buffer.reset();
            return;
        }
        Resize(Length);
    }

    // Grows the buffer to the smallest power of two not below max(Length, 4, numberOfElements) when it
    // is absent or smaller than that; Length is unchanged.
    void MakeLargerThan(int numberOfElements) {
        const int target = std::max({Length, MinimumBufferSize, numberOfElements});
        if (Buffer && Capacity() >= target) return;
        int size = 1;
        while (size < target) size <<= 1;
        Resize(size);
    }

    // The buffer itself, capacity-sized, or null when there is none. Growth replaces it.
    std::vector<T>* ToArray() noexcept { return Buffer ? &*Buffer : nullptr; }

    // A new array of copies of the Length elements; none only for a negative Length.
    std::optional<std::vector<T>> ToArrayExact() const {
        if (Length < 0) return std::nullopt;
        if (Length == 0) return std::vector<T>{};
        return std::vector<T>(Buffer->begin(), Buffer->begin() + Length);
    }

    // One of the list's cached power-of-two arrays (at least 2 slots) that holds the elements followed by
    // T{}; the same array object serves every call of its size, so each call overwrites the last result.
    // Null for an empty list; the buffer itself for more than 65,536 elements.
    std::vector<T>* ToApproximateArray() {
        if (Length <= 0) return nullptr;
        int level = 0;
        for (unsigned rest = static_cast<unsigned>(Length - 1); rest != 0; rest >>= 1) ++level;
        level = std::max(level, 1);
        if (level >= ApproximateBufferLevels) return ToArray();
        if (!approximateBuffers) approximateBuffers = std::make_unique<ApproximateCache>();
        std::optional<std::vector<T>>& cached = (*approximateBuffers)[static_cast<std::size_t>(level)];
        if (!cached) cached.emplace(std::size_t{1} << level);
        std::copy(Buffer->begin(), Buffer->begin() + Length, cached->begin());
        std::fill(cached->begin() + Length, cached->end(), T{});
        return &*cached;
    }

    // Sorts the elements with the platform's general-purpose sort; equal elements may change order.
    void Sort(const IComparer<T>& comparer) {
        if (!Buffer) return;
        std::sort(Buffer->begin(), Buffer->begin() + Length,
                  [&comparer](const T& x, const T& y) { return comparer.Compare(x, y) < 0; });
    }

    // Bubble passes until a pass swaps nothing; equal elements keep their order. Meant for short or
    // nearly sorted lists; the comparison must be consistent, or the passes never end.
    template <typename Comparison>
    requires std::is_invocable_r_v<int, Comparison&, const T&, const T&>
    void Sort(Comparison comparer) {
        if (!Buffer) return;
        bool swapped;
        do {
            swapped = false;
            for (int k = 1; k < Length; ++k) {
                T* data = Buffer->data();
                if (comparer(data[k - 1], data[k]) > 0) {
                    std::swap(data[k - 1], data[k]);
                    swapped = true;
                }
            }
        } while (swapped);
    }

    // Walks Buffer[0], Buffer[1], ... while the index is below Length, reading Length and Buffer afresh
    // at every step, so that changes made during the walk are seen at the next step.
    class Enumerator {
    public:
        explicit Enumerator(BufferedList* list) noexcept : _list(list) {}

        bool MoveNext() {
            if (_finished) return false;
            if (!_started) {
                _started = true;
                if (!_list->Buffer) return Finish();
            } else {
                ++_index;
            }
            if (_index >= _list->Length) return Finish();
            _current = (*_list->Buffer)[static_cast<std::size_t>(_index)];
            return true;
        }

        const T& Current() const noexcept { return _current; }

        [[noreturn]] void Reset() { throw std::logic_error("BufferedList enumerator cannot be reset"); }
        void Dispose() noexcept {}

    private:
        bool Finish() noexcept {
            _finished = true;
            return false;
        }

        BufferedList* _list;
        int _index = 0;
        T _current{};
        bool _started = false;
        bool _finished = false;
    };

    Enumerator GetEnumerator() noexcept { return Enumerator(this); }

    // Range-for over the elements, with the enumerator's rules.
    class Iterator {
    public:
        explicit Iterator(BufferedList* list) : _e(list) { _valid = _e.MoveNext(); }
        Iterator() : _e(nullptr) {}
        const T& operator*() const noexcept { return _e.Current(); }
        Iterator& operator++() {
            _valid = _e.MoveNext();
            return *this;
        }
        bool operator!=(const Iterator&) const noexcept { return _valid; }

    private:
        Enumerator _e;
        bool _valid = false;
    };

    Iterator begin() { return Iterator(this); }
    Iterator end() { return Iterator(); }

    // Every slot of the buffer up to the capacity, T{} past Length included; a missing buffer throws.
    std::span<T> Slots() {
        if (!Buffer) throw std::logic_error("BufferedList has no buffer");
        return std::span<T>(*Buffer);
    }

private:
    template <typename F>
    struct IsFunction : std::false_type {};
    template <typename R, typename... A>
    struct IsFunction<std::function<R(A...)>> : std::true_type {};

    using ApproximateCache = std::array<std::optional<std::vector<T>>, ApproximateBufferLevels>;

    T& Slot(int i) {
        if (!Buffer) throw std::logic_error("BufferedList has no buffer");
        if (i < 0 || i >= Capacity()) throw std::out_of_range("BufferedList index outside the buffer");
        return (*Buffer)[static_cast<std::size_t>(i)];
    }

    // Growth step of Add, Push and Insert: four slots, then double.
    void Allocate() {
        if (!Buffer) {
            Buffer.emplace(static_cast<std::size_t>(MinimumBufferSize));
            return;
        }
        Resize(std::max(2 * Capacity(), MinimumBufferSize));
    }

    // Replaces the buffer by one of size slots holding the same elements at the same places.
    void Resize(int size) {
        std::vector<T> grown(static_cast<std::size_t>(size));
        if (Buffer) {
            const int keep = std::min(size, Capacity());
            std::move(Buffer->begin(), Buffer->begin() + keep, grown.begin());
        }
        Buffer = std::move(grown);
    }

    // Moves the block from start (start - delta for a negative delta) up to Length by delta places.
    void Shift(int start, int delta) {
        if (delta < 0) start -= delta;
        if (start < Length) {
            if (delta > 0 && Length + delta > Capacity()) {
                throw std::out_of_range("BufferedList::Shift beyond the capacity");
            }
            T* data = Buffer->data();
            if (delta < 0) {
                std::move(data + start, data + Length, data + start + delta);
            } else {
                std::move_backward(data + start, data + Length, data + Length + delta);
            }
        }
        Length += delta;
        if (delta < 0) {
            T* data = Buffer->data();
            std::fill(data + Length, data + Length - delta, T{});
        }
    }

    std::unique_ptr<ApproximateCache> approximateBuffers;
};

}  // namespace bix
