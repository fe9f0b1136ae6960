#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace bix::detail {

// A stack of plain values whose push grows out of line, so that the push on a hot path is a
// compare and a store. Growing is the only allocation; popping keeps the room.
template <class T>
class Stack {
    static_assert(std::is_trivially_copyable_v<T>, "a stack holds plain values");

public:
    Stack() = default;
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    bool empty() const noexcept { return _size == 0; }
    std::size_t size() const noexcept { return _size; }
    const T& back() const noexcept { return _items[_size - 1]; }
    T Pop() noexcept { return _items[--_size]; }
    void Push(T value) {
        if (_size == _capacity) [[unlikely]]
            Grow();
        _items[_size++] = value;
    }
    void clear() noexcept { _size = 0; }
    std::size_t capacity() const noexcept { return _capacity; }
    // Room for `count` values, so that pushing up to that many allocates nothing.
    void Reserve(std::size_t count) {
        if (count > _capacity) GrowTo(count);
    }

private:
    [[gnu::noinline]] void Grow() { GrowTo(_capacity == 0 ? 16 : _capacity * 2); }
    void GrowTo(std::size_t capacity) {
        auto items = std::make_unique<T[]>(capacity);
        for (std::size_t i = 0; i < _size; ++i) items[i] = _items[i];
        _items = std::move(items);
        _capacity = capacity;
    }

    std::unique_ptr<T[]> _items;
    std::size_t _size = 0;
    std::size_t _capacity = 0;
};

}  // namespace bix::detail

namespace bix::detail {

// Makes room for one more element with the usual doubling, so that a push_back after it cannot
// fail (and lose what is being pushed).
template <class Vector>
void ReserveOneMore(Vector& v) {
    if (v.size() == v.capacity()) v.reserve(v.empty() ? 8 : v.size() * 2);
}

}  // namespace bix::detail
