/*
 * Checks the shop carousel by feeding it drags, item steps and frame times, and reading back its
 * scales, position, current item and calls to the owner. A release or a step only chooses a
 * target; Update then glides the content there, so most tests call Settle before they check the
 * position. The last test puts a list inside the carousel and checks which of the two receives a
 * drag. With five items 300 apart, the content runs from 0 to -1200 and the normalized position
 * from 0 to 1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shop/ScrollRectController.h"

using Shop::ScrollRectController;
using Shop::TwoLayoutScrollRect;

namespace {

// Five items 300 apart, scaled down to 0.8 away from the centre.
ScrollRectController Carousel(std::vector<int>* told = nullptr) {
    ScrollRectController c;
    c.minScale = 0.8f;
    c.GetChildItem(5, 300.0f);
    // The callback keeps the pointer, so the vector must outlive the carousel; the tests declare
    // it first.
    if (told) c.onItemChanged = [told](int id) { told->push_back(id); };
    return c;
}

void Settle(ScrollRectController& c) {
    // The cap of 600 frames, or 10 s, keeps a glide that never ends from hanging the test.
    for (int frame = 0; frame < 600 && c.isLerpMove(); ++frame) c.Update(1.0f / 60);
}

// OnDrag takes the whole travel since the drag began, not the change since the last call. A travel
// of -29 is sent as -14.5 and then -29 and still counts as 29, below the threshold of 30.
void Drag(ScrollRectController& c, float travel) {
    c.OnBeginDrag();
    c.OnDrag(travel / 2);
    c.OnDrag(travel);
    c.OnEndDrag();
}

}  // namespace

TEST(Carousel, ScaleFallsLinearlyToMinScaleAtOneSpacing) {
    ScrollRectController c = Carousel();
    struct Case {
        float distance, scale;
    } cases[] = {{0, 1.0f}, {150, 0.9f}, {-150, 0.9f}, {300, 0.8f}, {450, 0.8f}, {75, 0.95f}};
    for (const Case& k : cases)
        EXPECT_NEAR(c.ScaleAtDistance(k.distance), k.scale, 1e-5) << "at " << k.distance;

    // The same figures on the items themselves, with the content half a spacing along.
    c.OnBeginDrag();
    // With the content at -150, items 0 and 1 are both 150 from the centre, so each has 1 - 0.2 ×
    // 150 / 300 = 0.9. Item 2 is 450 away and stays at the minimum of 0.8.
    c.OnDrag(-150);
    EXPECT_NEAR(c.Scale(0), 0.9f, 1e-4);
    EXPECT_NEAR(c.Scale(1), 0.9f, 1e-4);
    EXPECT_NEAR(c.Scale(2), 0.8f, 1e-4);
}

TEST(Carousel, ReleaseBelowThirtyUnitsSnapsBackAndThirtyStepsAndTellsTheOwner) {
    std::vector<int> told;
    ScrollRectController c = Carousel(&told);
    Drag(c, -29);
    Settle(c);
    EXPECT_EQ(c.idItem(), 0);
    EXPECT_TRUE(told.empty()) << "a snap back does not tell the owner";
    EXPECT_FLOAT_EQ(c.normalizedPosition(), 0.0f);

    Drag(c, -30);
    // Checked before Settle: the owner is told at the release, not when the glide arrives.
    EXPECT_EQ(told, std::vector<int>{1});
    Settle(c);
    EXPECT_EQ(c.idItem(), 1);
    EXPECT_FLOAT_EQ(c.normalizedPosition(), 0.25f);

    Drag(c, 40);  // rightwards: back one
    EXPECT_EQ(told, (std::vector<int>{1, 0}));
}

TEST(Carousel, DragPastTheLastItemKeepsItAndTellsTheOwnerAgain) {
    std::vector<int> told;
    ScrollRectController c = Carousel(&told);
    c.SetItemImmediately(4);
    Drag(c, -60);
    // There is no item 5, so the target is held at 4, yet the owner is still called.
    // SetItemImmediately added no entry of its own.
    EXPECT_EQ(told, std::vector<int>{4});
    Settle(c);
    EXPECT_EQ(c.idItem(), 4);
    EXPECT_FLOAT_EQ(c.normalizedPosition(), 1.0f);
    EXPECT_FLOAT_EQ(c.contentX(), -1200.0f) << "the overshoot glides back";

    c.SetItemImmediately(0);
    c.PreviousItem();
    EXPECT_FALSE(c.isLerpMove()) << "no step before the first item";
}

TEST(Carousel, GlideMovesByTheFrameFractionAndStopsExactlyWithinAThousandth) {
    ScrollRectController c = Carousel();
    c.ScrollToItem(4);
    c.Update(1.0f / 60);  // 150 × 0.1 / 60 = a quarter of the way
    EXPECT_NEAR(c.normalizedPosition(), 0.25f, 1e-5);
    int frames = 1;
    while (c.isLerpMove() && frames < 1000) {
        c.Update(1.0f / 60);
        ++frames;
    }
    EXPECT_FALSE(c.isLerpMove());
    EXPECT_FLOAT_EQ(c.normalizedPosition(), 1.0f);
    // If each frame covers a quarter of what is left, the gap falls below 0.001 after 25 frames
    // (0.75^25 is about 0.00075), well within 40.
    EXPECT_LT(frames, 40);

    // A long frame is clamped to the whole way.
    c.ScrollToItem(0);
    // By the same formula 150 × 0.1 × 2 = 30 times the way, so without the clamp the content would
    // fly far past the item.
    c.Update(2.0f);
    EXPECT_FALSE(c.isLerpMove());
    EXPECT_FLOAT_EQ(c.normalizedPosition(), 0.0f);
}

TEST(Carousel, ShortReleaseDuringAGlideGoesOnToTheGlidesTarget) {
    ScrollRectController c = Carousel();
    c.ScrollToItem(3);
    c.Update(1.0f / 60);
    c.Update(1.0f / 60);
    // Makes sure the glide is still short of item 2, so that the final 0.75 comes from going on to
    // item 3 and not from the nearest item.
    ASSERT_LT(c.normalizedPosition(), 0.5f);
    c.OnBeginDrag();
    EXPECT_FALSE(c.isLerpMove()) << "a drag stops the glide";
    c.OnDrag(-10);
    c.OnEndDrag();
    Settle(c);
    EXPECT_EQ(c.idItem(), 3);
    EXPECT_FLOAT_EQ(c.normalizedPosition(), 0.75f);
}

TEST(Carousel, SingleItemStaysAtFullScale) {
    ScrollRectController c;
    c.minScale = 0.5f;
    c.GetChildItem(1, 300.0f);
    c.NextItem();
    // A travel of 100 is well over the threshold, but with one item there is nowhere to step to.
    Drag(c, -100);
    Settle(c);
    EXPECT_EQ(c.idItem(), 0);
    EXPECT_FLOAT_EQ(c.Scale(0), 1.0f);
}

TEST(NestedCarousel, VerticalListKeepsVerticalDragsAndHandsHorizontalOnesToTheCarousel) {
    std::vector<int> told;
    ScrollRectController outer = Carousel(&told);
    TwoLayoutScrollRect list(/*ownViewVertical=*/true, &outer);

    // The larger part of the movement decides: 40 down against 5 across stays with the list. The
    // result is true only when the drag goes to the carousel, as with 40 across against 10 below.
    EXPECT_FALSE(list.OnBeginDrag(5, -40));
    EXPECT_TRUE(list.ownViewEnabled());
    list.OnDrag(5);
    list.OnEndDrag();
    EXPECT_FLOAT_EQ(outer.contentX(), 0.0f) << "a vertical drag scrolls the list only";
    EXPECT_TRUE(told.empty());

    EXPECT_TRUE(list.OnBeginDrag(-40, 10));
    EXPECT_FALSE(list.ownViewEnabled()) << "the list is held still while the carousel moves";
    list.OnDrag(-80);
    EXPECT_FLOAT_EQ(outer.contentX(), -80.0f);
    list.OnEndDrag();
    EXPECT_TRUE(list.ownViewEnabled());
    // The travel of 80 was passed on in full, so the carousel applies its own threshold of 30 at
    // the release and steps to item 1.
    EXPECT_EQ(told, std::vector<int>{1});
}
