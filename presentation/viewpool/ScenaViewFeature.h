#pragma once

// The view pool: a Game entity with ID and Visible is shown by a scene object made from the object
// template of its kind. The pool keeps every object it made (deactivated while free, kept across
// scene loads) and hands free ones to new requests of the same template before it makes more.
//
// View entities play four roles: an owner per shown Game entity (CreationLink, GameEntity, then a
// request, then its assigned object), a template entity per template GUID (ViewsPrefabHash,
// ViewsPrefabObject), a pooled object entity per scene object (ViewsGameObjectHash,
// ViewsGameObject, while assigned ViewsInUse, once set up ViewsIView, while linked GameEntity),
// and the preload requests made at start. Requests and pooled objects are walked in creation order.

#include <string>
#include <unordered_set>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "generated/Contexts.h"

namespace bix {

// Requests for the template of every object labelled as a run-time asset, made at start.
class PreloadRuntimePrefabsSystem final : public IInitializeSystem {
public:
    explicit PreloadRuntimePrefabsSystem(Contexts& contexts) : _view(contexts.view()) {}
    void Initialize() override;

private:
    ViewContext& _view;
    std::vector<std::int32_t> _ids;
};

// An entity that becomes visible, or changes kind while visible, asks for an object of its kind.
class LoadVisibleEntityPrefabSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit LoadVisibleEntityPrefabSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->isVisible() && !e->isDestroy() && e->hasID(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    ViewContext& _view;
};

// An entity that is no longer visible, or is destroyed, gives its object back.
class HideInvisibleEntityPrefabSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit HideInvisibleEntityPrefabSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return !e->isVisible() || e->isDestroy(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    ViewContext& _view;
};

// A freed object is unlinked from its entity and parked, deactivated.
class UnlinkEntitySystem final : public ReactiveSystem<ViewEntity> {
public:
    explicit UnlinkEntitySystem(Contexts& contexts);

protected:
    bool Filter(ViewEntity* e) override { return !e->hasViewsInUse() && e->hasViewsIView(); }
    void Execute(const std::vector<ViewEntity*>& entities) override;
};

// Serves waiting owners with free objects of their template.
class AssignFreeGameObjectsToRequestSystem final : public EventReactiveSystem<ViewEntity> {
public:
    explicit AssignFreeGameObjectsToRequestSystem(Contexts& contexts);
    // The pooled lists of owners and objects too, one of each at once.
    void ReserveFor(const ContextBase& context) override;

protected:
    void OnTrigger() override;

private:
    Group<ViewEntity>& _requests;
    Group<ViewEntity>& _objects;
};

// Gives a newly assigned object the view found on it; an object without one is reported once per
// template and left unlinked.
class SetupViewBehaviourSystem final : public ReactiveSystem<ViewEntity> {
public:
    explicit SetupViewBehaviourSystem(Contexts& contexts);

protected:
    bool Filter(ViewEntity* e) override { return e->hasViewsGameObject() && e->hasViewsInUse() && !e->hasViewsIView(); }
    void Execute(const std::vector<ViewEntity*>& entities) override;

private:
    std::unordered_set<std::string> _reported;
};

// Activates an assigned, set-up object and links its view to the owner's Game entity.
class LinkEntitySystem final : public ReactiveSystem<ViewEntity> {
public:
    explicit LinkEntitySystem(Contexts& contexts);

protected:
    bool Filter(ViewEntity* e) override { return e->hasViewsGameObject() && e->hasViewsInUse() && e->hasViewsIView(); }
    void Execute(const std::vector<ViewEntity*>& entities) override;

private:
    Contexts& _contexts;
};

// The first request of a template GUID makes its template entity.
class LoadPrefabSystem final : public ReactiveSystem<ViewEntity> {
public:
    explicit LoadPrefabSystem(Contexts& contexts);

protected:
    bool Filter(ViewEntity* e) override { return e->hasViewsPrefabRequest() && !e->hasViewsAssignedView(); }
    void Execute(const std::vector<ViewEntity*>& entities) override;

private:
    ViewContext& _view;
};

// Makes one object per owner still waiting whose template is loaded.
class CreateGameObjectsFromPrefabSystem final : public EventReactiveSystem<ViewEntity> {
public:
    explicit CreateGameObjectsFromPrefabSystem(Contexts& contexts);

    // Where new objects wait before their first link.
    static constexpr Vector3 ParkingPosition{0.0f, 1000.0f, 0.0f};

protected:
    void OnTrigger() override;

private:
    ViewContext& _view;
    Group<ViewEntity>& _requests;
};

class View_DestroyPreloadEntitiesSystem final : public ReactiveSystem<ViewEntity> {
public:
    explicit View_DestroyPreloadEntitiesSystem(Contexts& contexts);

protected:
    bool Filter(ViewEntity* e) override { return e->isViewsPreload(); }
    void Execute(const std::vector<ViewEntity*>& entities) override;
};

class View_DestroyEntitiesSystem final : public ReactiveSystem<ViewEntity> {
public:
    explicit View_DestroyEntitiesSystem(Contexts& contexts);

protected:
    bool Filter(ViewEntity* e) override { return e->isViewsDestroy(); }
    void Execute(const std::vector<ViewEntity*>& entities) override;
};

class ScenaViewFeature final : public Feature {
public:
    explicit ScenaViewFeature(Contexts& contexts);

    // Flags the owner for destruction and frees the object assigned to it, if any.
    static void UnTrackGameObject(ViewEntity* previousEntity);
    // A new pooled object of a loaded template, parked; nullptr when the spawn failed (reported).
    static ViewEntity* MakePooledObject(ViewContext& view, const ViewEntity& prefab);
    // Before play needs it (a level's start): a free object, parked and inactive, for every
    // run-time asset's loaded template that has none, so that the first entity of each kind made in
    // play (the first shot, splatter, death burst) takes one the pool holds, its template's assets
    // loaded with it. Then, for the kinds the level's active scripts may have shown at once
    // (IPooledViewsUser, their counts summed, kMostPooledOfAKind at most), objects of the kind up to
    // that count, in use or free. Returns the sum of those counts: the entities those objects show
    // come beside the level's own.
    static int ReserveObjects(ViewContext& view);
    // The most objects of one kind made ahead: what a kind's users may show at once is summed over
    // them, and many users (a level of hundreds of soldiers, each with its burst) are not all in
    // play at once. The shipped levels ask for at most 100 of a kind (the alien's shots, one for
    // each 2 of its 200 health).
    static constexpr int kMostPooledOfAKind = 128;
};

}  // namespace bix
