// Growing a designed layout to its texts: what moves, what grows, and that
// nothing that was apart ever comes to overlap.
#include "platform/Layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

std::ostream& operator<<(std::ostream& out, const LayoutBox& box) {
    return out << "{" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom << "}";
}

namespace {

// The encrypt window's password rows, as designed: a frame with a label and a
// box in each of two rows, and a button in the frame's area below them.
constexpr LayoutBox kFrame{24, 16, 321, 145}, kLabel1{41, 39, 101, 52}, kEdit1{112, 36, 233, 57},
    kLabel2{41, 71, 101, 84}, kEdit2{112, 68, 233, 89}, kButton{48, 104, 113, 129}, kClient{0, 0, 345, 174};

std::vector<LayoutItem> Rows(int labelWidth, int labelHeight, int editHeight) {
    return {
        {kFrame, 0, 0, true},  {kLabel1, labelWidth, labelHeight}, {kEdit1, 0, editHeight},
        {kLabel2, labelWidth, labelHeight}, {kEdit2, 0, editHeight}, {kButton, 0, 0},
        {kClient, 0, 0, true},
    };
}

struct GrowCase {
    const char* name;
    std::vector<LayoutItem> items;
    std::vector<LayoutBox> expected;
};

const GrowCase kGrowCases[] = {
    {"every text fits: nothing moves", Rows(55, 13, 21),
     {kFrame, kLabel1, kEdit1, kLabel2, kEdit2, kButton, kClient}},
    {"wider labels push both boxes right alike; the straddled button keeps its size",
     Rows(85, 13, 0),
     {{24, 16, 346, 145}, {41, 39, 126, 52}, {137, 36, 258, 57}, {41, 71, 126, 84}, {137, 68, 258, 89},
      {48, 104, 113, 129}, {0, 0, 370, 174}}},
    {"taller labels and boxes push the rows below down",
     Rows(0, 20, 32),
     // Label row 1 needs 7 more at 52 (the box grows too, being cut there), the
     // box then needs 4 more at 57; row 2 likewise at 84 and 89.
     {{24, 16, 321, 167}, {41, 39, 101, 59}, {112, 36, 233, 68}, {41, 82, 101, 102}, {112, 79, 233, 111},
      {48, 126, 113, 151}, {0, 0, 345, 196}}},
    {"boxes that touch stay apart",
     {{{0, 0, 10, 10}, 15, 0}, {{10, 0, 20, 10}, 0, 0}, {{0, 0, 20, 10}, 0, 0, true}},
     {{0, 0, 15, 10}, {15, 0, 25, 10}, {0, 0, 25, 10}}},
    {"a need smaller than the design keeps the design",
     {{{5, 5, 80, 30}, 40, 12}}, {{5, 5, 80, 30}}},
};

TEST(GrowLayout, Cases) {
    for (const GrowCase& c : kGrowCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GrowLayout(c.items), c.expected);
    }
}

bool Overlap(const LayoutBox& a, const LayoutBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool Inside(const LayoutBox& inner, const LayoutBox& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// Random layouts of controls on a grid of cells, some inside a container,
// with random needs: every need is met, boxes that were apart stay apart,
// what was inside a container stays inside it, and no box shrinks.
TEST(GrowLayout, RandomLayoutsKeepTheirShape) {
    std::mt19937 random(20261212);
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE(round);
        std::vector<LayoutItem> items;
        const LayoutBox container{10, 10, 310, 210};
        items.push_back({container, 0, 0, true});
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column) {
                if (random() % 3 == 0) continue;
                const int left = 20 + column * 70 + static_cast<int>(random() % 10);
                const int top = 20 + row * 45 + static_cast<int>(random() % 10);
                const LayoutBox box{left, top, left + 30 + static_cast<int>(random() % 25),
                                    top + 15 + static_cast<int>(random() % 20)};
                items.push_back({box, static_cast<int>(random() % 90), static_cast<int>(random() % 50)});
            }
        const std::vector<LayoutBox> grown = GrowLayout(items);
        ASSERT_EQ(grown.size(), items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_GE(grown[i].Width(), std::max(items[i].box.Width(), items[i].needWidth));
            EXPECT_GE(grown[i].Height(), std::max(items[i].box.Height(), items[i].needHeight));
            if (i > 0) {
                EXPECT_TRUE(Inside(grown[i], grown[0])) << grown[i] << " outside " << grown[0];
            }
            for (size_t j = i + 1; j < items.size(); ++j)
                if (i > 0 && !Overlap(items[i].box, items[j].box)) {
                    EXPECT_FALSE(Overlap(grown[i], grown[j])) << grown[i] << " and " << grown[j];
                }
        }
    }
}

struct MoveCase {
    const char* name;
    LayoutBox box;
    LayoutBox expected;
};

TEST(MoveInside, LeastMove) {
    const LayoutBox screen{0, 0, 1366, 768};
    const MoveCase kCases[] = {
        {"inside: stays", {525, 513, 1050, 760}, {525, 513, 1050, 760}},
        {"below the bottom: up", {525, 513, 1050, 814}, {525, 467, 1050, 768}},
        {"past the right: left", {1200, 100, 1500, 300}, {1066, 100, 1366, 300}},
        {"above and left: down and right", {-20, -5, 100, 50}, {0, 0, 120, 55}},
        {"taller than the area: top aligned", {10, 100, 300, 1000}, {10, 0, 300, 900}},
    };
    for (const MoveCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MoveInside(c.box, screen), c.expected);
    }
    // A work area that does not start at 0 (a taskbar on the left or top).
    EXPECT_EQ(MoveInside({0, 0, 100, 100}, {40, 30, 1366, 728}), (LayoutBox{40, 30, 140, 130}));
}

}  // namespace
