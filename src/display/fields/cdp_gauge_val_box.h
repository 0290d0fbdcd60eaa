// The value-box gauge: a white frame with its label above it and the value the page writes into
// the record, shown as a readout in the box, limited to the gauge record's range. Variant 0 shows
// the value centred in the box, variant 1 right-aligned 4 pixels inside its right edge.
#pragma once
#include <cstdint>

#include "cdp_gauge_cmn.h"

enum : uint32_t {
  CDP_GAUGE_VAL_BOX_NDLS = 2,
  CDP_GAUGE_VAL_BOX_LBL = 21,            // 20 characters and the terminator
  CDP_GAUGE_VAL_BOX_TXT = 0xFF00FFFFu,
};

struct cdp_gauge_val_box {
  float x, y, w, h;
  uint8_t variant;                                   // 0 or 1; any other value draws as 0
  char label[CDP_GAUGE_VAL_BOX_LBL];
  float value;                                       // the value shown, written by the page
  cdp_gauge_rdout_rec ndls[CDP_GAUGE_VAL_BOX_NDLS];  // the readout of each variant, bound to value
  cdp_gauge_rdout_fmt rdout_fmt;
};

extern "C" {
// Lays the box out at (x, y, w, h) with the label (cut to 20 characters) and the value invalid.
void cdp_gauge_val_box_init(cdp_gauge_val_box* g, const char* label, const cdp_gauge_scale* scale, float x, float y,
                            float w, float h, uint8_t variant);
// The frame, the label and the variant's readout, on the drawing events of the gauges.
void cdp_gauge_val_box_draw(cdp_ctx* ctx, const cdp_gauge_val_box* g, const cdp_msg* msg);
}
