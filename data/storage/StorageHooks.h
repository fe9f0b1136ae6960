#pragma once

// Hooks by which a stored object takes part in its own life in the store, and the base class of
// stored objects that implements the usual ones.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ecs/Object.h"

namespace bix {

// The store made the object because there was no file.
class IOnCreateNew {
public:
    virtual void OnCreateNew() = 0;

protected:
    ~IOnCreateNew() = default;
};

// After every load or creation, and after the object was set in place of an earlier one.
class IOnReBuild {
public:
    virtual void OnReBuild() = 0;

protected:
    ~IOnReBuild() = default;
};

// The object was set in place of an earlier one.
class IOnLoaded {
public:
    virtual void OnLoaded() = 0;

protected:
    ~IOnLoaded() = default;
};

// The object is replaced, or the whole store is cleared.
class IOnInvalidate {
public:
    virtual void OnInvalidate() = 0;

protected:
    ~IOnInvalidate() = default;
};

// Just before the object is written.
class IOnSave {
public:
    virtual void OnSave() = 0;

protected:
    ~IOnSave() = default;
};

// Whether the object holds all that an earlier saved version of it (read from its backup) holds.
// Asked before the write that follows StorageManager::KeepBackupBeforeNextWrite: a backup the
// object holds costs nothing when the write replaces it. Without this hook every backup that
// reads is kept.
class IHoldsBackup {
public:
    virtual bool Holds(const Object& backup) const = 0;

protected:
    ~IHoldsBackup() = default;
};

// Joins two lists of stored objects of one kind; the store never calls it.
class IOnMerge {
public:
    using Objects = std::vector<std::shared_ptr<Object>>;
    virtual Objects Merge(const Objects& a, const Objects& b) = 0;

protected:
    ~IOnMerge() = default;
};

// An object that carries the time of its last save.
class ISyncableObject {
public:
    virtual std::string GetTimeStamp() const = 0;
    // Receives the store's save time just before the object is written.
    virtual void SetTimeStamp(std::string currentTime) = 0;
    virtual void SetCloudTimeStamp(std::string saveTimeStamp) = 0;

protected:
    ~ISyncableObject() = default;
};

// Base of stored objects: every hook is there and does nothing. The store also calls OnUpgrade
// after each load or creation.
class SyncableObject : public Object,
                       public IOnMerge,
                       public IOnInvalidate,
                       public IOnSave,
                       public IOnCreateNew,
                       public IOnReBuild {
public:
    std::string TimeStamp = "0";
    std::int32_t Version = 0;

    // Returns a.
    Objects Merge(const Objects& a, const Objects&) override { return a; }
    void OnReBuild() override {}
    void OnCreateNew() override {}
    void OnSave() override {}
    virtual void OnUpgrade() {}
    void OnInvalidate() override {}

    // The base's fields, for derived records that write them first.
    template <class V>
    void fields(V& v) {
        v("TimeStamp", TimeStamp);
        v("Version", Version);
    }
};

}  // namespace bix
