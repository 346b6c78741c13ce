#include "platform/Layout.h"

#include <algorithm>
#include <map>

namespace {

// One axis of the layout: the room inserted at design positions. A position
// at or beyond an insertion point moves on by its amount.
class Stretch {
public:
    int Shift(int at) const {
        int shift = 0;
        for (auto [point, amount] : inserted_) {
            if (point > at) break;
            shift += amount;
        }
        return shift;
    }
    // Room an item spanning [from, to) has now: its own size and whatever
    // was inserted inside it (its own far edge included).
    int Span(int from, int to) const { return to - from + Shift(to) - Shift(from); }
    void Insert(int at, int amount) { inserted_[at] += amount; }

private:
    std::map<int, int> inserted_;
};

struct Edges {
    int from, to, need;
    bool container;
};

// Inserts what each item lacks at its far edge. One pass is enough: room only
// ever grows, so an item that fits keeps fitting.
std::vector<Edges> Grow(std::vector<Edges> items) {
    Stretch stretch;
    for (const Edges& item : items) {
        const int lacking = item.need - stretch.Span(item.from, item.to);
        if (lacking > 0) stretch.Insert(item.to, lacking);
    }
    for (Edges& item : items) {
        const int size = item.to - item.from;
        const int from = item.from + stretch.Shift(item.from);
        item.to = item.container ? item.to + stretch.Shift(item.to) : from + std::max(size, item.need);
        item.from = from;
    }
    return items;
}

}  // namespace

std::vector<LayoutBox> GrowLayout(const std::vector<LayoutItem>& items) {
    std::vector<Edges> across, down;
    for (const LayoutItem& item : items) {
        across.push_back({item.box.left, item.box.right, item.needWidth, item.container});
        down.push_back({item.box.top, item.box.bottom, item.needHeight, item.container});
    }
    across = Grow(std::move(across));
    down = Grow(std::move(down));
    std::vector<LayoutBox> boxes;
    for (size_t i = 0; i < items.size(); ++i) boxes.push_back({across[i].from, down[i].from, across[i].to, down[i].to});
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
