#pragma once

namespace bix {

// Empty marker of the components whose changes a recording would keep; nothing tests for it.
class IRecordable {
protected:
    ~IRecordable() = default;
};

}  // namespace bix
