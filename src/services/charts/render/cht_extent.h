// Object extents: every chart object's bounding box in chart units, computed once and cached in
// the object, and on request carried through the chart's view transform or through the mapping
// of an anchored group. Drawing culls with them, hit tests and the chart task's extent use them.
#pragma once
#include "cht_geom.h"
#include "cht_obj.h"

// The object's extent. visible_only matters to groups only (hidden children are left out, and
// nothing is cached); transformed carries the box through the view (or the anchored mapping at
// scale sx, sy when the parent group is anchored). A chart uses its own view and view flag.
cht_box cht_get_extent(cht_obj* obj, bool visible_only, bool transformed, const cht_view_xf& view, float sx,
                       float sy);
// The untransformed extent at scale 1.
cht_box cht_obj_extent(const cht_obj* obj, bool visible_only = false);
// The chart's extent as the chart task sees it.
cht_box cht_chart_extent(const cht_chart* chart);
// The box carried through the view with its extent pivot, or through the anchored mapping
// about the anchor at scale (sx, sy).
cht_box cht_extent_plain(const cht_box& box, const cht_view_xf& view);
cht_box cht_extent_anchored(const cht_box& box, const cht_xy& anchor, const cht_view_xf& view, float sx, float sy);
