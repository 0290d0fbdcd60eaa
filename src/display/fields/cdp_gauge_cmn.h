// What the gauges share: setting up their text records, readouts and range tables, drawing a
// text record, a readout through the value field and a readout's invalid box, the zone colouring
// of texts and readouts, and the filled box.
#pragma once
#include <cstdint>

#include "cdp_fld.h"
#include "cdp_gauge_lin.h"

enum : uint32_t {
  CDP_GAUGE_TXT_CHARS = 24,
  CDP_GAUGE_FAIL_BOX_W = 25,
};

extern "C" {
// Copies at most cap - 1 characters and terminates (null: empty).
void cdp_gauge_copy_text(char* dst, uint32_t cap, const char* src);
// A text record at (x, y): white, no box, empty, with its anchors and size.
void cdp_gauge_set_txt(cdp_gauge_txt* t, float x, float y, float fx, float fy, float size);
// A readout at (x, y), white, size 15, limited to the scale, bound to no value.
void cdp_gauge_set_rdout(cdp_gauge_rdout_rec* r, float x, float y, float fx, float fy, const cdp_gauge_scale* scale);
// The range table from the scale's points (at most 10); the other rows 9.9e24 and zone 6.
void cdp_gauge_fill_rngs(const cdp_gauge_scale* scale, cdp_gauge_rng* rngs);
// The readout format of a gauge after its set-up: kind 10, no unit text, conversion option 1.
void cdp_gauge_rdout_fmt_dflt(cdp_gauge_rdout_fmt* f);

// A text record snapped to whole pixels.
void cdp_gauge_draw_txt(cdp_ctx* ctx, const cdp_gauge_txt* t);
// A readout through the value field: the kind's format, the unit text in place of the glyph, the
// font from the size, as many underscores as the maximum has digits when invalid; a value outside
// the limits (in either order) is invalid in the out-of-range colour without a box. The boxed
// form frames the text with a 1.5-pixel line.
void cdp_gauge_draw_rdout(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, uint16_t kind, const char* unit, uint8_t opt);
void cdp_gauge_draw_rdout_boxed(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, uint16_t kind, const char* unit,
                                uint8_t opt);
// The readout's invalid box: 25 pixels wide, as high as its text, at its place and anchors.
void cdp_gauge_draw_fail_box(const cdp_gauge_rdout_rec* r);
// A black rectangle of the given opacity.
void gdi_fill_rect_alpha(float x, float y, float w, float h, uint32_t opacity);
}

// A value is valid when it is finite and not the invalid marker (or beyond it).
inline bool cdp_gauge_valid(float v) { return v == v && v < 9.9e24f && v > -9.9e24f; }
