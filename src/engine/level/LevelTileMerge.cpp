#include "engine/level/LevelTileMerge.h"

#include <algorithm>

namespace engine {
namespace {

// A box in cells: columns [c0, c1), rows r0..r1 (row 0 at the top), plus how far each side is
// pulled in (tile units).
struct CellBox {
    int c0, c1, r0, r1;
    float left = 0, right = 0, top = 0;
    bool column = false;  // a wall box added over a whole side face
};

class Grid {
public:
    explicit Grid(const std::vector<std::vector<bool>>& s) : s_(s) {
        rows_ = static_cast<int>(s.size());
        for (auto& r : s) cols_ = std::max(cols_, static_cast<int>(r.size()));
    }
    bool operator()(int c, int r) const {
        if (r < 0 || r >= rows_ || c < 0) return false;
        const auto& row = s_[static_cast<size_t>(r)];
        return c < static_cast<int>(row.size()) && row[static_cast<size_t>(c)];
    }
    int rows() const { return rows_; }
    int cols() const { return cols_; }

private:
    const std::vector<std::vector<bool>>& s_;
    int rows_ = 0, cols_ = 0;
};

// Step 1: maximal runs per row, identical runs of consecutive rows joined.
std::vector<CellBox> Runs(const Grid& g) {
    std::vector<CellBox> boxes;
    std::vector<size_t> open;  // boxes ending at the previous row
    for (int r = 0; r < g.rows(); ++r) {
        std::vector<size_t> next;
        for (int c = 0; c < g.cols();) {
            if (!g(c, r)) {
                ++c;
                continue;
            }
            int a = c;
            while (c < g.cols() && g(c, r)) ++c;
            auto it = std::find_if(open.begin(), open.end(),
                                   [&](size_t i) { return boxes[i].c0 == a && boxes[i].c1 == c; });
            if (it != open.end()) {
                boxes[*it].r1 = r;
                next.push_back(*it);
            } else {
                boxes.push_back(CellBox{a, c, r, r});
                next.push_back(boxes.size() - 1);
            }
        }
        open = std::move(next);
    }
    return boxes;
}

// Step 2 for one side: `dir` -1 for faces looking left (solid at c, empty at c - 1), +1 right.
void Walls(const Grid& g, std::vector<CellBox>& boxes, int dir, float inset) {
    for (int c = 0; c < g.cols(); ++c) {
        for (int r = 0; r < g.rows();) {
            auto face = [&](int row) { return g(c, row) && !g(c + dir, row); };
            if (!face(r)) {
                ++r;
                continue;
            }
            int r0 = r;
            while (r < g.rows() && face(r)) ++r;
            int r1 = r - 1;
            std::vector<size_t> touching;
            size_t wall = boxes.size();
            for (size_t i = 0; i < boxes.size(); ++i) {
                const CellBox& b = boxes[i];
                bool edge = dir < 0 ? b.c0 == c : b.c1 == c + 1;
                if (!edge || b.r0 < r0 || b.r1 > r1) continue;
                touching.push_back(i);
                if (b.column && b.r0 == r0 && b.r1 == r1) wall = i;  // the other side's column box
            }
            if (touching.size() < 2) continue;  // one box already spans the whole wall
            bool topOpen = !g(c, r0 - 1);
            for (size_t i : touching) {
                CellBox& b = boxes[i];
                if (i == wall || (!b.column && b.r0 == r0 && topOpen)) continue;  // carries the floor's edge
                (dir < 0 ? b.left : b.right) = inset;
            }
            if (wall == boxes.size()) {
                CellBox w{c, c + 1, r0, r1};
                w.top = topOpen ? inset : 0.0f;
                w.column = true;
                // A face on the column's other side running past this box's top would meet its
                // top corner: keep that side clear of it.
                auto other = [&](int row) { return g(c, row) && !g(c - dir, row); };
                if (!topOpen && other(r0 - 1) && other(r0)) (dir < 0 ? w.right : w.left) = inset;
                boxes.push_back(w);
            }
        }
    }
}
}  // namespace

std::vector<TileBox> LevelTileMerge::Merge(const std::vector<std::vector<bool>>& solid, float inset) {
    Grid g(solid);
    std::vector<CellBox> boxes = Runs(g);
    Walls(g, boxes, -1, inset);
    Walls(g, boxes, +1, inset);

    std::vector<TileBox> out;
    out.reserve(boxes.size());
    const float rows = static_cast<float>(g.rows());
    for (const CellBox& b : boxes) {
        TileBox t;
        t.x0 = static_cast<float>(b.c0) + b.left;
        t.x1 = static_cast<float>(b.c1) - b.right;
        t.y1 = rows - static_cast<float>(b.r0) - b.top;
        t.y0 = rows - static_cast<float>(b.r1) - 1.0f;
        if (t.x0 < t.x1 && t.y0 < t.y1) out.push_back(t);
    }
    // A box inside another adds nothing but corners.
    auto inside = [](const TileBox& a, const TileBox& b) {
        return a.x0 >= b.x0 && a.x1 <= b.x1 && a.y0 >= b.y0 && a.y1 <= b.y1;
    };
    std::vector<TileBox> kept;
    kept.reserve(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        bool redundant = false;
        for (size_t k = 0; k < out.size() && !redundant; ++k)
            redundant = k != i && inside(out[i], out[k]) && (!(out[i] == out[k]) || k < i);
        if (!redundant) kept.push_back(out[i]);
    }
    return kept;
}

}  // namespace engine
