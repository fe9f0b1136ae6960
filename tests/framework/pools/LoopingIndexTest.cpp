/*
 * Tests an index that moves around a ring of fixed capacity. It keeps two numbers: current,
 * wrapped into the ring, and an unclamped position that runs on past either end until Set restarts
 * it. Look-ahead methods and operators compute a wrapped result without moving the index.
 */
#include <gtest/gtest.h>

#include "framework/pools/LoopingIndex.h"

namespace bix {
namespace {

TEST(LoopingIndex, StepsWrapAtBothEndsAndTrackTheUnclampedPosition) {
    LoopingIndex li(5);
    li.Set(4);
    li.Next(1);
    EXPECT_EQ(li.current, 0);
    EXPECT_EQ(li.currentUnclampedIndex(), 5);
    li.Previous();
    EXPECT_EQ(li.current, 4);
    EXPECT_EQ(li.currentUnclampedIndex(), 4);
    li.Set(0);
    li.Previous();
    EXPECT_EQ(li.current, 4);
    EXPECT_EQ(li.currentUnclampedIndex(), -1);
}

TEST(LoopingIndex, LookAheadAndBehindDoNotMove) {
    struct Case {
        int at;
        int step;
        int next;
        int previous;
    };
    // In a ring of 5, 4 + 3 = 7 wraps to 2, and 1 - 3 = -2 wraps to 3. A step of 5 is a full turn.
    const Case cases[] = {{4, 3, 2, 1}, {1, 3, 4, 3}, {0, 0, 0, 0}, {2, 5, 2, 2}};
    for (const Case& c : cases) {
        LoopingIndex li(5);
        li.Set(c.at);
        EXPECT_EQ(li.NextIndex(c.step), c.next) << c.at << "+" << c.step;
        EXPECT_EQ(li.PreviousIndex(c.step), c.previous) << c.at << "-" << c.step;
        EXPECT_EQ(li + c.step, c.next);
        EXPECT_EQ(li - c.step, c.previous);
        EXPECT_EQ(li.current, c.at);
    }
}

TEST(LoopingIndex, SetWrapsOnceOnly) {
    LoopingIndex li(5);
    li.Set(7);
    EXPECT_EQ(li.current, 2);
    EXPECT_EQ(li.currentUnclampedIndex(), 7);
    // 12 - 5 = 7 is still past the end, so a value must stay below twice the capacity to land
    // inside.
    li.Set(12);
    EXPECT_EQ(li.current, 7);  // outside the ring: one wrap only
}

TEST(LoopingIndex, NextAndPreviousPropertiesAreNewIndices) {
    LoopingIndex li(3);
    li.Set(2);
    const LoopingIndex n = li.next();
    EXPECT_EQ(n.current, 0);
    // The new index starts its unclamped position at the wrapped 0, not at 3.
    EXPECT_EQ(n.currentUnclampedIndex(), 0);
    EXPECT_EQ(n.Capacity, 3);
    const LoopingIndex p = LoopingIndex(3).previous();
    EXPECT_EQ(p.current, 2);
    EXPECT_EQ(p.currentUnclampedIndex(), 2);
    EXPECT_EQ(li.current, 2);
    EXPECT_EQ(static_cast<int>(li), 2);
}

TEST(LoopingIndex, Text) {
    LoopingIndex li(5);
    li.Set(2);
    EXPECT_EQ(li.ToString(), "[2, (5)]");
    EXPECT_EQ(LoopingIndex(3).ToString(), "[0, (3)]");
}

}  // namespace
}  // namespace bix
