/*
 * Exercises the life cycle of scene singletons: a request returns the stored instance, else
 * searches the scene for a live copy, else creates one if the type's attribute allows it. A
 * component also stores itself when it wakes, so the last copy to wake wins until it is destroyed.
 * The stored pointer and the Disposed flag are static per type and outlive a test's world, which
 * is why SetUp resets every type used here. Destruction takes effect at the next step, so many
 * checks depend on where step() stands. A final test covers the plain singleton that needs no
 * world.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/Harness.h"
#include "framework/core/BasicSingleton.h"
#include "framework/core/TarnSingleton.h"

namespace bix {
namespace {

// Counts the times it became the stored instance.
class Plain : public TarnSingleton<Plain> {
public:
    int initCompleted = 0;
    void OnSingletonInitComplete() override { ++initCompleted; }
};

class Kept : public TarnSingleton<Kept> {
public:
    // The second flag moves the object to the persistent scene. The others leave creation on
    // demand allowed and no template in use.
    static constexpr TarnSingletonAttribute SingletonAttribute{false, true, false, ""};
};

// Inherits its parent's attribute.
class KeptHeir : public TarnSingleton<KeptHeir> {
public:
    static constexpr TarnSingletonAttribute SingletonAttribute = Kept::SingletonAttribute;
};

class Existing : public TarnSingleton<Existing> {
public:
    // The first flag forbids creation, so a request without a copy in the scene yields null.
    static constexpr TarnSingletonAttribute SingletonAttribute{true, false, false, ""};
};

// Built from an object template in the resources.
class Overlay : public TarnSingleton<Overlay> {
public:
    static constexpr TarnSingletonAttribute SingletonAttribute{false, true, true, "Canvases/OverlayCanvas"};
};

// Built from the template named after its type.
class Panel : public TarnSingleton<Panel> {
public:
    static constexpr TarnSingletonAttribute SingletonAttribute{false, false, true, ""};
};

// The component's type string has to match the name under which SetUp registers Overlay in the
// catalog, or the template could not be turned into an Overlay.
constexpr const char* kOverlayTemplate = R"({"kind":"template","version":1,"objects":[
  {"id":1,"name":"OverlayCanvas","components":[{"id":2,"type":"Overlay"}]}]})";
// Deliberately has an object but no component, so building it gives no Panel to return.
constexpr const char* kEmptyTemplate = R"({"kind":"template","version":1,"objects":[{"id":1,"name":"Panel"}]})";

class SingletonTest : public engine::testing::EngineTest {
protected:
    // Overlay is registered because its template refers to it by name; the other types are added
    // directly from C++ or, for Panel, never appear in a template. The resets come before boot so
    // that no pointer from an earlier test's world is left when this one starts.
    void SetUp() override {
        world().catalog().add<Overlay>("Overlay");
        Overlay::ResetForTests();
        Panel::ResetForTests();
        Plain::ResetForTests();
        Kept::ResetForTests();
        KeptHeir::ResetForTests();
        Existing::ResetForTests();
        harness.boot();
    }

    // Compares scene addresses, so it asks whether the object lives in that very scene, not in one
    // that looks alike.
    bool Persistent(const engine::SceneObject& object) { return &object.scene() == &world().persistentScene(); }
};

TEST_F(SingletonTest, MissingSingletonIsCreatedOnFirstRequestNamedAfterItsType) {
    EXPECT_FALSE(Plain::Initialized());
    Plain* made = Plain::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->sceneObject().name(), "Plain");
    EXPECT_EQ(made->initCompleted, 1);  // woken inside the request
    EXPECT_TRUE(Plain::Initialized());
    EXPECT_EQ(Plain::Instance(), made);
    // The second request reused the stored instance; a second creation would make this 2.
    EXPECT_EQ(world().objectCount(), 1);
    EXPECT_FALSE(Persistent(made->sceneObject()));
}

TEST_F(SingletonTest, TheAttributeDecidesAboutCreatingAndKeeping) {
    Kept* kept = Kept::Instance();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(Persistent(kept->sceneObject()));
    // The heir is a separate singleton type with its own stored instance, and only the attribute
    // value is shared with Kept.
    ASSERT_NE(KeptHeir::Instance(), nullptr);
    EXPECT_TRUE(Persistent(KeptHeir::Instance()->sceneObject()));

    // A refused request must leave nothing stored, so that a copy placed later can still be picked
    // up.
    EXPECT_EQ(Existing::Instance(), nullptr);
    EXPECT_FALSE(Existing::Initialized());
    Existing& live = world().create("Placed").add<Existing>();
    EXPECT_EQ(Existing::Instance(), &live);
}

TEST_F(SingletonTest, ALiveCopyInTheSceneIsFound) {
    Plain& placed = world().create("Placed").add<Plain>();
    Plain::ResetForTests();  // as if the stored instance were lost
    EXPECT_EQ(Plain::Instance(), &placed);
    EXPECT_EQ(world().objectCount(), 1);
}

// Waking does not remove duplicates; a search does. With A, B and C alive, C is stored and all
// three remain. Once C is gone, the request finds A, keeps it and destroys B's object.
TEST_F(SingletonTest, TwoCopiesAreResolvedToTheFirstFound) {
    Kept& a = world().create("A").add<Kept>();
    Kept& b = world().create("B").add<Kept>();
    Kept& c = world().create("C").add<Kept>();
    EXPECT_EQ(Kept::Instance(), &c);  // the copy that woke last is stored

    // The stored copy goes away: the next request searches.
    world().destroy(c.sceneObject());
    // destroy() only marks the object. The stored instance is cleared and Disposed set when the
    // step carries the destruction out.
    step();
    EXPECT_FALSE(Kept::Initialized());
    EXPECT_TRUE(Kept::Disposed);

    EXPECT_EQ(Kept::Instance(), &a);  // the first found; B's object is destroyed
    EXPECT_TRUE(b.sceneObject().pendingDestroy());
    EXPECT_TRUE(Persistent(a.sceneObject()));

    // When the duplicate's destruction takes effect it clears the instance; the next request finds
    // the survivor again.
    step();
    EXPECT_FALSE(Kept::Initialized());
    EXPECT_EQ(Kept::Instance(), &a);
    // B and C are gone, and finding A again did not create a new object.
    EXPECT_EQ(world().objectCount(), 1);
}

// If the search took A, the request would return an object that vanishes at the next step, and B
// would be destroyed as its duplicate, leaving no copy at all.
TEST_F(SingletonTest, TheSearchPassesOverACopyWhoseDestructionIsPending) {
    Kept& a = world().create("A").add<Kept>();
    Kept& b = world().create("B").add<Kept>();
    Kept& c = world().create("C").add<Kept>();
    world().destroy(c.sceneObject());  // the stored copy goes: the next request searches
    step();
    ASSERT_FALSE(Kept::Initialized());

    // A is doomed but still in the scene when the request comes.
    world().destroy(a.sceneObject());
    EXPECT_EQ(Kept::Instance(), &b);
    EXPECT_FALSE(b.sceneObject().pendingDestroy());
    EXPECT_TRUE(Persistent(b.sceneObject()));
    // A's destruction takes effect here, and the request after it must still lead to B.
    step();
    EXPECT_EQ(Kept::Instance(), &b);
    EXPECT_EQ(world().objectCount(), 1);
}

TEST_F(SingletonTest, DisposedFollowsQuitPauseAndSetActive) {
    Plain* p = Plain::Instance();
    // The pause is scheduled for the second step and the resume for the third, so Disposed reads
    // false, true, false over three steps.
    backend().pauseAt(2, true);
    backend().pauseAt(3, false);
    step();
    EXPECT_FALSE(Plain::Disposed);
    step();
    EXPECT_TRUE(Plain::Disposed);
    step();
    EXPECT_FALSE(Plain::Disposed);

    p->SetActive(false);
    EXPECT_FALSE(p->sceneObject().activeSelf());
    // Disposed is also true while the object is merely inactive, so it does not prove that the
    // instance is gone.
    EXPECT_TRUE(Plain::Disposed);
    p->SetActive(true);
    EXPECT_TRUE(p->sceneObject().activeSelf());
    EXPECT_FALSE(Plain::Disposed);
}

TEST_F(SingletonTest, InactiveOnStartDeactivatesAtTheStart) {
    Plain* p = Plain::Instance();
    // Set after the object woke but before its first step, because the flag is read at the start
    // and not on waking.
    p->InactiveOnStart = true;
    step();
    EXPECT_FALSE(p->sceneObject().activeSelf());
    EXPECT_TRUE(Plain::Disposed);
}

TEST_F(SingletonTest, InitOnlyWhenMissingAndPreWarmStoresWithoutTelling) {
    Plain::Init();
    Plain* first = Plain::Instance();
    // An instance is already stored, so this call must neither replace it nor create another.
    Plain::Init();
    EXPECT_EQ(Plain::Instance(), first);

    engine::SceneObject& other = world().create("Other");
    other.setActive(false);
    Plain& sleeping = other.add<Plain>();  // not woken: inactive
    // Waking would have stored the copy and raised initCompleted. PreWarm only stores it,
    // replacing first, and the counter stays 0.
    sleeping.PreWarm();
    EXPECT_EQ(Plain::Instance(), &sleeping);
    EXPECT_EQ(sleeping.initCompleted, 0);
    first->InitEditor();  // always asks again: the stored instance is live
    EXPECT_EQ(Plain::Instance(), &sleeping);
}

TEST_F(SingletonTest, ATemplateSingletonIsBuiltFromItsResource) {
    harness.writeResource("Canvases/OverlayCanvas.tpl.json", kOverlayTemplate);
    Overlay* overlay = Overlay::Instance();
    ASSERT_NE(overlay, nullptr);
    // The name comes from the template's object, unlike a singleton made without a template, which
    // is named after its type.
    EXPECT_EQ(overlay->sceneObject().name(), "OverlayCanvas");
    EXPECT_TRUE(Persistent(overlay->sceneObject()));
    EXPECT_EQ(Overlay::Instance(), overlay);
}

// The two failures differ: a resource that cannot be found throws, while a template lacking the
// component returns null. Neither stores an instance, so a later request starts afresh.
TEST_F(SingletonTest, AMissingTemplateFailsTheRequestAndStoresNothing) {
    EXPECT_THROW(Overlay::Instance(), std::runtime_error);
    EXPECT_FALSE(Overlay::Initialized());
    EXPECT_EQ(world().objectCount(), 0);
    harness.writeResource("Canvases/OverlayCanvas.tpl.json", kOverlayTemplate);
    EXPECT_NE(Overlay::Instance(), nullptr);  // the next request tries again

    // A template without the component: no instance, nothing kept.
    harness.writeResource("Panel.tpl.json", kEmptyTemplate);
    EXPECT_EQ(Panel::Instance(), nullptr);
    EXPECT_FALSE(Panel::Initialized());
}

// Has no base class, which shows that BasicSingleton wraps a type from outside.
struct Counter {
    int value = 0;
};

// Uses no fixture because no world is involved. The instance is shared through the type, so the
// value 5 written through one reference is read back through the next call.
TEST(BasicSingleton, OneInstanceMadeOnFirstUse) {
    Counter& c = BasicSingleton<Counter>::Instance();
    c.value = 5;
    EXPECT_EQ(&BasicSingleton<Counter>::Instance(), &c);
    EXPECT_EQ(BasicSingleton<Counter>::Instance().value, 5);
}

}  // namespace
}  // namespace bix
