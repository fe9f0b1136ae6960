/*
 * Answers queries on the label table and decides which objects the prefab build rules accept.
 * Queries by label scan all entries, since labels follow no order. Queries by object rely on
 * entries sorted by ascending ObjectID and stop at the first larger one. The overloads that take a
 * list clear and refill it, so a caller can reuse one buffer; the others wrap them and return a
 * new list.
 */
#include "data/tables/Databases.h"

#include "engine/core/Log.h"

namespace bix {

// Only logs; the sorting itself is not done here.
void tableload::ReportUnsorted(const std::string& where) {
    engine::Log::warning("The table " + where + " is not sorted by object identifier; it is sorted after reading");
}

std::int32_t ObjectLabelDatabase::QueryID(std::int32_t queriedLabel) const {
    for (const ObjectLabelData& entry : Entries)
        if (static_cast<std::int32_t>(entry.Label) == queriedLabel) return entry.ObjectID;
    return -1;
}

// An object is listed once per matching entry, so a repeated label repeats its identifier. The
// returned reference is the caller's own list.
std::vector<std::int32_t>& ObjectLabelDatabase::QueryIDAll(std::int32_t queriedLabel,
                                                           std::vector<std::int32_t>& list) const {
    list.clear();
    for (const ObjectLabelData& entry : Entries)
        if (static_cast<std::int32_t>(entry.Label) == queriedLabel) list.push_back(entry.ObjectID);
    return list;
}

std::vector<std::int32_t> ObjectLabelDatabase::QueryIDAll(std::int32_t queriedLabel) const {
    std::vector<std::int32_t> list;
    // The reference to the local list is copied into the returned value before the local is
    // destroyed.
    return QueryIDAll(queriedLabel, list);
}

// With ObjectIDs 3, 5, 5, 8 and id 5 the result is 1, 2, and the loop ends at the 8. On unsorted
// entries it could stop too early and miss matches.
std::vector<std::int32_t>& ObjectLabelDatabase::QueryAllIndex(std::int32_t id, std::vector<std::int32_t>& list) const {
    list.clear();
    for (std::size_t i = 0; i < Entries.size() && Entries[i].ObjectID <= id; ++i)
        if (Entries[i].ObjectID == id) list.push_back(static_cast<std::int32_t>(i));
    return list;
}

std::vector<std::int32_t> ObjectLabelDatabase::QueryAllIndex(std::int32_t id) const {
    std::vector<std::int32_t> list;
    return QueryAllIndex(id, list);
}

std::vector<LabelTypeEnum>& ObjectLabelDatabase::QueryAllLabel(std::int32_t id,
                                                               std::vector<LabelTypeEnum>& list) const {
    list.clear();
    for (const ObjectLabelData& entry : Entries) {
        if (entry.ObjectID > id) break;
        if (entry.ObjectID == id) list.push_back(entry.Label);
    }
    return list;
}

std::vector<LabelTypeEnum> ObjectLabelDatabase::QueryAllLabel(std::int32_t id) const {
    std::vector<LabelTypeEnum> list;
    return QueryAllLabel(id, list);
}

bool ObjectLabelDatabase::HasLabel(std::int32_t id, std::int32_t label) const {
    for (const ObjectLabelData& entry : Entries) {
        // An object's entries are adjacent, so a larger identifier proves that no match can
        // follow.
        if (entry.ObjectID > id) break;
        if (entry.ObjectID == id && static_cast<std::int32_t>(entry.Label) == label) return true;
    }
    return false;
}

namespace {
// False both for an object without an entry and for one whose Reference is already set.
template <class Table>
bool HasEntryWithoutReference(std::int32_t objectID) {
    const auto* entry = Table::Instance().Query(objectID);
    return entry != nullptr && entry->Reference == nullptr;
}
}  // namespace

// The labels play no part in the decision; the table must be available through Instance() when the
// rule is asked.
bool PrefabDatabaseBuildRule::IsValid(std::int32_t objectID, const std::vector<LabelTypeEnum>&) {
    return HasEntryWithoutReference<PrefabDatabase>(objectID);
}

bool AlienTexturePrefabDatabaseBuildRule::IsValid(std::int32_t objectID, const std::vector<LabelTypeEnum>&) {
    return HasEntryWithoutReference<AlienTexturePrefabDatabase>(objectID);
}

}  // namespace bix
