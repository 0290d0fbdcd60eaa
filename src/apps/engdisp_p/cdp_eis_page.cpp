// The engine page skeleton's shared parts: the page's window at its placement, the packed field
// lists of the page data, the view and lean-assist state, the readings turned into shown values,
// and the exceedance request.
#include "cdp_eis_page.h"

#include <cmath>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_synoptics.h"
#include "cdp_utl_gauge_step.h"
#include "engdisp_p.h"
#include "iop_arfrm_cnfg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "usr_prof.h"
#include "utl_iir_fltr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_eis_page.cpp";
// ARFRM_NUM_ENG and ARFRM_NUM_CYL are byte positions in iop_arfrm_cnfg, and LIMITS_SIZE is the
// number of bytes that cdp_eis_limits copies in one block.
enum : uint32_t { ARFRM_NUM_ENG = 24, ARFRM_NUM_CYL = 25, LIMITS_SIZE = 32, SYS_STATE_PFD = 1 };
enum : int16_t { PAGE_W = 151, PAGE_H = 686, PLACED_X1 = 151, PLACED_X2 = 302, PLACED_Y = 47 };

// Packs y into the high half and x into the low half. The casts through uint16_t keep a negative x
// from spreading its sign bits into y: at(-1, 2) gives 0x0002FFFF.
constexpr uint32_t at(int16_t x, int16_t y) { return static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16 | static_cast<uint16_t>(x); }

// Writes the end mark behind the last field without counting it in len, so the next field added
// overwrites it and the list is closed again after that.
void end_list(cdp_eis_list* l) {
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(l->bytes + l->len, &end, sizeof end);
}

// Brings a configured count into 1..max and reports a bad one under the caller's own file and
// line. With max 6, a 0 becomes 1 and a 9 becomes 6. The lower bound of 1 matters because
// cdp_eis_cyl_select divides by num_cyl.
uint8_t held(uint8_t v, uint8_t max, const char* what, const char* src, uint32_t line) {
  if (v >= 1 && v <= max) return v;
  UTL_rpt_err(src, line, 0, what);
  return v < 1 ? 1 : max;
}

}  // namespace

extern "C" void cdp_eis_list_init(cdp_eis_list* l) {
  memset(l, 0, sizeof *l);
  end_list(l);
}

extern "C" bool cdp_eis_list_add(cdp_eis_list* l, const void* desc, uint32_t size, int16_t x, int16_t y, void* state) {
  // The two extra words are the position that follows the descriptor and the end mark. A field
  // that does not fit is reported and the list stays as it was.
  if (!l || !desc || l->n >= CDP_EIS_LIST_FLDS || l->len + size + 2 * sizeof(uint32_t) > CDP_EIS_LIST_BYTES) {
    UTL_rpt_err(SRC, __LINE__, 0, "engine page field list full");
    return false;
  }
  memcpy(l->bytes + l->len, desc, size);
  const uint32_t pos = at(x, y);
  memcpy(l->bytes + l->len + size, &pos, sizeof pos);
  l->len += size + sizeof pos;
  // The descriptor's bytes were copied above, but of the state only the pointer is kept, so the
  // state must live as long as the list is drawn.
  l->states[l->n] = state;
  l->vis[l->n] = CDP_EIS_VIS_ON;
  ++l->n;
  end_list(l);
  return true;
}

extern "C" void cdp_eis_list_add_labels(cdp_eis_list* l, const cdp_eis_label* rows, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const cdp_eis_label_desc ld = {0x54, rows[i].style, 0, 0};
    // The descriptor may be a local because the list copies it. The text goes in as the field's
    // state, by pointer, so the rows' strings must outlive the list.
    cdp_eis_list_add(l, &ld, sizeof ld, rows[i].x, rows[i].y, const_cast<char*>(rows[i].text));
  }
}

// The strip has no cursor: no field of a list is drawn as the selected one, whatever the flash
// phase.
extern "C" void cdp_eis_list_draw(cdp_ctx* ctx, const cdp_eis_list* l) {
  if (!ctx || !l || !l->n) return;
  cdp_fld_draw_all(ctx, ctx->msg, l->bytes, l->states, l->vis, CDP_FLD_NONE);
}

extern "C" void cdp_eis_page_wnd(cdp_ctx* ctx, bool placed, uint8_t index) {
  // Index 1 and index 2 stand one and two page widths from the left; any other index stands at the
  // left edge.
  const int16_t x = !placed ? 0 : index == 1 ? PLACED_X1 : index == 2 ? PLACED_X2 : 0;
  const int16_t y = placed ? PLACED_Y : 0;
  cdp_cnvs_utl_set_page_wnd(ctx, x, y, PAGE_W, PAGE_H, CDP_WND_SCREEN_BM);
}

extern "C" void cdp_eis_lean_init(cdp_eis_lean* s, uint8_t max_eng, uint8_t max_cyl, const char* src, uint32_t line) {
  memset(s, 0, sizeof *s);
  // Without a configuration cache both counts read as 0, which held() reports and raises to 1.
  const uint8_t eng = iop_arfrm_cnfg ? iop_arfrm_cnfg[ARFRM_NUM_ENG] : 0;
  const uint8_t cyl = iop_arfrm_cnfg ? iop_arfrm_cnfg[ARFRM_NUM_CYL] : 0;
  s->num_eng = held(eng, max_eng, "engine count out of range", src, line);
  s->num_cyl = held(cyl, max_cyl, "cylinder count out of range", src, line);
  s->auto_egt = s->auto_cht = 1;
  memset(s->first_peaked, CDP_EIS_CYL_NONE, sizeof s->first_peaked);
  const uint8_t view = usr_set_get_2022();
  s->view = view < CDP_EIS_VIEWS ? view : 0;
  s->lean = usr_set_get_2023() != 0;
}

extern "C" bool cdp_eis_view_select(cdp_eis_lean* s, uint8_t view, const char* src, uint32_t line) {
  if (view >= CDP_EIS_VIEWS) {
    UTL_rpt_err(src, line, 0, "engine page view out of range");
    return false;
  }
  // Only view 1 can keep lean assist running. Any other view ends it and clears the stored setting
  // too, so that cdp_eis_lean_init does not bring it back at the next start.
  if (view != 1) {
    s->lean = 0;
    usr_set_put_2023(0);
    s->auto_egt = 1;
    s->peaked_cnt[0] = 0;
  }
  s->view = view;
  usr_set_put_2022(view);
  s->auto_egt = s->auto_cht = 1;
  memset(s->first_peaked, CDP_EIS_CYL_NONE, sizeof s->first_peaked);
  return true;
}

extern "C" void cdp_eis_cyl_select(cdp_eis_lean* s) {
  if (s->lean) return;
  for (uint32_t e = 0; e < s->num_eng && e < CDP_EIS_ENGS; ++e) {
    // Steps to the next cylinder and wraps: with 6 cylinders, 5 goes to 0. The shown CHT cylinder
    // is then set to the same one.
    s->shown_egt[e] = static_cast<uint8_t>((s->shown_egt[e] + 1) % s->num_cyl);
    s->shown_cht[e] = s->shown_egt[e];
  }
  s->auto_egt = s->auto_cht = 0;
}

extern "C" void cdp_eis_lean_toggle(cdp_eis_lean* s) {
  s->lean = !s->lean;
  usr_set_put_2023(s->lean);
  if (s->lean) {
    memset(s->first_peaked, CDP_EIS_CYL_NONE, sizeof s->first_peaked);
  } else {
    s->auto_egt = 1;
    memset(s->peaked_cnt, 0, sizeof s->peaked_cnt);
  }
}

// NaN and the infinities fail the first test; the marker CDP_EIS_INVALID, and anything as large in
// either sign, fails the second.
extern "C" bool cdp_eis_val_ok(float v) { return std::isfinite(v) && std::fabs(v) < CDP_EIS_INVALID; }

extern "C" bool cdp_eis_scaled(float v, float scale, int32_t* out) {
  return cdp_eis_val_ok(v) && cdp_syn_scale_to_int(scale, v, out);
}

// The filter runs on scaled integers and its output is divided back, so 125 at scale 10 returns as
// 12.5. An invalid reading returns before the step, leaving the filter's history untouched.
extern "C" float cdp_eis_filter(utl_iir_fltr_type* f, float v, float scale) {
  int32_t in = 0;
  if (!f || !cdp_eis_scaled(v, scale, &in)) return CDP_EIS_INVALID;
  return static_cast<float>(utl_iir_fltr_step(f, in)) / scale;
}

extern "C" void cdp_eis_show(const cdp_utl_gauge_desc* d, cdp_utl_gauge_rec* r, uint32_t i, float v) {
  if (!r || i >= CDP_GAUGE_VALS) return;
  if (!cdp_eis_val_ok(v)) {
    r->valid[i] = 0;
    return;
  }
  // Rounding depends on the readout shown before. After an invalid spell there is none to trust,
  // so the new value stands in as its own predecessor.
  const float prev = r->valid[i] && cdp_eis_val_ok(r->rdout_val[i]) ? r->rdout_val[i] : v;
  const float shown = d ? cdp_utl_gauge_round_rdout(v, prev, d, r) : v;
  r->ptr_val[i] = r->rdout_val[i] = shown;
  r->valid[i] = 1;
}

// Between lo (excluded) and hi (included) the gauge shows one of two fixed values, and a reading
// below the shown value changes nothing. With lo 10, hi 20, mid 15, up_to 20, lo_shown 10 and 10
// on show, a 16 shows 20 and a following 17 leaves it there. Outside the band, or after an invalid
// value, cdp_eis_show takes over.
extern "C" void cdp_eis_show_held(const cdp_utl_gauge_desc* d, cdp_utl_gauge_rec* r, float v, float lo, float hi,
                                  float mid, float up_to, float lo_shown) {
  if (!r) return;
  if (!cdp_eis_val_ok(v)) {
    r->valid[0] = 0;
    return;
  }
  if (v <= lo || v > hi || !r->valid[0]) {
    cdp_eis_show(d, r, 0, v);
    return;
  }
  if (v >= r->rdout_val[0]) r->ptr_val[0] = r->rdout_val[0] = v > mid ? up_to : lo_shown;
}

extern "C" bool cdp_eis_limits(uint32_t tag, cdp_utl_gauge_rec* r) {
  uint32_t width = 0;
  const uint8_t* f = sys_arfrm_cnfg_field(tag, &width);
  if (!f || width < LIMITS_SIZE || !r) return false;
  // Fills the record from min onward in one copy, so its members there must keep the order and
  // sizes of the configuration field.
  memcpy(&r->min, f, LIMITS_SIZE);
  return true;
}

extern "C" float cdp_eis_cnfg_f32(uint32_t tag) {
  uint32_t width = 0;
  const uint8_t* f = sys_arfrm_cnfg_field(tag, &width);
  float v = CDP_EIS_INVALID;
  if (f && width >= sizeof v) memcpy(&v, f, sizeof v);
  return v;
}

extern "C" uint32_t cdp_eis_exceed_task(void) { return SYS_get_state() == SYS_STATE_PFD ? EIS_PFD_TASK : EIS_MFD_TASK; }

// Sends a zero-padded copy, cut to CDP_MSG_SIZE if longer. The caller's logged flag limits the
// error report to the first refusal; with a null flag a refusal goes unreported.
extern "C" void cdp_eis_send_exceed(const uint8_t* req, uint32_t size, uint8_t* logged) {
  uint8_t m[CDP_MSG_SIZE] = {};
  memcpy(m, req, size < sizeof m ? size : sizeof m);
  if (tsk_usr_send_msg(cdp_eis_exceed_task(), m, 0, 1) == TSK_OK) return;
  if (logged && !*logged) UTL_rpt_err(SRC, __LINE__, 0, "exceedance request refused");
  if (logged) *logged = 1;
}
