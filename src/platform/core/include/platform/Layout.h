// Growing a designed layout to fit its texts. A form is designed at 96 DPI
// for one font; at another font or scale a label, button or box may need
// more room than its scaled design gives. GrowLayout gives it that room and
// keeps the rest of the design: every gap and every alignment between
// controls stays, nothing that was apart comes to overlap, and nothing moves
// when every text fits. Pure geometry, no window system.
#pragma once

#include <vector>

struct LayoutBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const LayoutBox&) const = default;
};

struct LayoutItem {
    LayoutBox box;             // designed place, already scaled
    int needWidth = 0;         // room its text needs; 0: none
    int needHeight = 0;
    bool container = false;    // encloses others: grows with what grows inside it
};

// The grown boxes, one per item, in the same order. A control that needs
// more room than its box gets it on its right and bottom side; everything at
// or beyond that edge, in the whole layout, moves on by as much (so rows and
// columns stay aligned), and containers stretch over what grew inside them.
// Any other control keeps its size and moves with its left and top edge.
std::vector<LayoutBox> GrowLayout(const std::vector<LayoutItem>& items);

// The box moved the least distance that puts it inside area; a box larger
// than the area is aligned with its left or top edge, so that the caption
// stays within reach.
LayoutBox MoveInside(LayoutBox box, const LayoutBox& area);
