#include "platform/Layout.h"

#include <algorithm>

namespace {

// One axis of the layout: the room inserted at design positions. A position
// at or beyond an insertion point moves on by its amount. (At most one
// insertion per item: a plain list.)
class Stretch {
public:
    explicit Stretch(size_t items) : inserted_(items) {}
    int Shift(int at) const {
        int shift = 0;
        for (size_t i = 0; i < count_; ++i)
            if (inserted_[i].at <= at) shift += inserted_[i].amount;
        return shift;
    }
    // Room an item spanning [from, to) has now: its own size and whatever
    // was inserted inside it (its own far edge included).
    int Span(int from, int to) const { return to - from + Shift(to) - Shift(from); }
    void Insert(int at, int amount) { inserted_[count_++] = {at, amount}; }

private:
    struct Insertion {
        int at = 0, amount = 0;
    };
    std::vector<Insertion> inserted_;
    size_t count_ = 0;
};

// One axis (left/right and needWidth, or top/bottom and needHeight). Inserts
// what each item lacks at its far edge; one pass is enough, since room only
// ever grows, so an item that fits keeps fitting. Then places every item.
void GrowAxis(const std::vector<LayoutItem>& items, std::vector<LayoutBox>& boxes, int LayoutBox::*from,
              int LayoutBox::*to, int LayoutItem::*need) {
    Stretch stretch(items.size());
    for (const LayoutItem& item : items) {
        const int lacking = item.*need - stretch.Span(item.box.*from, item.box.*to);
        if (lacking > 0) stretch.Insert(item.box.*to, lacking);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const LayoutBox& designed = items[i].box;
        LayoutBox& box = boxes[i];
        box.*from = designed.*from + stretch.Shift(designed.*from);
        box.*to = items[i].container ? designed.*to + stretch.Shift(designed.*to)
                                     : box.*from + std::max(designed.*to - designed.*from, items[i].*need);
    }
}

}  // namespace

std::vector<LayoutBox> GrowLayout(const std::vector<LayoutItem>& items) {
    std::vector<LayoutBox> boxes(items.size());
    GrowAxis(items, boxes, &LayoutBox::left, &LayoutBox::right, &LayoutItem::needWidth);
    GrowAxis(items, boxes, &LayoutBox::top, &LayoutBox::bottom, &LayoutItem::needHeight);
    return boxes;
}

LayoutBox MoveInside(LayoutBox box, const LayoutBox& area) {
    const auto moveBy = [](int from, int to, int areaFrom, int areaTo) {
        if (to > areaTo) return std::max(areaTo - to, areaFrom - from);  // left or up, never past the start
        if (from < areaFrom) return areaFrom - from;
        return 0;
    };
    const int dx = moveBy(box.left, box.right, area.left, area.right);
    const int dy = moveBy(box.top, box.bottom, area.top, area.bottom);
    return {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
}
