/*
 * Tests two ways of reusing scene objects. GameObjectBuffer copies a source object on demand,
 * hands the copies out through Get and takes them back for the next round. ComponentPool keeps a
 * row of components whose first item is the template itself, switches them on and off to match a
 * capacity and walks them with a ring cursor. Both sets of tests compare pointers and the world's
 * object count to show that existing copies are reused and not made again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/Harness.h"
#include "framework/core/ComponentPool.h"
#include "framework/core/GameObjectBuffer.h"

namespace bix {
namespace {

class Card : public engine::Script {
public:
    int Number = 0;
    // Names Number to the engine's visitor; the first test expects a copy to hold the source's 4.
    template <class V>
    void fields(V& v) {
        v("Number", Number);
    }
};

class RowPool : public ComponentPool<Card> {};

class GameObjectPoolsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        // Registered before the boot and before any test copies a Card.
        world().catalog().add<Card>("Card");
        harness.boot();
    }

    bool Active(const Card* c) const { return c->sceneObject().activeSelf(); }
};

TEST_F(GameObjectPoolsTest, BufferMakesCopiesUnderItsParentAndTellsAboutNewOnes) {
    engine::SceneObject& source = world().create("Card");
    source.add<Card>().Number = 4;
    // The source is switched off, so an active result from Get shows that the buffer activates
    // what it hands out.
    source.setActive(false);
    engine::SceneObject& list = world().create("List");

    GameObjectBuffer<Card> buffer(source);
    int created = 0;
    buffer.SetOnCreateNewFunction([&created](Card&) { ++created; });
    buffer.SetParent(&list.transform(), false);
    Card* first = buffer.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(&first->sceneObject(), &source);
    EXPECT_EQ(first->Number, 4);
    EXPECT_EQ(first->transform().parent(), &list.transform());
    EXPECT_TRUE(Active(first));
    EXPECT_EQ(created, 1);
    EXPECT_EQ(buffer.Count(), 1);

    // A copy at the root of the scene survives scene loads.
    GameObjectBuffer<Card> rootBuffer(source);
    Card* root = rootBuffer.Get();
    EXPECT_EQ(&root->sceneObject().scene(), &world().persistentScene());
}

TEST_F(GameObjectPoolsTest, BufferReusesItsItemsInTheSameOrder) {
    engine::SceneObject& source = world().create("Card");
    source.add<Card>();
    GameObjectBuffer<Card> buffer(source);
    int created = 0;
    buffer.SetOnCreateNewFunction([&created](Card&) { ++created; });
    // A braced list is evaluated from left to right, so the vector holds the items in the order
    // Get returned them.
    std::vector<Card*> firstRound{buffer.Get(), buffer.Get(), buffer.Get()};
    // Takes back all items and also switches them off, unlike Release further down, which leaves
    // its item visible.
    buffer.ReleaseAllActive();
    EXPECT_EQ(buffer.Count(), 0);
    for (Card* c : firstRound) EXPECT_FALSE(Active(c));

    // Counted after the first round, so any copy made in the second would show.
    const int objects = world().objectCount();
    std::vector<Card*> secondRound{buffer.Get(), buffer.Get(), buffer.Get()};
    EXPECT_EQ(secondRound, firstRound);
    EXPECT_EQ(world().objectCount(), objects);
    EXPECT_EQ(created, 3);

    // Release keeps the item visible; the next Get hands it out again.
    buffer.Release(secondRound[1]);
    EXPECT_EQ(buffer.Count(), 2);
    EXPECT_TRUE(Active(secondRound[1]));
    EXPECT_EQ(buffer.Get(), secondRound[1]);

    // Switches the items off but leaves them handed out, so Count stays at 3.
    buffer.HideAllActive();
    EXPECT_EQ(buffer.Count(), 3);
    for (Card* c : secondRound) EXPECT_FALSE(Active(c));

    buffer.ReleaseAllActive();
    buffer.Get();
    buffer.Get();
    // Two items are out and a third lies ready, so reaching 5 takes two new copies: 3 + 2 = 5
    // created in all.
    buffer.MakeRoom(5);
    EXPECT_EQ(buffer.Count(), 5);
    EXPECT_EQ(created, 5);
    // Asking for less than is already out takes nothing back.
    buffer.MakeRoom(1);
    EXPECT_EQ(buffer.Count(), 5);
}

class ComponentPoolTest : public GameObjectPoolsTest {
protected:
    void SetUp() override {
        // The base registers Card and boots the harness, so it has to run before anything is
        // created here.
        GameObjectPoolsTest::SetUp();
        engine::SceneObject& owner = world().create("Pool");
        engine::SceneObject& row = world().create("Row", &owner.transform());
        // An offset other than zero, so that a copy which lost its local position would be
        // noticed.
        row.transform().setLocalPosition(engine::Vec3(0.0f, 5.0f, 0.0f));
        templateRow = &row.add<Card>();
        pool = &owner.add<RowPool>();
        // The template already sits under the pool and becomes item 0, so a capacity of n needs n
        // - 1 copies.
        pool->Prefab = templateRow;
    }

    std::vector<bool> Activity() const {
        std::vector<bool> result;
        // An empty reference counts as inactive, so a lost item shows up as false and does not
        // crash the test.
        for (const engine::Ref<Card>& e : pool->Container) result.push_back(e.get() != nullptr && Active(e.get()));
        return result;
    }

    Card* templateRow = nullptr;
    RowPool* pool = nullptr;
};

TEST_F(ComponentPoolTest, CapacityMakesCopiesOnceAndOnlyTogglesThemAfterwards) {
    pool->Capacity(3);
    ASSERT_EQ(pool->Container.size(), 3u);
    EXPECT_EQ(pool->Item(0), templateRow);
    EXPECT_EQ(pool->Item(1)->transform().parent(), &pool->transform());
    EXPECT_EQ(pool->Item(2)->transform().localPosition(), engine::Vec3(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(Activity(), (std::vector<bool>{true, true, true}));

    const int objects = world().objectCount();
    // The two surplus items are switched off but stay in the container, ready for the next rise.
    pool->Capacity(1);
    EXPECT_EQ(Activity(), (std::vector<bool>{true, false, false}));
    pool->Capacity(3);
    EXPECT_EQ(Activity(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(world().objectCount(), objects);

    // Writing the same capacity only activates.
    pool->Item(1)->sceneObject().setActive(false);
    pool->Capacity(3);
    EXPECT_EQ(Activity(), (std::vector<bool>{true, true, true}));
    EXPECT_THROW(pool->Capacity(-1), std::invalid_argument);
}

TEST_F(ComponentPoolTest, TheCursorHandsOutInTurn) {
    pool->Capacity(3);
    EXPECT_EQ(pool->next(), pool->Item(0));
    EXPECT_EQ(pool->next(), pool->Item(1));
    EXPECT_EQ(pool->next(), pool->Item(2));
    // next() returns the item under the cursor and then advances, so the third call wraps from 2
    // to 0.
    EXPECT_EQ(pool->index.current, 0);
    // previous() moves first and returns afterwards: from 0 it wraps back to 2, and the cursor
    // stays there.
    EXPECT_EQ(pool->previous(), pool->Item(2));
    EXPECT_EQ(pool->current(), pool->Item(2));
}

TEST_F(ComponentPoolTest, ACapacityChangeKeepsTheCursorInsideTheNewRing) {
    struct Case {
        int from;
        int cursor;
        int to;
        int expected;
    };
    // A cursor beyond the new size wraps by remainder: 4 in a ring of 3 gives 1, and 8 gives 2.
    // When the ring grows from 3 to 6, cursor 2 stays where it is.
    for (const Case& c : {Case{5, 4, 3, 1}, Case{10, 8, 3, 2}, Case{3, 2, 6, 2}}) {
        pool->Capacity(c.from);
        pool->index.Set(c.cursor);
        pool->Capacity(c.to);
        EXPECT_EQ(pool->index.current, c.expected) << c.from << " -> " << c.to << " at " << c.cursor;
        EXPECT_TRUE(Active(pool->current()));
    }
}

TEST_F(ComponentPoolTest, ResetRebuildsFromTheTemplate) {
    pool->Capacity(4);
    std::vector<Card*> oldCopies{pool->Item(1), pool->Item(2), pool->Item(3)};
    // Moves the cursor off 0, so that finding it at 0 after the reset means something.
    pool->next();
    pool->Reset();
    ASSERT_EQ(pool->Container.size(), 4u);
    EXPECT_EQ(pool->Item(0), templateRow);
    for (Card* old : oldCopies) {
        // The old copies are marked for destruction but still exist until the next step, so
        // reading them here is valid.
        EXPECT_TRUE(old->sceneObject().pendingDestroy());
        for (int i = 1; i < 4; ++i) EXPECT_NE(pool->Item(i), old);
    }
    // After a reset even the template is switched off; writing the capacity again, though it is
    // still 4, activates the row.
    EXPECT_EQ(Activity(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(pool->index.current, 0);
    step();
    // The template and three new copies; the step was needed to remove the old ones.
    EXPECT_EQ(pool->transform().childCount(), 4);
    pool->Capacity(4);
    EXPECT_EQ(Activity(), (std::vector<bool>{true, true, true, true}));
}

}  // namespace
}  // namespace bix
