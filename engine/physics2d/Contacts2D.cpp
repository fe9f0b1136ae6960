/*
 * Turns Box2D contacts into begin, stay and end calls on the scripts of both sides. BeginContact
 * notes touches as they start, diff compares the pairs touching now with those of the diff before,
 * and dispatchContacts runs diff and then calls the hooks event by event. Pairs are keyed by
 * shape, not fixture, so a shape made of several pieces touches another only once. Events carry
 * object ids that are looked up at delivery, because an earlier hook may have destroyed a shape.
 */
#include <algorithm>

#include "engine/physics2d/PhysicsImpl2D.h"

namespace engine {

namespace {
// The contact's points in the world, from the pair's side A.
void fillPoints(TouchingPair& pair) {
    if (pair.pointCount == 0 || pair.contact == nullptr) return;
    b2WorldManifold world;
    pair.contact->GetWorldManifold(&world);
    // Box2D's normal points from fixture A to fixture B; for a swapped pair it is turned to point
    // from the pair's lower shape to the higher.
    const Vec2 normal = pair.swapped ? -fromB2(world.normal) : fromB2(world.normal);
    for (int i = 0; i < pair.pointCount; ++i) pair.points[i] = {fromB2(world.points[i]), normal, world.separations[i]};
}

// The pair of a Box2D contact from its lower shape's side; its points are filled in only for what
// is reported (fillPoints).
bool pairOf(b2Contact& contact, TouchingPair& out) {
    const Shape2D* a = shapeOf(contact.GetFixtureA());
    const Shape2D* b = shapeOf(contact.GetFixtureB());
    if (!a || !b || a == b) return false;
    const std::uint64_t sa = PhysicsWorld2D::serialOf(*a), sb = PhysicsWorld2D::serialOf(*b);
    // Box2D may name two shapes in either order. Serials 7 and 3 are swapped, so the key begins
    // with 3, 7 both ways.
    const bool swapped = sb < sa;
    out.key = swapped ? PairKey{sb, sa, b->id(), a->id()} : PairKey{sa, sb, a->id(), b->id()};
    out.trigger = contact.GetFixtureA()->IsSensor() || contact.GetFixtureB()->IsSensor();
    const b2Body* bodyA = contact.GetFixtureA()->GetBody();
    const b2Body* bodyB = contact.GetFixtureB()->GetBody();
    // Resting means that neither body is both awake and movable: a sleeping crate on static ground
    // rests, an awake one does not.
    out.resting = !(bodyA->IsAwake() && bodyA->GetType() != b2_staticBody) &&
                  !(bodyB->IsAwake() && bodyB->GetType() != b2_staticBody);
    out.pointCount = out.trigger ? 0 : contact.GetManifold()->pointCount;
    out.contact = &contact;
    out.swapped = swapped;
    return true;
}

bool byKey(const TouchingPair& x, const TouchingPair& y) { return x.key < y.key; }

// Sorts by pair and keeps one entry per shape pair (the one with most points).
void sortUnique(std::vector<TouchingPair>& list) {
    std::sort(list.begin(), list.end(), [](const TouchingPair& x, const TouchingPair& y) {
        // More points sort first, so unique keeps the fullest entry: of two with 1 and 2 points,
        // the one with 2 stays.
        return x.key < y.key || (x.key == y.key && x.pointCount > y.pointCount);
    });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const TouchingPair& x, const TouchingPair& y) { return x.key == y.key; }),
               list.end());
}

// The list must be sorted by key, as sortUnique leaves it.
bool contains(const std::vector<TouchingPair>& sorted, const PairKey& key) {
    TouchingPair probe;
    probe.key = key;
    auto it = std::lower_bound(sorted.begin(), sorted.end(), probe, byKey);
    return it != sorted.end() && it->key == key;
}
}  // namespace

void PhysicsWorld2D::Impl::BeginContact(b2Contact* contact) {
    TouchingPair pair;
    if (!pairOf(*contact, pair)) return;
    // The contact may be gone by the step's end.
    fillPoints(pair);
    // With the points copied, the pointer is dropped so that nothing later follows it to a
    // destroyed contact.
    pair.contact = nullptr;
    begun.push_back(pair);
}

bool PhysicsWorld2D::Impl::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    const Shape2D* sa = shapeOf(a);
    const Shape2D* sb = shapeOf(b);
    if (!sa || !sb) return false;
    return owner.settings().matrix2D.collides(sa->sceneObject().layer(), sb->sceneObject().layer());
}

void PhysicsWorld2D::Impl::collectTouching(std::vector<TouchingPair>& out) {
    out.clear();
    TouchingPair pair;
    // The contact list also holds pairs whose bounding boxes merely overlap, hence IsTouching.
    for (b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext())
        if (c->IsTouching() && pairOf(*c, pair)) out.push_back(pair);
    sortUnique(out);
}

void PhysicsWorld2D::Impl::diff() {
    collectTouching(current);
    sortUnique(begun);
    events.clear();
    int order = 0;
    auto add = [&](const TouchingPair& pair, ContactPhase phase) {
        ContactEvent e{pair, phase, order++};
        if (phase == ContactPhase::End) e.pair.pointCount = 0;
        events.push_back(e);
    };
    std::size_t i = 0, j = 0;
    // Walks two sorted lists together: previous {1-2, 1-3} against current {1-3, 2-4} gives End
    // for 1-2, Stay for 1-3 and Begin for 2-4.
    while (i < previous.size() || j < current.size()) {
        if (j == current.size() || (i < previous.size() && previous[i].key < current[j].key)) {
            // Box2D may have destroyed this pair's contact already, so its points are not read.
            add(previous[i++], ContactPhase::End);
        } else if (i == previous.size() || current[j].key < previous[i].key) {
            fillPoints(current[j]);
            add(current[j++], ContactPhase::Begin);
        } else {
            // A touch between bodies that sleep or stand is not reported again until one moves.
            if (!current[j].resting) {
                fillPoints(current[j]);
                add(current[j], ContactPhase::Stay);
            }
            ++j;
            ++i;
        }
    }
    // Pairs that began and ended again within the step.
    for (const TouchingPair& b : begun) {
        // Pairs in either list were handled by the walk above; a touch that broke and formed again
        // within the step gets no second Begin.
        if (contains(current, b.key) || contains(previous, b.key)) continue;
        add(b, ContactPhase::Begin);
        add(b, ContactPhase::End);
    }
    std::sort(events.begin(), events.end(), [](const ContactEvent& x, const ContactEvent& y) {
        // Key order makes delivery independent of Box2D's list order, and the order number keeps
        // Begin before End within one pair.
        return x.pair.key < y.pair.key || (x.pair.key == y.pair.key && x.order < y.order);
    });
    // The next diff compares against this; the old list is emptied and refilled by
    // collectTouching.
    previous.swap(current);
}

void PhysicsWorld2D::dispatchContacts() {
    _impl->diff();
    using Hook = void (Script::*)(const Contact2D&);
    // Both tables are indexed by the phase's number, so their entries must follow the order of
    // ContactPhase.
    static constexpr Hook contactHooks[3] = {&Script::onContactBegin, &Script::onContactStay, &Script::onContactEnd};
    static constexpr Hook triggerHooks[3] = {&Script::onTriggerBegin, &Script::onTriggerStay, &Script::onTriggerEnd};

    // Every script of the object, as long as the object lives and stays active.
    auto callAll = [this](ObjectId objectId, Hook hook, const Contact2D& contact) {
        for (int i = 0;; ++i) {
            // Looked up again for each script, since the hook just called may have destroyed the
            // object, switched it off or changed its components.
            auto* object = static_cast<SceneObject*>(EngineObject::lookup(objectId));
            if (!object || !object->activeInTree() || i >= object->componentCount()) return;
            if (auto* script = dynamic_cast<Script*>(&object->component(i)))
                _world.guarded(*script, [&] { (script->*hook)(contact); });
        }
    };
    auto deliver = [&](ObjectId own, ObjectId other, const ContactEvent& e, bool sideB) {
        auto* ownShape = static_cast<Shape2D*>(EngineObject::lookup(own));
        if (!ownShape) return;
        // May be null when the other shape is gone; the own side still gets its call.
        auto* otherShape = static_cast<Shape2D*>(EngineObject::lookup(other));
        Contact2D contact;
        contact.ownShape = ownShape;
        contact.otherShape = otherShape;
        contact.ownBody = ownShape->body();
        contact.otherBody = otherShape ? otherShape->body() : nullptr;
        contact.pointCount = e.pair.pointCount;
        for (int p = 0; p < contact.pointCount; ++p) {
            contact.points[p] = e.pair.points[p];
            // Each side thus sees the normal pointing from itself to the other shape.
            if (sideB) contact.points[p].normal = -contact.points[p].normal;
        }
        const Hook hook = (e.pair.trigger ? triggerHooks : contactHooks)[static_cast<int>(e.phase)];
        // Both ids are taken before the first call, because its hooks may destroy the shape or the
        // body.
        const ObjectId bodyObject = contact.ownBody ? contact.ownBody->sceneObject().id() : ObjectId{};
        const ObjectId shapeObject = ownShape->sceneObject().id();
        callAll(shapeObject, hook, contact);
        if (bodyObject && !(bodyObject == shapeObject)) callAll(bodyObject, hook, contact);
    };

    _dispatching = true;
    for (const ContactEvent& e : _impl->events) {
        deliver(e.pair.key.idA, e.pair.key.idB, e, false);
        deliver(e.pair.key.idB, e.pair.key.idA, e, true);
    }
    _dispatching = false;
    // Runs after the last hook, with _dispatching off again.
    applyQueued();
}

}  // namespace engine
