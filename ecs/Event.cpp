/*
 * Numbers bare callables upward from 1, so their subscription ids differ.
 */
#include "ecs/Event.h"

namespace bix::detail {

std::uintptr_t NextCallableTag() noexcept {
    static std::uintptr_t next = 0;
    return ++next;
}

}  // namespace bix::detail
