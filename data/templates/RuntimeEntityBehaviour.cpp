/*
 * Turns the entities baked into a level scene into live Game entities. checkReadFields removes
 * repeated entries from the initializer's list. Initialize goes through the list in order: it
 * parses each stored text, creates and fills an entity, connects it to the view on the same object
 * and collects the views that listen for completion, which are called after the loop. The view
 * service is read once at the start of Initialize, so it has to be set before that for views to be
 * linked.
 */
#include "data/templates/RuntimeEntityBehaviour.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/stored/JsonEntityExtension.h"
#include "data/templates/DatabaseToGameConverter.h"
#include "data/templates/ViewToEntityService.h"
#include "engine/core/Log.h"
#include "engine/core/Record.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/scene/World.h"
#include "generated/Contexts.h"

namespace bix {

namespace {
std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// An object already marked for destruction counts as missing although its reference still
// resolves, so no entity is made for something about to go.
bool Missing(const engine::Ref<RuntimeEntityBehaviour>& entry) {
    const RuntimeEntityBehaviour* behaviour = entry.get();
    return behaviour == nullptr || behaviour->pendingDestroy() || behaviour->sceneObject().pendingDestroy();
}
}  // namespace

void RuntimeEntityInitializerBehaviour::checkReadFields(engine::ReadContext& context) {
    constexpr std::size_t kNamed = 3;  // the repeated objects the line names
    std::unordered_set<const RuntimeEntityBehaviour*> seen, repeated;
    seen.reserve(Entities.size());
    std::vector<engine::Ref<RuntimeEntityBehaviour>> kept;
    kept.reserve(Entities.size());
    std::string names;
    std::size_t repeats = 0;
    for (engine::Ref<RuntimeEntityBehaviour>& entry : Entities) {
        const RuntimeEntityBehaviour* behaviour = entry.get();
        // Empty references are kept, and not counted as repeats of each other, because Initialize
        // takes them as the sign that the list must be rebuilt.
        if (behaviour == nullptr || seen.insert(behaviour).second) {
            kept.push_back(std::move(entry));
            continue;
        }
        ++repeats;
        // An object is named at its first repeat only. For the entries A, B, A, A, C, B the kept
        // list is A, B, C, with 3 repeats of 2 objects, and the line names 'A', 'B'.
        if (repeated.insert(behaviour).second && repeated.size() <= kNamed)
            names += (names.empty() ? "'" : ", '") + behaviour->sceneObject().name() + "'";
    }
    if (repeats == 0) return;
    Entities = std::move(kept);
    if (repeated.size() > kNamed) names += " and " + std::to_string(repeated.size() - kNamed) + " more";
    context.problem("Entities", "names " + Counted(repeated.size(), "object", "objects") + " more than once (" + names +
                                    "; " + Counted(repeats, "repeat", "repeats") +
                                    " dropped); each object makes one entity");
}

void RuntimeEntityInitializerBehaviour::Initialize() {
    GameContext& game = Contexts::sharedInstance().game();
    DatabaseContext& database = Contexts::sharedInstance().database();
    IViewToEntityService* service = Services::ViewToEntityService;
    // A single missing entry discards the whole list, the good entries included; after the rebuild
    // each entry refers to an object, which the loop below relies on.
    if (std::any_of(Entities.begin(), Entities.end(), Missing)) {
        engine::Log::warning("Detected an invalid scene entry! Reconstruct from code", &sceneObject());
        std::vector<engine::Ref<RuntimeEntityBehaviour>> rebuilt;
        const engine::Scene& scene = world().activeScene();
        for (int i = 0; i < scene.rootCount(); ++i)
            if (auto* found = scene.root(i)->findInTree<RuntimeEntityBehaviour>(true)) rebuilt.emplace_back(found);
        Entities = std::move(rebuilt);
    }
    // Listeners is static and holds plain pointers, so those of the level before must go before
    // new ones are collected.
    Listeners.clear();
    for (const engine::Ref<RuntimeEntityBehaviour>& entry : Entities) {
        const engine::SceneObject& object = entry->sceneObject();
        const std::optional<JsonEntity> stored = JsonEntity::TryDeserialize(entry->SerializedJsonEntity, object.name());
        if (!stored) {
            if (entry->SerializedJsonEntity.empty())
                engine::Log::error("The baked entity of " + object.name() + " is empty; it is skipped", &object);
            continue;
        }
        GameEntity* entity = game.CreateEntity();
        // Applying the stored components raises events whose handlers may destroy the entity,
        // which is why isEnabled is asked before its ID is read and again before it is linked.
        JsonEntityExtension::ApplyBlueprint(*entity, game, *stored, false);
        // Bad content: the level's object names a kind no template has.
        if (entity->isEnabled() && entity->hasID() && DatabaseToGameConverter::TemplateOf(database, entity) == nullptr)
            engine::Log::error("The baked entity of " + object.name() + " in the scene " + object.scene().name() +
                                   " has the ID " + std::to_string(entity->iD()->ID) +
                                   ", which no template has; it keeps only its own components",
                               &object);
        IView* view = object.find<IView>();
        if (view == nullptr || !entity->isEnabled()) continue;
        if (service != nullptr)
            service->Connect(entity, view);
        else
            engine::Log::error("No view service: the view of " + object.name() + " is not linked", &object);
        // Comes after Connect, so a listener's view has been linked by the time it is called,
        // provided there is a service; without one it is still collected.
        if (auto* listener = dynamic_cast<IMapInitializeComplete*>(view)) Listeners.push_back(listener);
    }
    // The count is taken first and the items are reached by index, so a listener added during a
    // callback neither upsets the loop nor is called in this pass.
    const std::size_t count = Listeners.size();
    for (std::size_t i = 0; i < count; ++i) Listeners[i]->OnMapInitializeComplete();
}

void RegisterTemplateTypes(engine::TypeCatalog& catalog) {
    catalog.add<RuntimeEntityBehaviour>("RuntimeEntityBehaviour");
    catalog.add<RuntimeEntityInitializerBehaviour>("RuntimeEntityInitializerBehaviour");
}

}  // namespace bix
