// Object extents in chart units, untransformed, at scale 1: the boxes the renderer interface
// gives the chart task and the geographic code uses. A box of four zeros is empty; unions skip
// empty boxes.
#pragma once
#include "cht_obj.h"

// Grows a to hold b (an empty a takes b; an empty b changes nothing).
void cht_box_unite(cht_box* a, const cht_box& b);
// The object's bounding box; groups unite their children (visible ones only when asked).
cht_box cht_obj_extent(const cht_obj* obj, bool visible_only = false);
// The chart's extent as the chart task sees it.
cht_box cht_chart_extent(const cht_chart* chart);
