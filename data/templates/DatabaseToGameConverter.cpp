#include "data/templates/DatabaseToGameConverter.h"

#include <array>
#include <string>
#include <utility>

#include "data/templates/ContentReport.h"
#include "engine/core/Log.h"

namespace bix {

namespace {

// The components the Database and Game contexts share, in the order they are copied: every
// Database component but ID and the listeners. (Database index, Game index).
#define BIX_SHARED(name) \
    std::pair { DatabaseComponentsLookup::name, GameComponentsLookup::name }
constexpr std::array kShared = {
    BIX_SHARED(Asset),
    BIX_SHARED(AttackProjectile),
    BIX_SHARED(Camera),
    BIX_SHARED(CameraSection),
    BIX_SHARED(CameraSectionYModifier),
    BIX_SHARED(Checkpoint),
    BIX_SHARED(Cinematic),
    BIX_SHARED(Damage),
    BIX_SHARED(DeathAsset),
    BIX_SHARED(DestroyOnContact),
    BIX_SHARED(Droppable),
    BIX_SHARED(Enemy),
    BIX_SHARED(Food),
    BIX_SHARED(Heal),
    BIX_SHARED(Health),
    BIX_SHARED(KillOnContact),
    BIX_SHARED(Level),
    BIX_SHARED(MapEnd),
    BIX_SHARED(MaxHealth),
    BIX_SHARED(MinHealth),
    BIX_SHARED(Physics2DBody),
    BIX_SHARED(Player),
    BIX_SHARED(Points),
    BIX_SHARED(Position),
    BIX_SHARED(RemoveAssetIfDestroyed),
    BIX_SHARED(Sight),
    BIX_SHARED(SpawnHealthCost),
    BIX_SHARED(Viewport),
    BIX_SHARED(XRange),
    BIX_SHARED(Destroy),
    BIX_SHARED(Direction),
    BIX_SHARED(Distance),
    BIX_SHARED(Flying),
    BIX_SHARED(CinematicType),
    BIX_SHARED(HealthConsumption),
    BIX_SHARED(LerpPosition),
    BIX_SHARED(LerpSpeed),
    BIX_SHARED(Map),
    BIX_SHARED(DroneSetting),
};
#undef BIX_SHARED
static_assert(kShared.size() == 39);
// Every Database component but ID and the seven listeners.
static_assert(kShared.size() == DatabaseComponentsLookup::TotalComponents - 8);

struct Cache {
    std::unordered_map<std::int32_t, DatabaseEntity*> templates;
    DatabaseContext* context = nullptr;
    bool stale = true;
};

Cache& State() {
    static Cache cache;
    return cache;
}

void MarkStale() { State().stale = true; }

// The entity other than e that holds the component at `index` when it is one of the shared
// components that one Game entity holds at most (a second holder would make the context's look-up
// of the one entity fail); nullptr when there is none or the component is not such.
GameEntity* OtherHolder(GameContext& game, GameEntity* e, int index) {
    if (index != GameComponentsLookup::Camera && index != GameComponentsLookup::Player) return nullptr;
    const GameMatcher::MatcherType& matcher =
        index == GameComponentsLookup::Camera ? GameMatcher::Camera() : GameMatcher::Player();
    for (Entity* holder : game.GetGroup(matcher))
        if (holder != e) return static_cast<GameEntity*>(holder);
    return nullptr;
}

// The component copy; with a context, a unique component that another entity holds already is
// left out and reported once per kind.
void Copy(const DatabaseEntity* dbEntity, GameEntity* e, GameContext* game) {
    if (dbEntity == nullptr || e == nullptr) return;
    const auto& types = e->contextInfo().componentTypes;
    for (const auto& [from, to] : kShared) {
        // Handlers of an earlier add may have destroyed the entity.
        if (!e->isEnabled()) return;
        if (!dbEntity->HasComponent(from) || e->HasComponent(to)) continue;
        if (game != nullptr)
            if (GameEntity* holder = OtherHolder(*game, e, to)) {
                const std::string what =
                    "The template copy leaves " +
                    std::string(GameComponentsLookup::componentNames[static_cast<std::size_t>(to)]) + " off " +
                    ContentReport::Describe(*e);
                if (ContentReport::First(what))
                    engine::Log::warning(what + ": only one entity holds it, and " + ContentReport::Describe(*holder) +
                                         " does");
                continue;
            }
        const ComponentType* type = types[static_cast<std::size_t>(to)];
        IComponent* copy = e->CreateComponent(to, type);
        if (!e->IsFlagComponent(to)) type->copy(*dbEntity->GetComponent(from), *copy);
        e->AddComponent(to, copy);
    }
}

// The template of e's ID, looked up in db; nullptr when e has no ID or no template has it.
const DatabaseEntity* FindTemplate(DatabaseContext& db, GameEntity* e) {
    if (e == nullptr || !e->hasID()) return nullptr;
    Cache& state = State();
    if (state.stale || state.context != &db) DatabaseToGameConverter::BuildCache(db);
    const auto found = state.templates.find(e->iD()->ID);
    return found != state.templates.end() ? found->second : nullptr;
}

}  // namespace

const std::unordered_map<std::int32_t, DatabaseEntity*>& DatabaseToGameConverter::cache() { return State().templates; }

const DatabaseEntity* DatabaseToGameConverter::TemplateOf(DatabaseContext& db, GameEntity* e) {
    return FindTemplate(db, e);
}

void DatabaseToGameConverter::BuildCache(DatabaseContext& db) {
    Cache& state = State();
    Group<DatabaseEntity>& group = db.GetGroup(DatabaseMatcher::ID());
    if (state.context != &db) {
        // Any change of the ID group makes the look-up stale; it is rebuilt at the next conversion.
        group.OnEntityAdded.Add([](GroupBase*, Entity*, int, IComponent*) { MarkStale(); });
        group.OnEntityRemoved.Add([](GroupBase*, Entity*, int, IComponent*) { MarkStale(); });
        group.OnEntityUpdated.Add([](GroupBase*, Entity*, int, IComponent*, IComponent*) { MarkStale(); });
        state.context = &db;
    }
    state.templates.clear();
    state.templates.reserve(static_cast<std::size_t>(group.count()));
    for (DatabaseEntity* entity : group.GetEntities()) {
        const std::int32_t id = entity->iD()->ID;
        if (!state.templates.emplace(id, entity).second)
            engine::Log::error("Duplicate template ID " + std::to_string(id) + ": " + entity->ToString() +
                               " is ignored, " + state.templates[id]->ToString() + " is kept");
    }
    state.stale = false;
}

void DatabaseToGameConverter::Convert(DatabaseContext& db, GameEntity* e) { Copy(FindTemplate(db, e), e, nullptr); }

void DatabaseToGameConverter::Convert(const DatabaseEntity* dbEntity, GameEntity* e) { Copy(dbEntity, e, nullptr); }

void DatabaseToGameConverter::ConvertWhenIDIsAdded(GameContext& game, DatabaseContext& db) {
    game.GetGroup(GameMatcher::ID()).OnEntityAdded.Add([&game, &db](GroupBase*, Entity* entity, int, IComponent*) {
        auto* e = static_cast<GameEntity*>(entity);
        Copy(FindTemplate(db, e), e, &game);
    });
}

void DatabaseToGameConverter::ResetForTests() { State() = Cache{}; }

void DatabaseToPlayerPrefsConverter::Convert(DatabaseContext& db, PlayerPrefsEntity* e) {
    if (e == nullptr || !e->hasID()) return;
    const std::int32_t id = e->iD()->ID;
    for (DatabaseEntity* entity : db.GetGroup(DatabaseMatcher::ID()).GetEntities()) {
        if (entity->iD()->ID != id) continue;
        if (entity->isMap()) e->isMap(true);
        return;
    }
}

}  // namespace bix
