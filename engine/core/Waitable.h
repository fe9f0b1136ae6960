#pragma once

namespace engine {

// Something a routine can wait for: an operation that is done at some later frame.
class Waitable {
public:
    virtual ~Waitable() = default;
    virtual bool done() const = 0;
};

}  // namespace engine
