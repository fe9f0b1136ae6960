#pragma once

// A static table: a JSON-backed record with one field Entries, an array of entry records sorted
// by object identifier. Queries scan in order and stop at the first larger identifier, so a table
// read unsorted is sorted (stably, keeping the order of entries of one object) with a warning.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/LabelTypeEnum.h"
#include "data/tables/ScenaJsonLoader.h"

namespace bix {

// Marker of the static tables.
class IDatabase {
protected:
    ~IDatabase() = default;
};

// The query of a table of Entry records; each table's interface (IPrefabDatabase ...) is one.
template <class Entry>
class IQueryDatabase {
public:
    // The first entry of the object, or none.
    virtual const Entry* Query(std::int32_t objectID) const = 0;

protected:
    ~IQueryDatabase() = default;
};

namespace tableload {
void ReportUnsorted(const std::string& where);
}

// T is the table itself; Entry has a static CreateNew(objectID) and Key(), its object identifier.
template <class T, class Entry>
class ScenaJsonTable : public ScenaJsonLoader<T>, public IDatabase, public IQueryDatabase<Entry> {
public:
    using EntryType = Entry;

    std::vector<Entry> Entries;

    template <class V>
    void fields(V& v) {
        v("Entries", Entries);
    }

    const Entry* Query(std::int32_t objectID) const override {
        for (const Entry& entry : Entries) {
            if (entry.Key() == objectID) return &entry;
            if (entry.Key() > objectID) break;
        }
        return nullptr;
    }

    // Tables are read-only at run time: does nothing.
    void Delete(std::int32_t /*objectID*/) {}

    // Puts each entry value that lies outside the ranges of Entry::Ranges back to the value of the
    // stand-in table's entry of the same object; an entry whose object the stand-in lacks is left
    // out, so that the object reads as the stand-in has it.
    template <class StandIn>
    static void KeepInRange(T& table, StandIn& standIn, const tableload::RangeReport& report) {
        if (Entry::Ranges.empty()) return;
        std::erase_if(table.Entries, [&](Entry& entry) {
            const std::int32_t key = entry.Key();
            const auto standInEntry = [&]() -> const Entry* { return standIn()->Query(key); };
            tableload::RangeReport at = report;
            at.objectID = key;
            return !tableload::KeepInRange(entry, Entry::Ranges, standInEntry, at);
        });
    }

protected:
    void AfterRead(const std::string& where) override {
        const auto byKey = [](const Entry& a, const Entry& b) { return a.Key() < b.Key(); };
        if (std::is_sorted(Entries.begin(), Entries.end(), byKey)) return;
        tableload::ReportUnsorted(where);
        std::stable_sort(Entries.begin(), Entries.end(), byKey);
    }
};

// Rules of the tools that build the tables: whether an object belongs in a table.
class IDatabaseBuildRule {
public:
    virtual bool IsValid(std::int32_t objectID, const std::vector<LabelTypeEnum>& labels) = 0;

protected:
    ~IDatabaseBuildRule() = default;
};

class IDatabaseFilterRule {
public:
    virtual bool SatisfiesFilter(std::int32_t objectID, const std::vector<LabelTypeEnum>& labels) = 0;

protected:
    ~IDatabaseFilterRule() = default;
};

// The build rule that takes every object, and the filter rule every table has: both true. Table
// is the table the rule serves, so that each table's rule is a type of its own.
template <class Table>
class AcceptAllBuildRule final : public IDatabaseBuildRule {
public:
    bool IsValid(std::int32_t, const std::vector<LabelTypeEnum>&) override { return true; }
};

template <class Table>
class AcceptAllFilterRule final : public IDatabaseFilterRule {
public:
    bool SatisfiesFilter(std::int32_t, const std::vector<LabelTypeEnum>&) override { return true; }
};

}  // namespace bix
