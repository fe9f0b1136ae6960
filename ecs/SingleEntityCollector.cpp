/*
 * Folds a list of single-entity collectors into one validity, merging each as it goes.
 */
#include "ecs/SingleEntityCollector.h"

namespace bix {

void SingleEntityCollectorArrayIterator::Execute() {
    if (_singleCollectors.empty()) return;
    ISingleEntityCollector& first = *_singleCollectors.front();
    _changed = first.Changed();
    _isValid = first.IsValid();
    first.MergeEntities();
    LogicalCondition join = first.Condition();
    for (std::size_t i = 1; i < _singleCollectors.size(); ++i) {
        ISingleEntityCollector& next = *_singleCollectors[i];
        if (next.Changed()) _changed = true;
        // With A Or B And C being true, false, false, the fold gives (true || false) && false,
        // which is false.
        _isValid = join == LogicalCondition::Or ? (_isValid || next.IsValid()) : (_isValid && next.IsValid());
        join = next.Condition();
        next.MergeEntities();
    }
}

}  // namespace bix
