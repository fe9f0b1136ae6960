#pragma once

// The record and playback systems as they stand: shells that nothing places in the system tree,
// for a replay mode that nothing requests yet.

#include "ecs/Systems.h"

namespace bix {

class Contexts;

class RecordFeature {
public:
    RecordFeature() = default;
};

class RecordSystem {
public:
    RecordSystem() = default;
};

class PlaybackFeature {
public:
    PlaybackFeature() = default;
};

class PlaybackSystem {
public:
    PlaybackSystem() = default;
};

// A system without steps that keeps the contexts.
class WaitForRecordSystem : public ISystem {
public:
    explicit WaitForRecordSystem(Contexts& contexts) : _contexts(contexts) {}
    Contexts& contexts() const { return _contexts; }

private:
    Contexts& _contexts;
};

class PlaybackExtension {
public:
    // Main input always counts as active: there is no playback that would take it over.
    static bool IsMainInputActive() { return true; }
};

}  // namespace bix
