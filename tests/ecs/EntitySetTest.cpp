/*
 * Drives an entity set and a simple vector-based model through the same 20000 random adds and
 * removes, and requires the same result and count after each step. Every 97 steps it also compares
 * iteration order and membership, so the set has to fill vacated slots in the same order as the
 * model. A second test pins how an exception joins its message and hint.
 */
#include "ecs/EntitySet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ecs/Entity.h"
#include "ecs/MorvelException.h"

namespace bix {
namespace {

// A plain model of the slot table: vacated slots are taken most recent first; an emptied set
// starts again from slot 0.
struct SlotModel {
    std::vector<Entity*> slots;
    std::vector<int> free;
    int count = 0;
    bool Add(Entity* e) {
        // A null in slots marks a vacated place, so e must not be null.
        if (std::find(slots.begin(), slots.end(), e) != slots.end()) return false;
        if (!free.empty()) {
            slots[static_cast<std::size_t>(free.back())] = e;
            free.pop_back();
        } else {
            slots.push_back(e);
        }
        ++count;
        return true;
    }
    bool Remove(Entity* e) {
        auto it = std::find(slots.begin(), slots.end(), e);
        if (it == slots.end()) return false;
        *it = nullptr;
        free.push_back(static_cast<int>(it - slots.begin()));
        // Once the last member goes, the vacated slots are forgotten along with the table. With A
        // in slot 0 and B in slot 1, removing A then B leaves free as {0, 1}; without the reset
        // the next entity would land in slot 1 instead of slot 0.
        if (--count == 0) {
            slots.clear();
            free.clear();
        }
        return true;
    }
    std::vector<Entity*> Members() const {
        std::vector<Entity*> out;
        for (Entity* e : slots)
            if (e) out.push_back(e);
        return out;
    }
};

TEST(EntitySet, AgreesWithTheSlotModelUnderRandomChurn) {
    std::vector<Entity> pool(300);
    EntitySet set;
    SlotModel model;
    // The fixed seed repeats the same sequence on each run, so a failing step number can be
    // reproduced.
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        // Bias towards growth first, then towards shrinking, so the set both grows its table and empties.
        const bool add = (random() % 100) < (step < 10000 ? 65u : 35u);
        Entity* e = &pool[random() % pool.size()];
        ASSERT_EQ(add ? set.Add(e) : set.Remove(e), add ? model.Add(e) : model.Remove(e)) << step;
        ASSERT_EQ(set.count(), model.count);
        if (step % 97 == 0) {
            std::vector<Entity*> members(set.begin(), set.end());
            ASSERT_EQ(members, model.Members()) << step;
            for (Entity& candidate : pool) {
                const bool inModel = std::find(model.slots.begin(), model.slots.end(), &candidate) != model.slots.end();
                ASSERT_EQ(set.Contains(&candidate), inModel);
            }
        }
    }
    set.Clear();
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(set.begin(), set.end());
    EXPECT_EQ(set.First(), nullptr);
}

TEST(MorvelExceptionText, MessageAloneOrWithHint) {
    EXPECT_STREQ(MorvelException("only", std::nullopt).what(), "only");
    EXPECT_STREQ(MorvelException("message", "hint").what(), "message\nhint");
    EXPECT_STREQ(MorvelException("message", "").what(), "message\n");
    EXPECT_STREQ(
        ContextDoesNotContainEntityException("'Game' cannot destroy Entity_3()!", "This cannot happen!?!").what(),
        "'Game' cannot destroy Entity_3()!\nContext does not contain entity!\nThis cannot happen!?!");
    EXPECT_STREQ(CollectorException("m", "h").what(), "m\nh");
}

}  // namespace
}  // namespace bix
