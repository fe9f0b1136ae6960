/*
 * Checks how ScrollRectElementBasePool lends a few row elements to a longer list: binding, reuse,
 * release and the sizes rows read back. The fixture builds a canvas, a list with its pool and a
 * row template, then prepares six rows for three elements. NeedElemOnBottom binds a row to an
 * element, places it and calls Fill, after which the row's uiItem and the element's index point at
 * each other. The tests begin with BindFirstThree, which uses up the pool, so that a further row
 * must take over an element.
 */
#include "ui/widgets/ScrollRectPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/TypeCatalog.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiWorld.h"

namespace bix {
namespace {

// A list view that counts what its rows tell it.
class CountingList final : public engine::Script, public IScrollRect {
public:
    int heights = 0;
    int widths = 0;
    void OnElementHeightChanged(ScrollRectItem& /*item*/) override { ++heights; }
    void OnElementWidthChanged(ScrollRectItem& /*item*/) override { ++widths; }
};

class CountingElement final : public ScrollRectElement {
public:
    // Counts preparations, not constructions: ResetPool calls OnCreate again on an element that
    // already exists.
    int created = 0;
    int refreshed = 0;
    void OnCreate() override { ++created; }
    void Refresh() override { ++refreshed; }
};

class RowPool final : public ScrollRectElementBasePool<CountingElement> {};

class ScrollRectPoolTest : public engine::testing::EngineTest {
protected:
    ScrollRectPoolTest() {
        engine::installUi(engine());
        harness.boot();
        // Copies of the row template are made through the catalog.
        world().catalog().add<CountingElement>("CountingElement");
        engine::SceneObject& canvas = world().create("Canvas");
        canvas.add<engine::Canvas>();
        engine::SceneObject& listObject = world().create("List", &canvas.transform());
        listObject.add<engine::UiRect>();
        list = &listObject.add<CountingList>();
        pool = &listObject.add<RowPool>();
        engine::SceneObject& row = world().create("Row", &listObject.transform());
        // The template's size is where the pool's default width of 100 and height of 50 come from.
        row.add<engine::UiRect>().sizeBeyondAnchors = {100.0f, 50.0f};
        pool->Prefab = &row.add<CountingElement>();
        pool->currentCapacity = 3;
        // Called after the template and the capacity are set, so that the pool starts from both.
        pool->Reset();
        // Records the element's index as Fill finds it, which shows whether the element was
        // already bound to the row at that moment.
        pool->Fill = [this](ScrollRectItem& item, CountingElement& element) {
            fills.push_back(std::to_string(item.index) + "->" + std::to_string(element.index));
        };
        for (int i = 0; i < 6; ++i) {
            rows[i].index = i;
            rows[i].m_height = 50.0f;
            rows[i].ScrollRectInterface = list;
        }
    }
    // Rows 0..2 bound at 0, -50, -100.
    void BindFirstThree() {
        // Rows go downwards, so y falls by 50 a row. A true result means a new binding. A failed
        // ASSERT leaves only this helper, not the test that called it.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(pool->NeedElemOnBottom(rows[i], i, -50.0f * i, false, false));
    }

    CountingList* list = nullptr;
    RowPool* pool = nullptr;
    ScrollRectItem rows[6];
    std::vector<std::string> fills;
};

TEST_F(ScrollRectPoolTest, RowsBindToFreeElementsAndTheLinesFollowThem) {
    EXPECT_EQ(pool->DefaultHeight(), 50.0f);
    EXPECT_EQ(pool->DefaultWidth(), 100.0f);
    BindFirstThree();
    // Free elements carry index -1, and Fill still sees it: the new index is assigned after the
    // fill.
    EXPECT_EQ(fills, (std::vector<std::string>{"0->-1", "1->-1", "2->-1"}));
    EXPECT_EQ(pool->TopIndex(), 0);
    EXPECT_EQ(pool->BottomIndex(), 2);
    EXPECT_EQ(pool->TopLine(), 0.0f);
    // The lower edge of the last row: its position of -100 less its height of 50.
    EXPECT_EQ(pool->BottomLine(), -150.0f);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(rows[i].uiItem(), nullptr);
        EXPECT_EQ(rows[i].uiItem()->index, i);
        EXPECT_TRUE(rows[i].uiItem()->sceneObject().activeSelf());
    }
    // A row already shown is only moved, and filled again only when asked.
    EXPECT_FALSE(pool->NeedElemOnBottom(rows[1], 1, -60.0f, false, false));
    EXPECT_EQ(rows[1].uiItem()->rectTransform()->anchorOffset.y, -60.0f);
    EXPECT_EQ(fills.size(), 3u);
    EXPECT_FALSE(pool->NeedElemOnBottom(rows[1], 1, -60.0f, false, true));
    // The element was already bound, so Fill now sees index 1. The result stays false even though
    // the row was filled again.
    EXPECT_EQ(fills.back(), "1->1");
}

TEST_F(ScrollRectPoolTest, WithNoFreeElementTheOneFarthestBehindIsReusedAndItsRowUnbound) {
    BindFirstThree();
    // Kept now, because the row's uiItem becomes null once its element is taken away.
    ScrollRectElement* first = rows[0].uiItem();
    // Moving down (row 3 lies past the mean index 1): the smallest index goes.
    ASSERT_TRUE(pool->NeedElemOnBottom(rows[3], 3, -150.0f, false, false));
    EXPECT_EQ(rows[3].uiItem(), first);
    EXPECT_EQ(rows[0].uiItem(), nullptr);
    EXPECT_EQ(first->index, 3);
    // Moving up again (row 0 lies before the mean): the largest index goes.
    ScrollRectElement* last = rows[3].uiItem();
    // Rows 1, 2 and 3 are bound, with a mean of 2; row 0 lies before it, so the element of row 3
    // is taken.
    ASSERT_TRUE(pool->NeedElemOnBottom(rows[0], 0, 0.0f, false, false));
    EXPECT_EQ(rows[0].uiItem(), last);
    EXPECT_EQ(rows[3].uiItem(), nullptr);
}

TEST_F(ScrollRectPoolTest, AnElementWithNoHeightCountsAsFreeEvenWhileItShowsARow) {
    BindFirstThree();
    ScrollRectElement* middle = rows[1].uiItem();
    // Without this, row 4 would take the element of row 0, the smallest index; a free element goes
    // first.
    middle->Height(0.0f);
    ASSERT_TRUE(pool->NeedElemOnBottom(rows[4], 4, -200.0f, false, false));
    EXPECT_EQ(rows[4].uiItem(), middle);
    EXPECT_EQ(rows[1].uiItem(), nullptr);
    // The new row gave the element its own height back.
    EXPECT_EQ(middle->Height(), 50.0f);
}

TEST_F(ScrollRectPoolTest, ResettingThePoolFreesAndHidesEveryElement) {
    BindFirstThree();
    CountingElement* e = static_cast<CountingElement*>(rows[2].uiItem());
    // Taken as a baseline, since the element has been prepared before in a number of calls that
    // does not matter here.
    const int created = e->created;
    pool->RefreshFills();
    EXPECT_EQ(e->refreshed, 1);
    pool->ResetPool();
    EXPECT_EQ(e->index, -1);
    EXPECT_FALSE(e->sceneObject().activeSelf());
    EXPECT_EQ(e->created, created + 1);
    // Handed out again, it is switched on and prepared once more.
    ASSERT_TRUE(pool->NeedElemOnBottom(rows[5], 5, 0.0f, false, false));
    EXPECT_TRUE(rows[5].uiItem()->sceneObject().activeSelf());
}

TEST_F(ScrollRectPoolTest, ARowReadsItsSizeFromItsElementAndTellsTheList) {
    BindFirstThree();
    rows[0].uiItem()->rectTransform()->setSizeAlong(engine::Axis::Vertical, 80.0f);
    rows[0].scale(0.5f);
    // The row reads 80 from its element and returns it scaled: 80 * 0.5 = 40. The stored m_height
    // stays unscaled at 80.
    EXPECT_EQ(rows[0].height(), 40.0f);
    EXPECT_EQ(rows[0].m_height, 80.0f);
    EXPECT_EQ(rows[0].width(), 50.0f);
    // The change from 50 to 80 is reported once, when height() is read; the width, which the
    // fixture never set, is reported once as well.
    EXPECT_EQ(list->heights, 1);
    EXPECT_EQ(list->widths, 1);
    EXPECT_EQ(rows[0].scale(), 0.5f);
    // Unbound rows keep their own numbers.
    EXPECT_EQ(rows[5].height(), 50.0f);
    EXPECT_EQ(rows[5].ToString(), "[ScrollRectItem: uiItem=, height=50, poolIndex=0, index=5]");
}

}  // namespace
}  // namespace bix
