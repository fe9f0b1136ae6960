/*
 * Checks the helpers that find, add and destroy components, walk the object tree and shake a
 * transform, all on one small tree built by the fixture. Ordinary destruction takes effect at the
 * end of a frame, so the tests step the world before they look at what is left. Shake is a routine
 * and is run by a separate script object, which lets a test destroy the shaken object while the
 * routine's owner lives on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "framework/extensions/GameObjectExtension.h"
#include "framework/extensions/TransformExtension.h"
#include "tests/framework/extensions/ScriptedRandom.h"

namespace bix {
namespace {

namespace GO = GameObjectExtension;
namespace TE = TransformExtension;
using engine::SceneObject;
using engine::Transform;

struct Marker : engine::Component {};
struct Other : engine::Component {};
// Has no tie to Component, so finding it on an object means going from a component to an unrelated
// base.
struct IFace {
    virtual ~IFace() = default;
};
// Its IFace part is separate from its Component part, which is why the tests convert to IFace
// before comparing pointers.
struct WithFace : engine::Component, IFace {};

// Starts a routine at a moment the test picks. A second run replaces the handle, so the handle
// speaks for the latest routine.
class Runner : public engine::Script {
public:
    engine::RoutineHandle handle;
    void run(engine::Routine r) { handle = startRoutine(std::move(r)); }
};

// R -> A -> B -> C, and R -> D; D is switched off.
class SceneHelpersTest : public engine::testing::EngineTest {
protected:
    SceneHelpersTest()
        : r(world().create("R")),
          a(world().create("A", &r.transform())),
          b(world().create("B", &a.transform())),
          c(world().create("C", &b.transform())),
          d(world().create("D", &r.transform())) {
        d.setActive(false);
    }
    // Members are initialised in the order they are declared here, and each object is created
    // under one listed before it. Moving a child above its parent would use an unbound reference.
    SceneObject& r;
    SceneObject& a;
    SceneObject& b;
    SceneObject& c;
    SceneObject& d;
};

TEST_F(SceneHelpersTest, CastOrGetOrAddAddsOnceAndAgainAfterADestruction) {
    Marker& first = GO::CastOrGetOrAddComponent<Marker>(a);
    EXPECT_EQ(&GO::CastOrGetOrAddComponent<Marker>(a), &first);
    // Still two components, so the second call handed back the first marker and added nothing.
    EXPECT_EQ(a.componentCount(), 2);  // transform and marker
    GO::TryDestroyComponent<Marker>(a);
    // The removal is completed by this step; only then does the lookup find nothing.
    step(1);
    EXPECT_EQ(a.find<Marker>(), nullptr);
    GO::CastOrGetOrAddComponent<Marker>(a);
    EXPECT_NE(a.find<Marker>(), nullptr);

    Other& other = b.add<Other>();
    // The second argument is the component held so far. Having the wrong type, it is marked for
    // destruction and a marker is added in its place. In the next call it already has the right
    // type and comes back unchanged.
    Marker& fresh = GO::CastOrGetOrAddComponent<Marker>(b, &other);
    EXPECT_TRUE(other.pendingDestroy());
    EXPECT_EQ(b.find<Marker>(), &fresh);
    Marker& same = GO::CastOrGetOrAddComponent<Marker>(b, &fresh);
    EXPECT_EQ(&same, &fresh);
    step(1);
    EXPECT_EQ(b.find<Other>(), nullptr);

    // The component goes on the parent of the given transform, here A. R has no parent, so the
    // same call on it throws.
    Other& added = GO::AddComponentInParent<Other>(b.transform());
    EXPECT_EQ(a.find<Other>(), &added);
    EXPECT_THROW(GO::AddComponentInParent<Other>(r.transform()), std::logic_error);
}

TEST_F(SceneHelpersTest, ImmediateChildrenAndChildrenWithoutSelf) {
    Marker& onSelf = r.add<Marker>();
    c.add<Marker>();  // a great-grandchild
    Marker& onA = a.add<Marker>();
    Marker& onD = d.add<Marker>();
    // Neither R's own marker nor the one on C counts, and D is left out because it is switched
    // off. Passing true lets D in.
    EXPECT_EQ(GO::GetComponentsInImmmediateChildren<Marker>(r), (std::vector<Marker*>{&onA}));
    EXPECT_EQ(GO::GetComponentsInImmmediateChildren<Marker>(r, true), (std::vector<Marker*>{&onA, &onD}));
    EXPECT_EQ(GO::GetComponentInImmmediateChildren<Marker>(r), &onA);
    EXPECT_TRUE(GO::GetComponentsInImmmediateChildren<Other>(r).empty());
    EXPECT_EQ(GO::GetComponentInImmmediateChildren<Other>(r), nullptr);

    Marker& second = r.add<Marker>();
    // Just the calling component is left out, not its whole object: the second marker on R is
    // still listed, and first. D's marker is missing because D is switched off.
    const std::vector<Marker*> without = GO::GetComponentsInChildrenWithoutSelf<Marker>(onSelf);
    ASSERT_EQ(without.size(), 3u);  // second on R, A's, C's
    EXPECT_EQ(without[0], &second);

    // Pre-order, switched-off objects included, one per object.
    const std::vector<Marker*> prefab = GO::FindComponentsInPrefab<Marker>(r.transform());
    // R has two markers but gives one entry, followed by those of A, C and D.
    ASSERT_EQ(prefab.size(), 4u);
    EXPECT_EQ(prefab[0], &onSelf);
    EXPECT_EQ(prefab[1], &onA);
    EXPECT_EQ(prefab[3], &onD);
}

TEST_F(SceneHelpersTest, SearchesUpTheParentChain) {
    WithFace& face = c.add<WithFace>();
    // GetComponentInParents begins above the given object, while the OrSelf forms begin with the
    // object itself and accept null.
    EXPECT_EQ(GO::GetComponentInParents<WithFace>(c), nullptr);
    EXPECT_EQ(GO::GetComponentInParentOrSelf<WithFace>(&c), &face);
    EXPECT_EQ(GO::GetInterfaceInParentOrSelf<IFace>(&c), static_cast<IFace*>(&face));
    EXPECT_EQ(GO::GetInterface<IFace>(c), static_cast<IFace*>(&face));
    EXPECT_EQ(GO::GetComponentInParentOrSelf<WithFace>(nullptr), nullptr);

    r.add<Marker>();
    // The result is the object just below the one that holds the component: the marker is on R, so
    // C and A both give A. R holds it itself and gives R.
    EXPECT_EQ(GO::FindGameObjectParentOfType<Marker>(c), &a);
    EXPECT_EQ(GO::FindGameObjectParentOfType<Marker>(r), &r);
    EXPECT_EQ(GO::FindGameObjectParentOfType<Marker>(a), &a);
    EXPECT_EQ(GO::FindGameObjectParentOfType<Other>(c), nullptr);
    // This one returns the holder itself and begins above the start, so R finds nothing.
    EXPECT_EQ(GO::FindParentOfType<Marker>(c), &r);
    EXPECT_EQ(GO::FindParentOfType<Marker>(r), nullptr);
    EXPECT_EQ(GO::GetComponentInParents<Marker>(b), r.find<Marker>());

    b.rename("Level2");
    // Part of a name is enough to match, and the search begins with the object itself, as the next
    // call shows.
    EXPECT_EQ(&GO::FindParentWithName(c, "Lev"), &b);
    EXPECT_EQ(&GO::FindParentWithName(c, "C"), &c);
    try {
        GO::FindParentWithName(c, "Boss");
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "No Bossfound in parents name. C");
    }
    EXPECT_EQ(GO::Depth(r), 0);
    // Each level counts 2: B is two levels below R and gives 4. The second argument is added on
    // top, so C, three levels down, gives 2 * 3 + 1 = 7.
    EXPECT_EQ(GO::Depth(b), 4);
    EXPECT_EQ(GO::Depth(c, 1), 7);
}

TEST_F(SceneHelpersTest, LayersWalkAndNames) {
    // The layer is set on A and everything below it, but not on R above. A null object is accepted
    // and ignored.
    GO::SetLayerRecursively(&a, 5);
    EXPECT_EQ(a.layer(), 5);
    EXPECT_EQ(c.layer(), 5);
    EXPECT_EQ(r.layer(), 0);
    GO::SetLayerRecursively(nullptr, 5);
    std::vector<std::string> names;
    GO::ForEach(r.transform(), [&](Transform& t) { names.push_back(t.sceneObject().name()); });
    // A parent comes before its children, one branch is finished before the next, and D is visited
    // although it is switched off.
    EXPECT_EQ(names, (std::vector<std::string>{"R", "A", "B", "C", "D"}));
    // The root's own name is not part of the path. D is not above C, and in that case the path is
    // just C's name.
    EXPECT_EQ(TE::GetRelativePath(&r.transform(), c.transform()), "A/B/C");
    EXPECT_EQ(TE::GetRelativePath(&b.transform(), c.transform()), "C");
    EXPECT_EQ(TE::GetRelativePath(&d.transform(), c.transform()), "C");
    EXPECT_EQ(GO::GetFirstChildByNameRecursive(r.transform(), "C"), &c.transform());
    // The search covers what lies below the start, not the start itself.
    EXPECT_EQ(GO::GetFirstChildByNameRecursive(r.transform(), "R"), nullptr);
}

TEST_F(SceneHelpersTest, ChildLookUps) {
    Transform* found = nullptr;
    EXPECT_TRUE(TE::TryGetChild(r.transform(), "A", found));
    EXPECT_EQ(found, &a.transform());
    // B is a grandchild, and only direct children are looked at. The failed call also clears the
    // result that the first call had set.
    EXPECT_FALSE(TE::TryGetChild(r.transform(), "B", found));
    EXPECT_EQ(found, nullptr);

    // A direct child "x" with a marker beats a deeper "x" in the first child's subtree.
    SceneObject& deepX = world().create("x", &a.transform());
    deepX.add<Marker>();
    SceneObject& directX = world().create("x", &r.transform());
    Marker& direct = directX.add<Marker>();
    Marker* child = nullptr;
    EXPECT_TRUE(TE::TryGetChildRecursive(r.transform(), "x", child));
    EXPECT_EQ(child, &direct);
    Other* none = nullptr;
    // A child called "x" exists but has no Other, so the name alone does not make a match.
    EXPECT_FALSE(TE::TryGetChild(r.transform(), "x", none));
    EXPECT_FALSE(TE::TryGetChildRecursive(r.transform(), "x", none));
    // A named child without the component does not stop the search.
    world().create("y", &r.transform());
    SceneObject& deepY = world().create("y", &b.transform());
    Marker& yMarker = deepY.add<Marker>();
    EXPECT_TRUE(TE::TryGetChildRecursive(r.transform(), "y", child));
    EXPECT_EQ(child, &yMarker);
}

TEST_F(SceneHelpersTest, DestroyingChildren) {
    world().create("E", &r.transform());
    world().create("F", &r.transform());
    // R now has the children A, D, E and F. The condition picks A and E, and the remaining D and F
    // keep their order.
    TE::DestroyAllChildren(r.transform(),
                           [](Transform& t) { return t.sceneObject().name() == "E" || t.sceneObject().name() == "A"; });
    EXPECT_EQ(r.transform().childCount(), 4);  // deferred to the end of the frame
    step(1);
    ASSERT_EQ(r.transform().childCount(), 2);
    EXPECT_EQ(r.transform().child(0)->sceneObject().name(), "D");
    EXPECT_EQ(r.transform().child(1)->sceneObject().name(), "F");
    world().create("G", &d.transform());
    world().create("H", &d.transform());
    // Without a condition all children go, here even under a parent that is switched off.
    TE::DestroyAllChildren(d.transform());
    step(1);
    EXPECT_EQ(d.transform().childCount(), 0);
    TE::DestroyAllChildrenOnValidate(r.transform());  // at once: D and F are gone now
    EXPECT_EQ(r.transform().childCount(), 0);
}

TEST_F(SceneHelpersTest, ShakeOfNoTimeEndsInItsFirstStep) {
    Runner& runner = world().create("Runner").add<Runner>();
    b.transform().setPosition({3, 4, 5});
    int completed = 0;
    step(1);
    runner.run(TE::Shake(b.transform(), 0.0f, 1, 1, 0.1f, [&] { ++completed; }));
    // With no time to run, the routine finishes inside the start call: the callback has run and no
    // step is needed. The x and y stay, while z goes from 5 to 0.
    EXPECT_FALSE(runner.handle.running());
    EXPECT_EQ(b.transform().position(), engine::Vec3(3, 4, 0));
    EXPECT_EQ(completed, 1);
}

TEST_F(SceneHelpersTest, ShakeSwingsOnRealTimeAndReturnsToItsStart) {
    Runner& runner = world().create("Runner").add<Runner>();
    backend().setDelta(0.1f);
    clock().setScale(0.0f);  // real time goes on
    b.transform().setPosition({3, 4, 5});
    testing::ScriptedRandom random;
    // The draws alternate in sign so that the shake swings to both sides, and fifty of them are
    // queued for the run.
    for (int i = 0; i < 50; ++i) {
        random.floats.push_back(i % 2 == 0 ? 0.5f : -0.25f);
    }
    int completed = 0;
    step(1);
    runner.run(TE::Shake(b.transform(), 0.5f, 1, 1, 0.5f, [&] { ++completed; }));
    bool moved = false;
    // The cap of 40 steps makes a shake that never ends fail the check below instead of hanging
    // the test.
    for (int i = 0; i < 40 && runner.handle.running(); ++i) {
        step(1);
        const engine::Vec3 p = b.transform().position();
        if (p.x != 3.0f || p.y != 4.0f) moved = true;
        // The sideways swing is limited to 0.25, the largest draw of 0.5 taken by half, with a
        // little room for rounding.
        EXPECT_LE(std::fabs(p.x - 3.0f), 0.5f * 0.5f + 1e-4f);
    }
    EXPECT_TRUE(moved);
    EXPECT_FALSE(runner.handle.running());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(b.transform().position(), engine::Vec3(3, 4, 0));

    // A leg of no length (zero amplitudes) finishes at once instead of dividing by zero.
    random.floats.assign(50, 0.0f);
    runner.run(TE::Shake(b.transform(), 0.3f, 0, 0, 0.5f, [&] { ++completed; }));
    step(10);
    EXPECT_EQ(completed, 2);
    // A division of 0 by 0 would leave NaN in the position, and NaN would slip through ordinary
    // range checks.
    EXPECT_FALSE(std::isnan(b.transform().position().x));
}

TEST_F(SceneHelpersTest, ShakeEndsQuietlyWhenItsTransformIsDestroyed) {
    Runner& runner = world().create("Runner").add<Runner>();
    backend().setDelta(0.1f);
    int completed = 0;
    step(1);
    runner.run(TE::Shake(c.transform(), 5.0f, 1, 1, 1.0f, [&] { ++completed; }));
    EXPECT_TRUE(runner.handle.running());
    // The runner sits on another object, so destroying C does not take the routine's owner away;
    // the shake itself has to notice that its transform is gone. Three steps of 0.1 s are far
    // short of its 5 s, so it cannot have ended by time, and the completion callback must stay
    // uncalled.
    world().destroy(c);
    step(3);
    EXPECT_FALSE(runner.handle.running());
    EXPECT_EQ(completed, 0);
}

}  // namespace
}  // namespace bix
