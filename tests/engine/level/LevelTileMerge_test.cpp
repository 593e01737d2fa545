#include "engine/level/LevelTileMerge.h"

#include <algorithm>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/level/LevelLoader.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

std::vector<std::vector<bool>> Grid(const std::vector<std::string>& rows) {
    std::vector<std::vector<bool>> g;
    for (const std::string& r : rows) {
        g.emplace_back();
        for (char c : r) g.back().push_back(c == '#');
    }
    return g;
}

std::string Show(const std::vector<TileBox>& boxes) {
    std::ostringstream s;
    for (const TileBox& b : boxes) s << "{" << b.x0 << "," << b.y0 << "," << b.x1 << "," << b.y1 << "} ";
    return s.str();
}

struct MergeCase {
    const char* what;
    std::vector<std::string> map;
    std::vector<TileBox> boxes;  // inset 0.25
};

TEST(LevelTileMerge, SmallMapsGiveTheExpectedBoxes) {
    const MergeCase cases[] = {
        {"one tile", {"#"}, {{0, 0, 1, 1}}},
        {"a row is one box", {"....", "###."}, {{0, 0, 3, 1}}},
        {"a gap splits a row", {"#.#"}, {{0, 0, 1, 1}, {2, 0, 3, 1}}},
        {"identical runs join", {"###", "###"}, {{0, 0, 3, 2}}},
        {"a pillar is one box", {"#", "#", "#"}, {{0, 0, 1, 3}}},
        {"pillar on a floor", {".#.", ".#.", "###"}, {{1, 1, 2, 3}, {0, 0, 3, 1}}},
        // The flat top stays one box; the two outer walls get a column each, the lower runs pull
        // back from them, and a run inside a column box disappears.
        {"flat top over a hole",
         {"####", "#.##"},
         {{0, 1, 4, 2}, {2, 0, 3.75f, 1}, {0, 0, 1, 1.75f}, {3, 0, 4, 1.75f}}},
        // A wall face on the right built from three rows of different length: one column box,
        // starting below the top so a body on the top never touches it.
        {"ragged wall",
         {"..#", ".##", "###"},
         {{2, 2, 3, 3}, {1, 1, 2.75f, 2}, {0, 0, 2.75f, 1}, {2, 0, 3, 2.75f}}},
        {"overhang", {"###", "#..", "#.."}, {{0, 2, 3, 3}, {0, 0, 1, 2.75f}}},
        // A wall under a ceiling: the column box reaches the ceiling (nothing runs on top there).
        // A notched wall on the right border: the border face gets a column box, the notch splits
        // the left face into single rows that need none.
        {"notched wall",
         {"####", "..##", "...#", "..##"},
         {{0, 3, 4, 4}, {2, 2, 3.75f, 3}, {2, 0, 3.75f, 1}, {3, 0, 4, 3.75f}}},
        // Both faces of a column, the right one running past the top of the left one's column box.
        // The right face's column box starts below the top; the left face's keeps clear of it.
        {"both faces of a column",
         {"##.", ".#.", ".#.", ".##"},
         {{0, 3, 2, 4}, {1.25f, 0, 3, 1}, {1, 0, 1.75f, 3}, {1, 1, 2, 3.75f}}},
        {"empty map", {"...", "..."}, {}},
    };
    for (const MergeCase& c : cases) {
        std::vector<TileBox> got = LevelTileMerge::Merge(Grid(c.map), 0.25f);
        EXPECT_EQ(got, c.boxes) << c.what << ": got " << Show(got);
    }
}

// ---- properties over many random maps -------------------------------------------------------------

bool Solid(const std::vector<std::vector<bool>>& g, int c, int r) {
    return r >= 0 && r < static_cast<int>(g.size()) && c >= 0 && c < static_cast<int>(g[0].size()) &&
           g[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

bool Covered(const std::vector<TileBox>& boxes, float x, float y) {
    return std::any_of(boxes.begin(), boxes.end(),
                       [&](const TileBox& b) { return x > b.x0 && x < b.x1 && y > b.y0 && y < b.y1; });
}

TEST(LevelTileMerge, RandomMapsAreCoveredExactlyAndHaveNoSeamOnFloorsOrWalls) {
    constexpr float kInset = 0.25f, kEps = 1e-4f;
    std::mt19937 rng(1234);
    for (int trial = 0; trial < 400; ++trial) {
        int w = 1 + static_cast<int>(rng() % 9), h = 1 + static_cast<int>(rng() % 9);
        std::vector<std::vector<bool>> g(static_cast<size_t>(h), std::vector<bool>(static_cast<size_t>(w)));
        for (auto& row : g)
            for (size_t c = 0; c < row.size(); ++c) row[c] = rng() % 100 < 55;
        std::vector<TileBox> boxes = LevelTileMerge::Merge(g, kInset);
        std::ostringstream map;
        for (auto& row : g) {
            for (bool b : row) map << (b ? '#' : '.');
            map << "\n";
        }
        SCOPED_TRACE(map.str() + Show(boxes));

        // Row r of the grid (0 at the top) spans y in [h - r - 1, h - r].
        auto yTop = [&](int r) { return static_cast<float>(h - r); };
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                for (float dx : {0.1f, 0.5f, 0.9f})
                    for (float dy : {0.1f, 0.5f, 0.9f})
                        ASSERT_EQ(Covered(boxes, static_cast<float>(c) + dx, yTop(r) - 1 + dy),
                                  Solid(g, c, r))
                            << "cell " << c << "," << r;

        for (const TileBox& b : boxes) {
            for (float x : {b.x0, b.x1}) {
                // No corner inside a stretch of floor (or ceiling): a running body would catch.
                int line = static_cast<int>(std::lround(b.y1));
                if (std::fabs(b.y1 - static_cast<float>(line)) < kEps &&
                    std::fabs(x - std::round(x)) > kEps) {
                    int r = h - line;  // the row whose top is this line
                    int c = static_cast<int>(std::floor(x));
                    bool floorHere = Solid(g, c, r) && !Solid(g, c, r - 1);
                    EXPECT_FALSE(floorHere)
                        << "box top corner at x=" << x << " inside the floor of row " << r;
                }
                if (std::fabs(x - std::round(x)) < kEps && std::fabs(b.y1 - std::round(b.y1)) < kEps) {
                    int cx = static_cast<int>(std::lround(x));
                    int line = static_cast<int>(std::lround(b.y1));
                    int r = h - line;
                    // Floor line through the corner: the cells left and right below it.
                    bool left = Solid(g, cx - 1, r) && !Solid(g, cx - 1, r - 1);
                    bool right = Solid(g, cx, r) && !Solid(g, cx, r - 1);
                    EXPECT_FALSE(left && right) << "box corner " << x << "," << b.y1 << " splits a floor";
                }
                // No top corner on a wall face below its top (a body sliding down would catch).
                if (std::fabs(x - std::round(x)) < kEps) {
                    int cx = static_cast<int>(std::lround(x));
                    for (int dir : {-1, +1}) {
                        int c = dir < 0 ? cx : cx - 1;  // the solid column whose face is on this line
                        auto face = [&](int row) { return Solid(g, c, row) && !Solid(g, c + dir, row); };
                        float y = b.y1;
                        int r = h - 1 - static_cast<int>(std::floor(y - kEps));  // row just below y
                        // Face continues above and below the corner point.
                        int above = h - 1 - static_cast<int>(std::floor(y + kEps));
                        if (!face(r) || !face(above)) continue;
                        // Allowed only within `inset` of the face's top end.
                        int top = above;
                        while (face(top - 1)) --top;
                        bool nearTop = yTop(top) - y <= kInset + kEps;
                        EXPECT_TRUE(nearTop) << "box top corner " << x << "," << y << " on a wall face";
                    }
                }
            }
        }
    }
}

// ---- no snag: real bodies on merged terrain -------------------------------------------------------

constexpr float kTile = 18.0f;
constexpr float kStep = engine::kFixedDeltaTime;

/// Static terrain as the level loader builds it: one object, one box collider per merged box.
void BuildTerrain(const std::vector<std::string>& map, bool merged) {
    GameObject* t = Engine::Current().activeScene().CreateGameObject("Terrain");
    t->SetTag("Floor");
    std::vector<TileBox> boxes;
    if (merged) {
        boxes = LevelTileMerge::Merge(Grid(map), LevelLoader::kSeamInset / kTile);
    } else {
        const float rows = static_cast<float>(map.size());
        for (size_t r = 0; r < map.size(); ++r)
            for (size_t c = 0; c < map[r].size(); ++c)
                if (map[r][c] == '#') {
                    float x = static_cast<float>(c), y = rows - static_cast<float>(r) - 1;
                    boxes.push_back({x, y, x + 1, y + 1});
                }
    }
    for (const TileBox& b : boxes) {
        auto* box = t->AddComponent<BoxCollider2D>();
        box->offset = {(b.x0 + b.x1) * 0.5f * kTile, (b.y0 + b.y1) * 0.5f * kTile};
        box->size = {(b.x1 - b.x0) * kTile, (b.y1 - b.y0) * kTile};
    }
}

/// The rabbit's body: 12 x 16, gravity scale 80, no friction of its own.
Rigidbody2D* Runner(Vec2 at) {
    GameObject* g = Engine::Current().activeScene().CreateGameObject("Runner");
    g->transform().SetPosition({at.x, at.y, 0});
    auto* rb = g->AddComponent<Rigidbody2D>();
    rb->gravityScale = 80;
    auto* box = g->AddComponent<BoxCollider2D>();
    box->size = {12, 16};
    box->friction = 0;
    return rb;
}

// A flat floor of 40 columns whose depths differ column by column, with walls of several rows
// under its ends.
const std::vector<std::string> kFloor = {
    "..........................................", ".########################################.",
    ".##.####.#.###.##########.#.####.##.###.#.", "..#.##.#.#..#..#.##.#.##..#..#.#..#..#.#..",
    "..#..#.....#...#..#......#...#.#..#....#..",
};

// Drops running bodies onto the floor's top (y = 72) at 30 places, seams and tile middles alike,
// each falling at `fall` u/s and running at 90 u/s in direction `dir` as the rabbit does (its
// velocity set every step). Returns the lowest running speed seen after a step.
float RunAlongFloor(bool merged, float dir, float fall) {
    Engine e;
    BuildTerrain(kFloor, merged);
    float lowest = 1e9f;
    for (int k = 0; k < 30; ++k) {
        float x = (6.5f + static_cast<float>(k) * 0.9f) * kTile + static_cast<float>(k) * 0.37f;
        Rigidbody2D* rb = Runner({x, 4 * kTile + 8.3f + 6});
        rb->SetVelocity({90 * dir, -fall});
        for (int i = 0; i < 25; ++i) {  // 0.5 s: about 2.5 tiles of running
            e.RunFrame(kStep);
            lowest = std::min(lowest, rb->velocity().x * dir);
            rb->SetVelocity({90 * dir, rb->velocity().y});
        }
        EXPECT_NEAR(rb->position().y, 4 * kTile + 8, 0.5f) << "not on the floor";
        rb->gameObject().SetActive(false);
    }
    return lowest;
}

TEST(LevelTerrainNoSnag, RunningOntoAndAlongAFloorOfMixedColumnsKeepsItsSpeed) {
    for (float fall : {0.0f, 265.0f, 600.0f}) {
        EXPECT_GT(RunAlongFloor(true, +1, fall), 89.0f) << "falling at " << fall;
        EXPECT_GT(RunAlongFloor(true, -1, fall), 89.0f) << "falling at " << fall;
    }
}

// A wall whose right face (x = 90) is built from rows of different length, so that each row is
// a different run of tiles.
const std::vector<std::string> kWall = {
    "....#.........", "...##.........", "..###.........", ".####.........", "#####.........",
    "..###.........", "...##.........", "#####.........", "..###.........", "....#.........",
    ".####.........", "..###.........", "##############",
};

// Bodies falling at 100 u/s and pushed left at 90 u/s (set every step) meet the wall's face at 30
// heights and slide down it. Returns the smallest falling speed seen after the first step.
float SlideDownWall(bool merged) {
    Engine e;
    BuildTerrain(kWall, merged);
    float slowest = 1e9f;
    for (int k = 0; k < 30; ++k) {
        Rigidbody2D* rb = Runner({5 * kTile + 6.2f + 20, 12 * kTile + 4 - static_cast<float>(k) * 5.13f});
        for (int i = 0; i < 200 && rb->position().y > kTile + 20; ++i) {
            rb->SetVelocity({-90, -100});
            e.RunFrame(kStep);
            if (i > 0) slowest = std::min(slowest, -rb->velocity().y);
        }
        EXPECT_NEAR(rb->position().x, 5 * kTile + 6, 0.5f) << "not against the wall";
        rb->gameObject().SetActive(false);
    }
    return slowest;
}

TEST(LevelTerrainNoSnag, SlidingDownAWallOfManyRowsKeepsItsSpeed) {
    // Set to 100 down each step; gravity adds 80 * 9.81 / 60 = 13.1 within the step.
    EXPECT_GT(SlideDownWall(true), 100 + 80 * 9.81f * kStep - 1);
}

TEST(LevelTerrainNoSnag, TheSameFixturesCatchOnOneBoxPerTile) {
    // The fixtures do see seams: the same terrain with one box per tile catches the bodies.
    EXPECT_LT(RunAlongFloor(false, +1, 265.0f), 45.0f);
    EXPECT_LT(SlideDownWall(false), 50.0f);
}

}  // namespace
