/*
 * Exercises the scene hierarchy through the world object that the test fixture supplies:
 * reparenting, world and local poses, sibling order, component searches, deferred destruction and
 * parent hooks. Each test builds a small tree of scene objects, changes it through their
 * transforms or the world, then reads the result back. The search tests attach a named script to
 * each object and join the names found, so one string comparison checks both membership and order.
 * The hook test has scripts record what they see during a move.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/Harness.h"

namespace engine {
namespace {

class TransformTest : public testing::EngineTest {};

struct ParentCase {
    Vec3 parentPosition;
    // Both turns are about z, so with a uniform parent scale the world turn of the child is simply
    // their sum.
    float parentTurn;  // degrees about z
    Vec3 parentScale;
    Vec3 childPosition;
    float childTurn;
    // True holds the world pose and recomputes the local values; false holds the local values, so
    // the object moves in the world.
    bool keepWorld;
};

TEST_F(TransformTest, ParentChangeKeepsWorldOrLocalPose) {
    const ParentCase cases[] = {
        {{2, 0, 0}, 90, {1, 1, 1}, {3, 1, 0}, 0, true},       {{2, 0, 0}, 90, {1, 1, 1}, {3, 1, 0}, 0, false},
        {{-1, 4, 2}, 30, {2, 2, 2}, {0.5f, -3, 1}, 45, true}, {{-1, 4, 2}, 30, {2, 2, 2}, {0.5f, -3, 1}, 45, false},
        {{0, 0, 0}, -120, {1, 3, 1}, {1, 1, 0}, 10, true},
    };
    for (const ParentCase& c : cases) {
        SceneObject& parent = world().create("Parent");
        parent.transform().setLocalPosition(c.parentPosition);
        parent.transform().setLocalRotation(Quat::aboutZ(c.parentTurn));
        parent.transform().setLocalScale(c.parentScale);
        SceneObject& child = world().create("Child");
        Transform& t = child.transform();
        t.setLocalPosition(c.childPosition);
        t.setLocalRotation(Quat::aboutZ(c.childTurn));

        // Sampled while the child is still a root, because setParent is about to change what these
        // getters derive from.
        const Vec3 worldBefore = t.position();
        const Quat rotationBefore = t.rotation();
        ASSERT_TRUE(t.setParent(&parent.transform(), c.keepWorld));
        EXPECT_EQ(t.parent(), &parent.transform());
        if (c.keepWorld) {
            EXPECT_TRUE(approxEqual(t.position(), worldBefore, 1e-4f));
            EXPECT_TRUE(approxEqual(t.rotation(), rotationBefore));
            // The child starts at scale one, so under a parent scaled by 2 its local scale has to
            // become 0.5 for this to hold.
            EXPECT_TRUE(approxEqual(t.lossyScale(), Vec3::one(), 1e-5f));
        } else {
            // Compared exactly, since local values must be left untouched rather than recomputed.
            EXPECT_EQ(t.localPosition(), c.childPosition);
            // In the second case, {3, 1, 0} turned by 90 degrees is {-1, 3, 0}, and the parent's
            // offset of 2 on x puts the child at {1, 3, 0}.
            EXPECT_TRUE(approxEqual(t.position(), parent.transform().transformPoint(c.childPosition), 1e-4f));
            EXPECT_TRUE(approxEqual(t.rotation(), Quat::aboutZ(c.parentTurn + c.childTurn)));
        }
        // Back to the root keeping the world pose: the pose survives the round trip.
        const Vec3 worldNow = t.position();
        t.setParent(nullptr, true);
        EXPECT_TRUE(approxEqual(t.position(), worldNow, 1e-4f));
        // The child has to be detached by now: destroying an object takes its descendants with it,
        // and the child is used again on the next line.
        world().destroyNow(parent);
        world().destroyNow(child);
    }
}

TEST_F(TransformTest, WorldSettersLookAtAndDirections) {
    SceneObject& parent = world().create("P");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalRotation(Quat::aboutZ(90));
    SceneObject& child = world().create("C", &parent.transform());
    child.transform().setPosition({10, 5, 0});
    // The world offset from the parent is {0, 5, 0}; undoing the parent's 90 degree turn gives {5,
    // 0, 0}.
    EXPECT_TRUE(approxEqual(child.transform().localPosition(), Vec3{5, 0, 0}, 1e-5f));
    child.transform().setRotation(Quat::identity());
    EXPECT_TRUE(approxEqual(child.transform().localRotation(), Quat::aboutZ(-90)));
    // The target lies 8 units along +z from the child's world position, so the expected direction
    // is exactly the forward axis despite the turned parent.
    child.transform().lookAt({10, 5, 8});
    EXPECT_TRUE(approxEqual(child.transform().forward(), Vec3::forward(), 1e-5f));
    EXPECT_TRUE(approxEqual(child.transform().inverseTransformPoint(child.transform().transformPoint({1, 2, 3})),
                            Vec3{1, 2, 3}, 1e-4f));
}

TEST_F(TransformTest, HierarchyOrderNamesAndCycles) {
    SceneObject& root = world().create("Root");
    SceneObject& a = world().create("A", &root.transform());
    SceneObject& b = world().create("B", &root.transform());
    SceneObject& c = world().create("C", &root.transform());
    EXPECT_EQ(root.transform().find("B"), &b.transform());
    EXPECT_EQ(root.transform().find("Missing"), nullptr);
    c.transform().setAsFirstSibling();
    EXPECT_EQ(root.transform().child(0), &c.transform());
    // C moved to the front, making the order C, A, B and pushing A from 0 to 1.
    EXPECT_EQ(a.transform().siblingIndex(), 1);
    EXPECT_EQ(root.transform().child(7), nullptr);
    // A parent cannot move under its own descendant.
    EXPECT_FALSE(root.transform().setParent(&b.transform()));
    EXPECT_EQ(log().count(LogLevel::Error, "descendant"), 1);
    EXPECT_EQ(b.transform().root().sceneObject().name(), "Root");
    // Leaving the parent puts the object last among the scene's roots.
    b.transform().setParent(nullptr);
    const Scene& scene = world().activeScene();
    EXPECT_EQ(scene.root(scene.rootCount() - 1), &b);
    // Layers stop at 31, so 40 is clamped, and A shows that the value reaches descendants.
    root.setLayerInTree(40);
    EXPECT_EQ(a.layer(), 31);
}

class Tag : public Script {
public:
    explicit Tag(std::string n) : name(std::move(n)) {}
    std::string name;
};

// Joins in search order without separators, so a wrong order fails just as a missing tag does.
std::string names(const std::vector<Tag*>& tags) {
    std::string s;
    for (const Tag* t : tags) s += t->name;
    return s;
}

TEST_F(TransformTest, ComponentSearchInTreeAndAncestors) {
    // R -> [X (inactive) -> [Y], Z -> [W]]
    SceneObject& r = world().create("R");
    SceneObject& x = world().create("X", &r.transform());
    SceneObject& y = world().create("Y", &x.transform());
    SceneObject& z = world().create("Z", &r.transform());
    SceneObject& w = world().create("W", &z.transform());
    for (SceneObject* o : {&r, &x, &y, &z, &w}) o->add<Tag>(o->name());
    // Only X is switched off, yet Y drops out of the active searches too because its ancestor is
    // inactive.
    x.setActive(false);

    std::vector<Tag*> found;
    r.findAllInTree(found);
    EXPECT_EQ(names(found), "RZW");
    found.clear();
    r.findAllInTree(found, true);
    // Depth first, each parent ahead of its children: Y comes before Z although it lies deeper.
    EXPECT_EQ(names(found), "RXYZW");
    found.clear();
    r.findAllInChildren(found, true);
    // Direct children only: R itself and the grandchildren Y and W are left out.
    EXPECT_EQ(names(found), "XZ");
    // The starting object is held to the same rule, so an inactive X does not find even its own
    // tag.
    EXPECT_EQ(x.findInTree<Tag>(), nullptr);
    EXPECT_EQ(x.findInTree<Tag>(true)->name, "X");
    EXPECT_EQ(w.findInAncestors<Tag>()->name, "W");
    // False skips the starting object, so the search begins at the parent Z.
    EXPECT_EQ(w.findInAncestors<Tag>(false)->name, "Z");
    EXPECT_EQ(r.find<Transform>(), &r.transform());
    EXPECT_EQ(world().findFirst<Tag>()->name, "R");
    found.clear();
    world().findAll(found, true);
    EXPECT_EQ(names(found), "RXYZW");
    // The persistent scene is searched after the loaded ones, and survives its scene's unload.
    Scene& level = world().createScene("Level");
    world().setActiveScene(level);
    SceneObject& keeper = world().create("K");
    keeper.add<Tag>("K");
    world().keepAcrossSceneLoads(keeper);
    EXPECT_EQ(&keeper.scene(), &world().persistentScene());
    // Taken before the unload, after which the plain reference must not be used; the Ref then
    // tests false.
    Ref<Scene> levelRef(&level);
    world().unloadScene(level);
    EXPECT_FALSE(levelRef);
    found.clear();
    world().findAll(found);
    EXPECT_EQ(names(found), "RZWK");
}

TEST_F(TransformTest, SearchesPassOverWhatIsPendingDestroy) {
    // S, R -> [X -> [Y], Z with two tags]; S, X (with Y) and Z's first tag are destroyed.
    SceneObject& s = world().create("S");
    SceneObject& r = world().create("R");
    SceneObject& x = world().create("X", &r.transform());
    SceneObject& y = world().create("Y", &x.transform());
    SceneObject& z = world().create("Z", &r.transform());
    for (SceneObject* o : {&s, &r, &x, &y}) o->add<Tag>(o->name());
    Tag& z1 = z.add<Tag>("Z1");
    z.add<Tag>("Z2");
    world().destroy(s);
    world().destroy(x);
    world().destroy(z1);

    // Until the destructions take effect, and after.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "pending" : "destroyed");
        std::vector<Tag*> found;
        world().findAll(found, true);
        EXPECT_EQ(names(found), "RZ2");
        EXPECT_EQ(world().findFirst<Tag>(true)->name, "R");
        found.clear();
        r.findAllInTree(found, true);
        EXPECT_EQ(names(found), "RZ2");
        found.clear();
        r.findAllInChildren(found, true);
        EXPECT_EQ(names(found), "Z2");
        EXPECT_EQ(z.findInTree<Tag>()->name, "Z2");
        if (pass == 0) {
            // Checked only in the first pass, because x and z1 refer to destroyed objects after
            // the step.
            EXPECT_EQ(x.findInTree<Tag>(true), nullptr);
            EXPECT_EQ(z.find<Tag>(), &z1);  // the object's own lookup still reaches it
        }
        // Lets the queued destructions take effect, so the second pass repeats the same
        // expectations on the reduced tree.
        step();
    }
}

// Notes where its object's parent is at each parent hook.
class ParentWatcher : public Script {
public:
    std::vector<std::string> seen;

protected:
    // Still sees the old parent, as the hook runs before the link changes.
    void onParentChanging() override { seen.push_back("before:" + parentName()); }
    void onParentChanged() override {
        // The active state is read after the move, so it already reflects the new ancestors.
        seen.push_back("after:" + parentName() + (sceneObject().activeInTree() ? "" : " (inactive)"));
    }

private:
    std::string parentName() const {
        const Transform* p = transform().parent();
        return p ? p->sceneObject().name() : "root";
    }
};

TEST_F(TransformTest, ParentHooksRunBeforeAndAfterOnTheMovedTree) {
    SceneObject& a = world().create("A");
    SceneObject& b = world().create("B");
    b.setActive(false);
    SceneObject& mover = world().create("Mover", &a.transform());
    SceneObject& child = world().create("Child", &mover.transform());
    ParentWatcher& moved = mover.add<ParentWatcher>();
    ParentWatcher& below = child.add<ParentWatcher>();
    ParentWatcher& beside = a.add<ParentWatcher>();
    // B is inactive, so the move also deactivates Mover and Child. Child's own parent stays Mover,
    // yet its hooks run because it belongs to the moved tree; A, the parent left behind, hears
    // nothing.
    mover.transform().setParent(&b.transform());
    EXPECT_EQ(moved.seen, (std::vector<std::string>{"before:A", "after:B (inactive)"}));
    EXPECT_EQ(below.seen, (std::vector<std::string>{"before:Mover", "after:Mover (inactive)"}));
    EXPECT_TRUE(beside.seen.empty());
    // The same parent again, and a refused cycle, change nothing and say nothing.
    mover.transform().setParent(&b.transform());
    // Child sits under Mover, which sits under B, so this would close a loop.
    b.transform().setParent(&child.transform());
    EXPECT_EQ(moved.seen.size(), 2u);
}

}  // namespace
}  // namespace engine
