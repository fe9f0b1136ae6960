#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace bix {

class Entity;

// A shared, read-only array of entities (a context's or a group's cached result) seen as entities
// of type T. Holding it keeps the array alive even after its owner has dropped its cache, so it can
// be walked while the walk changes the owner.
template <class T>
class EntityArray {
public:
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;
        iterator() = default;
        explicit iterator(Entity* const* at) : _at(at) {}
        T* operator*() const { return static_cast<T*>(*_at); }
        iterator& operator++() {
            ++_at;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++_at;
            return old;
        }
        difference_type operator-(const iterator& other) const { return _at - other._at; }
        bool operator==(const iterator& other) const { return _at == other._at; }

    private:
        Entity* const* _at = nullptr;
    };

    EntityArray() = default;
    explicit EntityArray(std::shared_ptr<const std::vector<Entity*>> items) : _items(std::move(items)) {}
    template <class U>
    explicit EntityArray(const EntityArray<U>& other) : _items(other.shared()) {}

    std::size_t size() const noexcept { return _items ? _items->size() : 0; }
    bool empty() const noexcept { return size() == 0; }
    T* operator[](std::size_t i) const { return static_cast<T*>((*_items)[i]); }
    iterator begin() const { return iterator(_items ? _items->data() : nullptr); }
    iterator end() const { return iterator(_items ? _items->data() + _items->size() : nullptr); }
    const std::shared_ptr<const std::vector<Entity*>>& shared() const noexcept { return _items; }
    // Two results are the same array when they share storage.
    bool SameArray(const EntityArray& other) const noexcept { return _items == other._items; }

private:
    std::shared_ptr<const std::vector<Entity*>> _items;
};

// Rebuilds a cached array, reusing its storage when nobody else holds it.
std::shared_ptr<const std::vector<Entity*>> RebuildEntityArray(std::shared_ptr<std::vector<Entity*>>& cache,
                                                               const class EntitySet& members);

}  // namespace bix
