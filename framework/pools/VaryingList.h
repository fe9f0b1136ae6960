#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>

#include "framework/pools/BufferedList.h"

namespace bix {

// The view of a lent buffer: how many elements it shows. Lending never changes the buffer itself;
// the record only tells a bracketing caller what was shown and lets it close the bracket.
struct ArrayHeader {
    std::uintptr_t type = 0;
    std::uintptr_t length = 0;
};

// A buffered list whose buffer can be lent to a consumer that takes a whole array (a mesh upload)
// as if it held only the first elements of the list: the consumer gets a view of the live buffer,
// without copying and without allocating.
template <typename T>
class VaryingList : public BufferedList<T> {
public:
    using ArrayAction = std::function<void(std::span<T>)>;

    // The address of the first element; the untyped list has none.
    virtual T* GetBufferPointer() { return nullptr; }

    // Lends the buffer to action showing min(length, Length) elements. Nothing happens for a length
    // below 1 or an absent action. A list without a buffer lends an empty view.
    void AsArrayOfLength(int length, const ArrayAction& action) {
        if (length < 1 || !action) return;
        action(View(length));
    }

    // The bracket form: returns the view of min(length, Length) elements and reports in
    // originalLength the buffer's own size and in header the record of the lent view; ResetLength
    // with those two values closes the bracket. A length below 1 returns an empty view with
    // originalLength 0 and no header, and changes nothing.
    std::span<T> AsArrayOfLength(int length, std::uintptr_t& originalLength, ArrayHeader*& header) {
        if (length < 1) {
            originalLength = 0;
            header = nullptr;
            return {};
        }
        const std::span<T> view = View(length);
        originalLength = static_cast<std::uintptr_t>(this->Capacity());
        _lent.length = view.size();
        header = &_lent;
        return view;
    }

    // Writes the saved size back into the header; nothing for an absent header.
    static void ResetLength(std::uintptr_t originalLength, ArrayHeader* header) {
        if (header != nullptr) header->length = originalLength;
    }

    // Lends the buffer showing exactly the list's elements.
    void TrimBuffer(const ArrayAction& action) { AsArrayOfLength(this->Length, action); }

private:
    std::span<T> View(int length) {
        if (!this->Buffer) return {};
        const int n = std::max(0, std::min({length, this->Length, this->Capacity()}));
        return std::span<T>(this->Buffer->data(), static_cast<std::size_t>(n));
    }

    ArrayHeader _lent;
};

// A varying list of one element type that can tell the address of its first element.
template <typename T>
class TypedVaryingList : public VaryingList<T> {
public:
    T* GetBufferPointer() override { return this->Buffer && !this->Buffer->empty() ? this->Buffer->data() : nullptr; }
};

class VaryingByteList : public TypedVaryingList<std::uint8_t> {};
class VaryingIntList : public TypedVaryingList<std::int32_t> {};
class VaryingUInt16List : public TypedVaryingList<std::uint16_t> {};

}  // namespace bix
