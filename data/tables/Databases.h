#pragma once

// The thirteen static tables: per-kind data that is no part of an entity template, keyed by the
// object identifier (the number that also names a template; ObjectDatabase names them). Each table
// is read once, as ScenaJsonLoader tells, and is read-only afterwards.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/FieldRange.h"
#include "data/tables/LabelTypeEnum.h"
#include "data/tables/ScenaJsonTable.h"
#include "generated/tables/ObjectDatabaseConstants.h"
#include "model/types/EditorFileReference.h"
#include "model/types/Enums.h"

namespace bix {

// The sane range of each amount a table holds per object, one table per entry record (field, min,
// max, 0 allowed): health, damage and costs are never negative nor above kMaxAmount, and a
// MaxHealth of 0 leaves the kind dead from the start. Identifiers and kinds have no range.
inline constexpr double kMaxAmount = 100000;
inline constexpr FieldRange MaxHealthRanges[] = {{"MaxHealth", 0, kMaxAmount, false}};
inline constexpr FieldRange HealthRanges[] = {{"Health", 0, kMaxAmount, true}};
inline constexpr FieldRange DamageRanges[] = {{"Damage", 0, kMaxAmount, true}};
inline constexpr FieldRange SpawnHealthCostRanges[] = {{"SpawnHealthCost", 0, kMaxAmount, true}};

// An entry record: the object identifier and one value, with its JSON keys "ObjectID" and the
// value's name, and the ranges of its values.
#define BIX_TABLE_ENTRY(Record, ValueType, Value, ValueRanges)            \
    struct Record : public IScenaJsonSerializable {                       \
        static constexpr std::span<const FieldRange> Ranges{ValueRanges}; \
        std::int32_t ObjectID = 0;                                        \
        ValueType Value{};                                                \
        Record() = default;                                               \
        static Record CreateNew(std::int32_t objectID) {                  \
            Record entry;                                                 \
            entry.ObjectID = objectID;                                    \
            return entry;                                                 \
        }                                                                 \
        std::int32_t Key() const { return ObjectID; }                     \
        template <class V>                                                \
        void fields(V& v) {                                               \
            v("ObjectID", ObjectID);                                      \
            v(#Value, Value);                                             \
        }                                                                 \
    };

// A table of Entry records with its query interface ITable.
#define BIX_TABLE(Table, Entry)                               \
    class Table final : public ScenaJsonTable<Table, Entry> { \
    public:                                                   \
        static constexpr std::string_view TypeName = #Table;  \
    };                                                        \
    using I##Table = IQueryDatabase<Entry>;

// An absent Reference is null in the JSON.
BIX_TABLE_ENTRY(PrefabData, std::shared_ptr<EditorFileReference>, Reference, Unranged)
BIX_TABLE_ENTRY(AlienTexturePrefabData, std::shared_ptr<EditorFileReference>, Reference, Unranged)
BIX_TABLE_ENTRY(DeathSoundData, std::int32_t, AudioID, Unranged)
BIX_TABLE_ENTRY(SpawnSoundData, std::int32_t, AudioID, Unranged)
BIX_TABLE_ENTRY(ObjectLabelData, LabelTypeEnum, Label, Unranged)
BIX_TABLE_ENTRY(MaxHealthData, float, MaxHealth, MaxHealthRanges)
BIX_TABLE_ENTRY(HealthData, float, Health, HealthRanges)
BIX_TABLE_ENTRY(DamageData, float, Damage, DamageRanges)
BIX_TABLE_ENTRY(DeathAssetData, std::int32_t, DeathAssetID, Unranged)
BIX_TABLE_ENTRY(AttackProjectileData, std::int32_t, AttackProjectileID, Unranged)
BIX_TABLE_ENTRY(SpawnHealthCostData, std::int32_t, SpawnHealthCost, SpawnHealthCostRanges)
BIX_TABLE_ENTRY(Physics2DBodyData, RigidbodyType2D, Type, Unranged)

// The one entry keyed by "ID": an identifier and its working name.
struct ObjectData : public IScenaJsonSerializable {
    static constexpr std::span<const FieldRange> Ranges = Unranged;
    std::int32_t ID = 0;
    std::string TempName;
    ObjectData() = default;
    static ObjectData CreateNew(std::int32_t objectID) {
        ObjectData entry;
        entry.ID = objectID;
        return entry;
    }
    std::int32_t Key() const { return ID; }
    template <class V>
    void fields(V& v) {
        v("ID", ID);
        v("TempName", TempName);
    }
};

BIX_TABLE(PrefabDatabase, PrefabData)
BIX_TABLE(AlienTexturePrefabDatabase, AlienTexturePrefabData)
BIX_TABLE(DeathSoundDatabase, DeathSoundData)
BIX_TABLE(SpawnSoundDatabase, SpawnSoundData)
BIX_TABLE(MaxHealthDatabase, MaxHealthData)
BIX_TABLE(HealthDatabase, HealthData)
BIX_TABLE(DamageDatabase, DamageData)
BIX_TABLE(DeathAssetDatabase, DeathAssetData)
BIX_TABLE(AttackProjectileDatabase, AttackProjectileData)
BIX_TABLE(SpawnHealthCostDatabase, SpawnHealthCostData)
BIX_TABLE(Physics2DBodyDatabase, Physics2DBodyData)

#undef BIX_TABLE
#undef BIX_TABLE_ENTRY

// The named object identifiers, and a table of their working names.
class ObjectDatabase final : public ScenaJsonTable<ObjectDatabase, ObjectData>, public ObjectDatabaseConstants {
public:
    static constexpr std::string_view TypeName = "ObjectDatabase";
};
using IObjectDatabase = IQueryDatabase<ObjectData>;

// The labels of each object, several entries per object in table order.
class ObjectLabelDatabase final : public ScenaJsonTable<ObjectLabelDatabase, ObjectLabelData> {
public:
    static constexpr std::string_view TypeName = "ObjectLabelDatabase";

    // The ObjectID of the first entry with the label, in table order; -1 when none.
    std::int32_t QueryID(std::int32_t queriedLabel) const;
    // Clears the list and appends the ObjectID of every entry with the label, in table order.
    std::vector<std::int32_t>& QueryIDAll(std::int32_t queriedLabel, std::vector<std::int32_t>& list) const;
    std::vector<std::int32_t> QueryIDAll(std::int32_t queriedLabel) const;
    // Clears the list and appends the positions in Entries of the entries of object id.
    std::vector<std::int32_t>& QueryAllIndex(std::int32_t id, std::vector<std::int32_t>& list) const;
    std::vector<std::int32_t> QueryAllIndex(std::int32_t id) const;
    // Clears the list and appends the labels of the entries of object id.
    std::vector<LabelTypeEnum>& QueryAllLabel(std::int32_t id, std::vector<LabelTypeEnum>& list) const;
    std::vector<LabelTypeEnum> QueryAllLabel(std::int32_t id) const;
    // Whether an entry of object id has the label.
    bool HasLabel(std::int32_t id, std::int32_t label) const;
};
using IObjectLabelDatabase = IQueryDatabase<ObjectLabelData>;

// Build rules of the tools: an object belongs in the prefab tables when it has an entry whose
// Reference is absent (the tools then fill it in); every other table with rules takes every object.
class PrefabDatabaseBuildRule final : public IDatabaseBuildRule {
public:
    bool IsValid(std::int32_t objectID, const std::vector<LabelTypeEnum>& labels) override;
};
class AlienTexturePrefabDatabaseBuildRule final : public IDatabaseBuildRule {
public:
    bool IsValid(std::int32_t objectID, const std::vector<LabelTypeEnum>& labels) override;
};
using DeathSoundDatabaseBuildRule = AcceptAllBuildRule<DeathSoundDatabase>;
using SpawnSoundDatabaseBuildRule = AcceptAllBuildRule<SpawnSoundDatabase>;
using MaxHealthDatabaseBuildRule = AcceptAllBuildRule<MaxHealthDatabase>;
using HealthDatabaseBuildRule = AcceptAllBuildRule<HealthDatabase>;
using DamageDatabaseBuildRule = AcceptAllBuildRule<DamageDatabase>;
using DeathAssetDatabaseBuildRule = AcceptAllBuildRule<DeathAssetDatabase>;
using AttackProjectileDatabaseBuildRule = AcceptAllBuildRule<AttackProjectileDatabase>;
using SpawnHealthCostDatabaseBuildRule = AcceptAllBuildRule<SpawnHealthCostDatabase>;
using Physics2DBodyDatabaseBuildRule = AcceptAllBuildRule<Physics2DBodyDatabase>;

using PrefabDatabaseFilterRule = AcceptAllFilterRule<PrefabDatabase>;
using AlienTexturePrefabDatabaseFilterRule = AcceptAllFilterRule<AlienTexturePrefabDatabase>;
using DeathSoundDatabaseFilterRule = AcceptAllFilterRule<DeathSoundDatabase>;
using SpawnSoundDatabaseFilterRule = AcceptAllFilterRule<SpawnSoundDatabase>;
using MaxHealthDatabaseFilterRule = AcceptAllFilterRule<MaxHealthDatabase>;
using HealthDatabaseFilterRule = AcceptAllFilterRule<HealthDatabase>;
using DamageDatabaseFilterRule = AcceptAllFilterRule<DamageDatabase>;
using DeathAssetDatabaseFilterRule = AcceptAllFilterRule<DeathAssetDatabase>;
using AttackProjectileDatabaseFilterRule = AcceptAllFilterRule<AttackProjectileDatabase>;
using SpawnHealthCostDatabaseFilterRule = AcceptAllFilterRule<SpawnHealthCostDatabase>;
using Physics2DBodyDatabaseFilterRule = AcceptAllFilterRule<Physics2DBodyDatabase>;

}  // namespace bix
