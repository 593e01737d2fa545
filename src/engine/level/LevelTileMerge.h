#pragma once
#include <string>
#include <vector>

namespace engine {

/// An axis-aligned box in tile units: x to the right, y up, (0, 0) the bottom-left corner of the
/// map's bottom-left cell. `x0 < x1`, `y0 < y1`.
struct TileBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const TileBox&) const = default;
};

/// Turns the solid cells of a tile map into few boxes that a body can slide along without
/// catching at seams.
///
/// A box corner that lies flush on the inside of a straight stretch of surface is where a body
/// sliding along that surface catches (the physics meets the next box's side face edge-on). The
/// merge therefore:
///  1. covers every row with its maximal horizontal runs, and joins runs that are identical in
///     consecutive rows into one box: every flat top (and bottom) surface lies on one box's edge;
///  2. for every side wall that still touches two or more boxes, adds one column box over the
///     whole wall and pulls the other boxes' ends `inset` back from it, so the wall face has no
///     seam. The topmost box keeps its end where it carries the floor's edge (the column box then
///     starts `inset` below the top instead, out of reach of a body running on the floor).
/// A column box also keeps `inset` clear of a face on its other side that runs past its top, and
/// a box inside another is dropped. Left: a body pressed against a wall within `inset` of its top
/// edge, one moving up a wall, and one pressed against a ceiling within a tile of a wall, may
/// still catch. Boxes may overlap. Deterministic order.
class LevelTileMerge {
public:
    /// `solid[row][column]`, row 0 the top line of the map (as written); every row `width` long.
    /// Cells outside the map count as empty. `inset` is in tile units (0 <= inset < 0.5).
    static std::vector<TileBox> Merge(const std::vector<std::vector<bool>>& solid, float inset);
};

}  // namespace engine
