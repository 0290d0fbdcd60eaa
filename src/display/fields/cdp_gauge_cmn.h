// What the gauges share: setting up their text records, readouts and range tables, drawing a
// text record, a readout through the value field and a readout's invalid box, the zone colouring
// of texts and readouts, and the filled box.
#pragma once
#include <cstdint>

#include "cdp_fld.h"
#include "cdp_gauge_lin.h"
#include "gdi_gauge.h"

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

// A text record snapped to whole pixels; an empty one draws nothing.
void cdp_gauge_draw_txt(cdp_ctx* ctx, const cdp_gauge_txt* t);
// The unit text of a readout whose page names its unit itself: the number alone, without the
// unit's glyph (an empty unit text leaves the glyph of the kind's format).
extern const char cdp_gauge_no_unit[];
// The unit text a readout format gives its readouts: none at all, or its own (empty: the glyph).
const char* cdp_gauge_fmt_unit(const cdp_gauge_rdout_fmt* f);
// A readout through the value field: the kind's format, the unit text in place of the glyph, the
// font from the size, as many underscores as the maximum has digits when invalid; a value outside
// the limits (in either order) is invalid in the out-of-range colour without a box. The boxed
// form frames the text with a 1.5-pixel line.
void cdp_gauge_draw_rdout(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, uint16_t kind, const char* unit, uint8_t opt);
void cdp_gauge_draw_rdout_boxed(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, uint16_t kind, const char* unit,
                                uint8_t opt);
// The limited readout: the record's value of the kind, with conversion option opt, boxed or not;
// outside the record's limits it is invalid in the out-of-range colour, as the readouts draw it.
void gdi_draw_val_lim(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, uint16_t kind, uint8_t boxed, uint8_t opt);
// The box a readout's text would take showing v (9.9e24: its invalid form) at its place and
// anchors: x0, y0, x1, y1. False, the box untouched, when the readout cannot be measured.
bool cdp_gauge_measure_rdout(cdp_ctx* ctx, const cdp_gauge_rdout_rec* r, uint16_t kind, const char* unit, uint8_t opt,
                             float v, int16_t* box);
// The readout's invalid box: 25 pixels wide, as high as its text, at its place and anchors.
void cdp_gauge_draw_fail_box(const cdp_gauge_rdout_rec* r);
// A title's colours: those of the zone of the gauge's reading when it is valid, else those of the
// invalid reading's zone (6), so that a reading that turns invalid leaves no colour of its last
// zone on the title. The label variant of the zone colours with the given colour mode.
void cdp_gauge_title_clrs(cdp_gauge_txt* t, bool valid, uint32_t zone, uint8_t mode, uint32_t in_zone_ms);
// The titles in the colours of the highest zone among the valid values (the first on a tie; zone
// 6 when none is valid), then each valid value's own text record, not empty, in its zone's
// colours: the label variant of the zone colours with the given colour modes.
void cdp_gauge_draw_zone_texts(cdp_ctx* ctx, cdp_gauge_txt* titles, uint32_t title_cnt, uint8_t title_mode,
                               cdp_gauge_txt* lbls, uint8_t lbl_mode, const uint32_t* zone, const bool* valid,
                               const cdp_gauge_zone_st* zones, uint32_t n);
// A black rectangle of the given opacity.
void gdi_fill_rect_alpha(float x, float y, float w, float h, uint32_t opacity);

// ---- marks of a vertical scale ----
// Mark index as a tick at the value's offset on the axis: from the axis x over len column widths
// (a negative length to the left), at the bottom less the offset.
void cdp_gauge_set_tick(float value, float len, cdp_gauge_mark* marks, uint32_t index, const gdi_axis_rec* axis);
// Mark index's text: fmt applied to factor times the value converted by kind and option (at most
// 7 characters), anchored 4 pixels off the tick's start on the side away from it.
void cdp_gauge_set_mark_lbl(float value, const char* fmt, float factor, uint8_t opt, uint16_t kind,
                              cdp_gauge_mark* marks, uint32_t index);
// Ticks and their texts.
void cdp_gauge_draw_marks(cdp_ctx* ctx, const cdp_gauge_mark* marks, uint32_t count);
// Ticks from the minimum every minor step (every major step when the minor is 0), every k-th one
// (k = major / minor rounded, 0 with no minor step) full length and the others 0.6 of it, in mark
// slots 0 on, while below the maximum + half a step and at most 50; the number of ticks.
uint32_t cdp_gauge_put_ticks(float min, float max, float major, float minor, float len, cdp_gauge_mark* marks,
                             const gdi_axis_rec* axis);
// The offset of a value on an axis.
float cdp_gauge_axis_ofst(const gdi_axis_rec* axis, float value);
}

// A value is valid when it is finite and not the invalid marker (or beyond it).
inline bool cdp_gauge_valid(float v) { return v == v && v < 9.9e24f && v > -9.9e24f; }
