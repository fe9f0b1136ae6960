/*
 * Gives the storage tests types whose stored fields and hook calls can be checked from outside.
 * The hooks of Progress append lines to one journal shared by the whole process, so a test can
 * compare what ran and in which order. Nothing here empties that journal: lines of an earlier test
 * stay until the caller clears them. The fields templates hand a visitor the stored keys with the
 * members behind them, in a fixed order.
 */
#pragma once

// Stored types for the store's tests: one that records every hook call, a bare-named one, and one
// that no serializer accepts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/storage/StorageHooks.h"
#include "model/types/IScenaJsonSerializable.h"

namespace bix::testing {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Progress final : public SyncableObject, public IScenaJsonSerializable, public IOnLoaded, public ISyncableObject {
public:
    static constexpr std::string_view FullTypeName = "Bix.Tests.Progress";

    std::int32_t Level = 0;
    std::vector<std::string> Names;
    float Volume = 1.0f;

    template <class V>
    void fields(V& v) {
        v("Level", Level);
        v("Names", Names);
        v("Volume", Volume);
    }

    void OnCreateNew() override { Note("OnCreateNew"); }
    void OnReBuild() override { Note("OnReBuild"); }
    void OnUpgrade() override { Note("OnUpgrade"); }
    void OnLoaded() override { Note("OnLoaded"); }
    void OnInvalidate() override { Note("OnInvalidate"); }
    void OnSave() override { Note("OnSave"); }
    std::string GetTimeStamp() const override { return TimeStamp; }
    void SetTimeStamp(std::string currentTime) override {
        TimeStamp = std::move(currentTime);
        Note("SetTimeStamp");
    }
    // Ignores the stamp and leaves no line in the journal, unlike SetTimeStamp.
    void SetCloudTimeStamp(std::string) override {}

private:
    // "Hook:Level", so that a test can tell the objects apart.
    void Note(const char* hook) const { Journal().push_back(std::string(hook) + ":" + std::to_string(Level)); }
};

class Settings final : public Object, public IScenaJsonSerializable {
public:
    static constexpr std::string_view FullTypeName = "Settings";
    std::string Language = "en";
    template <class V>
    void fields(V& v) {
        v("Language", Language);
    }
};

// Has no fields template and no IScenaJsonSerializable base, which sets it apart from Settings.
class Scratch final : public Object {
public:
    static constexpr std::string_view FullTypeName = "Bix.Tests.Scratch";
};

}  // namespace bix::testing
