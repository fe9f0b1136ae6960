/*
 * Shows visible game entities with pooled scene objects by passing components between view
 * entities. An owner carries a request for a template GUID; a free object with that GUID is tied
 * to it by ViewsAssignedView on the owner and ViewsInUse on the object, and then its view is
 * linked. If none is free, a new object is made from the template entity and handed out in the
 * next run. Releasing removes that pair of components and keeps the object for reuse. The systems
 * depend on the order in which ScenaViewFeature adds them.
 */
#include "presentation/viewpool/ScenaViewFeature.h"

#include <algorithm>

#include "data/AssetResolver.h"
#include "data/tables/Databases.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/World.h"
#include "framework/pools/DisposableListPool.h"
#include "model/types/PooledViews.h"

namespace bix {

namespace {

using ViewList = DisposableListPool<ViewEntity*>;

// The group's members in a pooled list, oldest entity first. Set order follows freed slots, so it
// is sorted: the pool's choices must not depend on which entities came and went before.
ViewList::Scoped InCreationOrder(Group<ViewEntity>& group) {
    ViewList::Scoped list = ViewList::GetScoped();
    // A copy of the group, so callers can remove requests or add objects while they walk the list.
    group.GetEntities(*list);
    std::sort(list->begin(), list->end(),
              [](const ViewEntity* a, const ViewEntity* b) { return a->creationIndex() < b->creationIndex(); });
    return list;
}

// Whether a request is one to serve with an object: not a preload, and not an owner released
// before it was served (it is destroyed this frame; an object handed to it would stay linked to
// the hidden entity with no owner to free it).
bool Waiting(const ViewEntity* request) { return !request->isViewsPreload() && !request->isViewsDestroy(); }

// The template GUID an entry of the prefab table names, or nullptr when it names none.
const EditorFileReference* ReferenceOf(std::int32_t objectID) {
    const PrefabData* entry = PrefabDatabase::Instance().Query(objectID);
    return entry != nullptr ? entry->Reference.get() : nullptr;
}

// The asset path of the object template with the GUID, for messages; the GUID when there is none.
std::string TemplateNameOf(const std::string& guid) {
    for (const GuidObjectMap& entry : AssetResolver::Instance()->AssetMap)
        if (entry.GUID == guid && entry.Object) return entry.Object->assetPath();
    return guid;
}

// The template entity of the GUID, made once per GUID: a GUID the resolver lacks is reported by
// it this once, and its requests wait without an object.
ViewEntity& TemplateEntityOf(ViewContext& view, const std::string& guid) {
    if (ViewEntity* prefab = ContextsExtensions::GetEntityWithViewsPrefabHash(view, guid)) return *prefab;
    ViewEntity* prefab = view.CreateEntity();
    prefab->AddViewsPrefabHash(guid);
    // Added even when no asset was found, which stops later requests from asking the resolver
    // again. Readers therefore have to check the GameObject inside as well as the component.
    prefab->AddViewsPrefabObject(AssetResolver::Instance()->GetAsset(guid));
    return *prefab;
}

}  // namespace

void PreloadRuntimePrefabsSystem::Initialize() {
    ObjectLabelDatabase::Instance().QueryIDAll(static_cast<std::int32_t>(LabelTypeEnum::RuntimeAsset), _ids);
    for (std::int32_t id : _ids) {
        const EditorFileReference* reference = ReferenceOf(id);
        if (reference == nullptr) continue;
        ViewEntity* request = _view.CreateEntity();
        request->AddViewsPrefabRequest(*reference);
        // The request has no GameEntity, which the assigning system would read; the flag makes
        // Waiting turn it away, so it loads the template and takes no object.
        request->isViewsPreload(true);
    }
    _ids.clear();
}

LoadVisibleEntityPrefabSystem::LoadVisibleEntityPrefabSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), {Added(GameMatcher::Visible()), Added(GameMatcher::ID())})),
      _view(contexts.view()) {}

void LoadVisibleEntityPrefabSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        ViewEntity* owner = ContextsExtensions::GetEntityWithCreationLink(_view, e->creationIndex());
        // An owner that is still there gives its object back; it serves the new request below.
        if (owner != nullptr) ScenaViewFeature::UnTrackGameObject(owner);
        const EditorFileReference* reference = ReferenceOf(e->iD()->ID);
        // A kind without a template gets no request. An owner that was already there stays flagged
        // by UnTrackGameObject and is destroyed at the end of the run.
        if (reference == nullptr) continue;
        if (owner != nullptr) {
            // Takes back the flag UnTrackGameObject has just set. View_DestroyEntitiesSystem tests
            // the flag again in its filter, so the owner survives although the change was
            // collected.
            owner->isViewsDestroy(false);
        } else {
            owner = _view.CreateEntity();
            owner->AddCreationLink(e->creationIndex());
            owner->AddGameEntity(e);
        }
        // Replaces rather than adds, since a reused owner may still hold a request that was never
        // served.
        owner->ReplaceViewsPrefabRequest(*reference);
    }
}

HideInvisibleEntityPrefabSystem::HideInvisibleEntityPrefabSystem(Contexts& contexts)
    : ReactiveSystem(
          CreateCollector(contexts.game(), {Removed(GameMatcher::Visible()), Added(GameMatcher::Destroy())})),
      _view(contexts.view()) {}

// An entity hidden and shown again before this run passes the filter of
// LoadVisibleEntityPrefabSystem and not this one, so its new request is not undone. Entities that
// never had an owner are passed over.
void HideInvisibleEntityPrefabSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities)
        if (ViewEntity* owner = ContextsExtensions::GetEntityWithCreationLink(_view, e->creationIndex()))
            ScenaViewFeature::UnTrackGameObject(owner);
}

UnlinkEntitySystem::UnlinkEntitySystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.view(), Removed(ViewMatcher::ViewsInUse()))) {}

// Has to run before objects are assigned: the filter wants ViewsInUse gone, so an object given out
// again first would be skipped here and reach its new link still linked to the old entity.
void UnlinkEntitySystem::Execute(const std::vector<ViewEntity*>& entities) {
    for (ViewEntity* e : entities) {
        if (e->hasGameEntity()) e->RemoveGameEntity();
        e->viewsIView()->View->Unlink();
        if (engine::SceneObject* object = e->viewsGameObject()->GameObject.get()) object->setActive(false);
    }
}

AssignFreeGameObjectsToRequestSystem::AssignFreeGameObjectsToRequestSystem(Contexts& contexts)
    : EventReactiveSystem(CreateCollector(
          contexts.view(), {Added(ViewMatcher::ViewsPrefabRequest()), Added(ViewMatcher::ViewsGameObject()),
                            Removed(ViewMatcher::ViewsInUse())})),
      _requests(contexts.view().GetGroup(ViewMatcher::ViewsPrefabRequest())),
      _objects(contexts.view().GetGroup(ViewMatcher::ViewsGameObject())) {}

void AssignFreeGameObjectsToRequestSystem::ReserveFor(const ContextBase& context) {
    EventReactiveSystem::ReserveFor(context);
    // Two lists, because OnTrigger holds the owners and the objects at the same time.
    ViewList::Reserve(2, static_cast<std::size_t>(context.reservedEntities()));
}

// Matches the oldest waiting owner with the oldest free object of its GUID. With three owners
// waiting and two free objects, the first two owners are served and the third keeps its request,
// for which CreateGameObjectsFromPrefabSystem makes an object later in the run.
void AssignFreeGameObjectsToRequestSystem::OnTrigger() {
    ViewList::Scoped owners = InCreationOrder(_requests);
    ViewList::Scoped objects = InCreationOrder(_objects);
    for (ViewEntity* owner : *owners) {
        if (!Waiting(owner)) continue;
        const std::string& guid = owner->viewsPrefabRequest()->Reference.GUID;
        for (ViewEntity* object : *objects) {
            // ViewsInUse is read afresh for each owner, so an object given away earlier in this
            // walk is not given twice.
            if (object->hasViewsInUse() || object->viewsGameObjectHash()->Hash != guid) continue;
            owner->AddViewsAssignedView(object);
            object->AddViewsInUse(owner);
            // Replaces, because an object without a view is passed over by UnlinkEntitySystem and
            // still holds its former GameEntity.
            object->ReplaceGameEntity(owner->gameEntity()->GameEntity);
            // Done last, since guid refers into the request; the break leaves the loop before guid
            // could be read again.
            owner->RemoveViewsPrefabRequest();
            break;
        }
    }
}

SetupViewBehaviourSystem::SetupViewBehaviourSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.view(),
                                     {Added(ViewMatcher::ViewsGameObject()), Added(ViewMatcher::ViewsInUse())})) {}

void SetupViewBehaviourSystem::Execute(const std::vector<ViewEntity*>& entities) {
    for (ViewEntity* e : entities) {
        engine::SceneObject* object = e->viewsGameObject()->GameObject.get();
        if (IView* view = object != nullptr ? object->find<IView>() : nullptr) {
            // Stays on the object for good, so the lookup is done at its first assignment only.
            // Later assignments skip this system and reach LinkEntitySystem through ViewsInUse.
            e->AddViewsIView(view);
            continue;
        }
        const std::string& guid = e->viewsGameObjectHash()->Hash;
        // insert yields true only for a GUID not seen before, which limits the error to one per
        // template.
        if (_reported.insert(guid).second)
            engine::Log::error("The object template " + TemplateNameOf(guid) + " (GUID " + guid +
                               ") has no view; its objects are not linked");
    }
}

LinkEntitySystem::LinkEntitySystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(
          contexts.view(),
          {Added(ViewMatcher::ViewsGameObject()), Added(ViewMatcher::ViewsInUse()), Added(ViewMatcher::ViewsIView())})),
      _contexts(contexts) {}

void LinkEntitySystem::Execute(const std::vector<ViewEntity*>& entities) {
    for (ViewEntity* e : entities) {
        if (engine::SceneObject* object = e->viewsGameObject()->GameObject.get()) object->setActive(true);
        // The owner still exists here: UnTrackGameObject removes ViewsInUse from the object
        // whenever it flags an assigned owner, and flagged entities are destroyed last in the run.
        e->viewsIView()->View->Link(e->viewsInUse()->OwnerEntity->gameEntity()->GameEntity, _contexts);
    }
}

LoadPrefabSystem::LoadPrefabSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.view(), Added(ViewMatcher::ViewsPrefabRequest()))),
      _view(contexts.view()) {}

void LoadPrefabSystem::Execute(const std::vector<ViewEntity*>& entities) {
    for (ViewEntity* e : entities) {
        // Called for its side effect, the template entity. Preload requests pass through here too,
        // which is what loads their templates.
        TemplateEntityOf(_view, e->viewsPrefabRequest()->Reference.GUID);
    }
}

CreateGameObjectsFromPrefabSystem::CreateGameObjectsFromPrefabSystem(Contexts& contexts)
    : EventReactiveSystem(CreateCollector(
          contexts.view(), {Added(ViewMatcher::ViewsPrefabRequest()), Added(ViewMatcher::ViewsPrefabObject())})),
      _view(contexts.view()),
      _requests(contexts.view().GetGroup(ViewMatcher::ViewsPrefabRequest())) {}

// Makes one object per waiting owner without looking for free ones, as the assigning system has
// run before and left waiting only owners it had no object for.
void CreateGameObjectsFromPrefabSystem::OnTrigger() {
    ViewList::Scoped owners = InCreationOrder(_requests);
    for (ViewEntity* owner : *owners) {
        if (!Waiting(owner)) continue;
        const std::string& guid = owner->viewsPrefabRequest()->Reference.GUID;
        ViewEntity* prefab = ContextsExtensions::GetEntityWithViewsPrefabHash(_view, guid);
        // Without a loaded template the owner keeps waiting; it is looked at again when another
        // request or template object arrives.
        if (prefab == nullptr || !prefab->hasViewsPrefabObject() || !prefab->viewsPrefabObject()->GameObject) continue;
        ScenaViewFeature::MakePooledObject(_view, *prefab);
    }
}

View_DestroyPreloadEntitiesSystem::View_DestroyPreloadEntitiesSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.view(), ViewMatcher::ViewsPreload())) {}

void View_DestroyPreloadEntitiesSystem::Execute(const std::vector<ViewEntity*>& entities) {
    // Runs after LoadPrefabSystem has read the request, and before View_DestroyEntitiesSystem,
    // which removes it in the same run.
    for (ViewEntity* e : entities) e->isViewsDestroy(true);
}

View_DestroyEntitiesSystem::View_DestroyEntitiesSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.view(), ViewMatcher::ViewsDestroy())) {}

void View_DestroyEntitiesSystem::Execute(const std::vector<ViewEntity*>& entities) {
    for (ViewEntity* e : entities) e->Destroy();
}

// The order carries the logic. Owners are requested and released first, freed objects are unlinked
// before they can be assigned, and assigned ones are set up before they are linked. Templates and
// new objects come after assignment, so only unmet requests cause a spawn; the new object is
// assigned in the next run. Destruction is last, so that the systems before it can still read the
// flagged entities.
ScenaViewFeature::ScenaViewFeature(Contexts& contexts) : Feature("Scena View Feature") {
    Add(std::make_shared<PreloadRuntimePrefabsSystem>(contexts));
    Add(std::make_shared<LoadVisibleEntityPrefabSystem>(contexts));
    Add(std::make_shared<HideInvisibleEntityPrefabSystem>(contexts));
    Add(std::make_shared<UnlinkEntitySystem>(contexts));
    Add(std::make_shared<AssignFreeGameObjectsToRequestSystem>(contexts));
    Add(std::make_shared<SetupViewBehaviourSystem>(contexts));
    Add(std::make_shared<LinkEntitySystem>(contexts));
    Add(std::make_shared<LoadPrefabSystem>(contexts));
    Add(std::make_shared<CreateGameObjectsFromPrefabSystem>(contexts));
    Add(std::make_shared<View_DestroyPreloadEntitiesSystem>(contexts));
    Add(std::make_shared<View_DestroyEntitiesSystem>(contexts));
}

ViewEntity* ScenaViewFeature::MakePooledObject(ViewContext& view, const ViewEntity& prefab) {
    engine::World* world = engine::World::current();
    engine::SceneObject* object =
        world->spawnAt(*prefab.viewsPrefabObject()->GameObject, CreateGameObjectsFromPrefabSystem::ParkingPosition,
                       Quaternion::identity());
    if (object == nullptr) return nullptr;  // the spawn reported why
    // The pooled entity goes on holding this object after a level is left, so the object must not
    // go with the scene.
    world->keepAcrossSceneLoads(*object);
    ViewEntity* pooled = view.CreateEntity();
    // The hash goes on before ViewsGameObject, as code that walks the ViewsGameObject group reads
    // the hash of its members without a check.
    pooled->AddViewsGameObjectHash(prefab.viewsPrefabHash()->Hash);
    pooled->AddViewsGameObject(object);
    return pooled;
}

int ScenaViewFeature::ReserveObjects(ViewContext& view) {
    std::vector<ViewEntity*> objects;
    // A snapshot taken once; park appends what it makes, so that held also counts the new objects.
    view.GetGroup(ViewMatcher::ViewsGameObject()).GetEntities(objects);
    // Objects of the kind, free ones only or all.
    auto held = [&](const std::string& guid, bool freeOnly) {
        return static_cast<int>(std::count_if(objects.begin(), objects.end(), [&](const ViewEntity* o) {
            return (!freeOnly || !o->hasViewsInUse()) && o->viewsGameObjectHash()->Hash == guid;
        }));
    };
    // Free objects wait inactive, as a freed one does.
    auto park = [&](const ViewEntity& prefab) {
        ViewEntity* pooled = MakePooledObject(view, prefab);
        if (pooled == nullptr) return false;
        if (engine::SceneObject* object = pooled->viewsGameObject()->GameObject.get()) object->setActive(false);
        objects.push_back(pooled);
        return true;
    };

    std::vector<std::int32_t> ids;
    ObjectLabelDatabase::Instance().QueryIDAll(static_cast<std::int32_t>(LabelTypeEnum::RuntimeAsset), ids);
    for (std::int32_t id : ids) {
        const EditorFileReference* reference = ReferenceOf(id);
        if (reference == nullptr) continue;
        const std::string& guid = reference->GUID;
        ViewEntity* prefab = ContextsExtensions::GetEntityWithViewsPrefabHash(view, guid);
        if (prefab == nullptr || !prefab->hasViewsPrefabObject() || !prefab->viewsPrefabObject()->GameObject) continue;
        // Labelled ids may share a template: the second finds the object parked for the first and
        // makes none.
        if (held(guid, true) == 0) park(*prefab);
    }

    engine::World* world = engine::World::current();
    if (world == nullptr) return 0;
    std::vector<IPooledViewsUser*> users;
    world->findAll(users);
    std::vector<PooledViewsNeed> needs;
    for (const IPooledViewsUser* user : users) user->PooledViewsNeeded(needs);
    // One count per kind, the sum of its users'.
    std::sort(needs.begin(), needs.end(),
              [](const PooledViewsNeed& a, const PooledViewsNeed& b) { return a.ObjectID < b.ObjectID; });
    int shown = 0;
    for (std::size_t i = 0; i < needs.size();) {
        const std::int32_t id = needs[i].ObjectID;
        int count = 0;
        // Moves i past the whole run of one id, which lets the continue statements below go on to
        // the next kind. Negative counts add nothing: 100, -3 and 60 give 160, which the cap
        // lowers to 128.
        for (; i < needs.size() && needs[i].ObjectID == id; ++i) count += std::max(0, needs[i].Count);
        count = std::min(count, kMostPooledOfAKind);
        const EditorFileReference* reference = ReferenceOf(id);
        if (count == 0 || reference == nullptr) continue;
        shown += count;
        const std::string& guid = reference->GUID;
        // A kind not asked for yet gets its template entity as a first request would.
        const ViewEntity& prefab = TemplateEntityOf(view, guid);
        if (!prefab.hasViewsPrefabObject() || !prefab.viewsPrefabObject()->GameObject) continue;
        // Objects in use count too: with 10 wanted and 4 held, 3 of them in use, 6 are made. A
        // failed spawn ends the loop for this kind.
        int have = held(guid, false);
        while (have < count && park(prefab)) ++have;
    }
    return shown;
}

// May be called again for the same owner: without an assigned view it only sets the flag. A
// request not yet served stays on the owner, but Waiting ignores it while the flag is set.
void ScenaViewFeature::UnTrackGameObject(ViewEntity* previousEntity) {
    previousEntity->isViewsDestroy(true);
    if (!previousEntity->hasViewsAssignedView()) return;
    ViewEntity* object = previousEntity->viewsAssignedView()->GameObjectEntity;
    previousEntity->RemoveViewsAssignedView();
    // This removal is what sets off the unlinking and offers the object to waiting owners.
    object->RemoveViewsInUse();
}

}  // namespace bix
