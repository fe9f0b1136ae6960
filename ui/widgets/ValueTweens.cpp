/*
 * Turns a fractional gap into a whole shown number: target 10, gap 2.3 shows 7.
 */
#include "ui/widgets/ValueTweens.h"

#include <cmath>

namespace bix {

int IntTween::Shown(int target, float gap) noexcept {
    const float away = gap > 0.0f ? std::ceil(gap) : std::floor(gap);
    return target - static_cast<int>(away);
}

}  // namespace bix
