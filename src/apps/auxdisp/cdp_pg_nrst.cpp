// The NEAREST AIRPORTS window: the airports within 200 NM of the present position with distance,
// bearing, runway and approach; "NONE WITHIN 200" when there is none; ENT opens the selected
// airport's information window.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_apt.h"
#include "afd_intf.h"
#include "auxdisp.h"
#include "auxdisp_draw.h"
#include "cdp_apt_sel.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "prx_intf.h"
#include "utl_bytes.h"
#include "wpt_ident.h"

namespace {

// Serves a page whose messages all reach one handler. Opening allocates the page data, fills ids,
// distances and bearings from the proximity list, formats the rows from the airport database and
// queues a draw. An update repeats the fetch and the formatting before it draws, while a plain
// draw shows what is already held. Keys move the selection and its six-row view, or open the page
// of the selected airport. The data is shared through g_data, which is null before opening and
// after closing.
enum : uint32_t { LIST_APT = 0, ROWS_SHOWN = 6, ROW_H = 30, KEY_MSG_LEN = 20 };
// In metres, slightly under 200 x 1852 = 370400, so the limit applied is about 199.99 NM.
constexpr float NM_200 = 370380.97f;
constexpr float M_PER_NM = 1852.0f;

afd_nrst_data* g_data = nullptr;

void draw(cdp_ctx* ctx, afd_nrst_data* d) {
  afd_draw_frame(ctx, "NEAREST AIRPORTS");
  const uint16_t clr = afd_clr(AFD_CLR_TEXT);
  if (d->cnt == 0) {
    afd_text(ctx, "NONE WITHIN 200\x88", 70, 100, afd_clr(AFD_CLR_FRAME), AFD_CAP_TEXT);
    return;
  }
  int16_t y = 30;
  // With top 2 and ten airports this draws rows 2 to 7, at y 30 to 180.
  for (uint32_t n = d->top; n < d->cnt && n < d->top + ROWS_SHOWN; ++n, y = static_cast<int16_t>(y + ROW_H)) {
    char s[48];
    // The bearing is held in radians. Adding 360 before rounding keeps a negative one positive,
    // and the remainder turns 360 into 0: -90 gives 270, and 359.6 gives 720 and then 000.
    snprintf(s, sizeof s, "%-6s %5.1f\x88 %03d\xB0 %s%s", d->rows[n].ident, d->dist[n] / M_PER_NM,
             static_cast<int>(std::lround(d->brg[n] * 180.0 / M_PI + 360)) % 360, d->rows[n].rnwy[0] ? "RNWY " : "",
             d->rows[n].rnwy);
    afd_text(ctx, s, 8, y, d->sel == n ? afd_clr(AFD_CLR_TITLE) : clr, AFD_CAP_TEXT);
  }
}

}  // namespace

// Reads ids[n], so the list must be fetched first. The row is cleared before any early return,
// which leaves an empty slot with blank texts.
extern "C" void afd_nrst_fmt_row(afd_nrst_data* d, uint32_t n) {
  if (!d || n >= AFD_NRST_MAX) return;
  afd_nrst_row& r = d->rows[n];
  memset(&r, 0, sizeof r);
  const uint32_t apt = d->ids[n];
  if (apt == AFD_WPT_NONE) return;
  adb_wpt_get_ident(apt, r.ident);
  // The runway the airport's record names, and the size of its longest runway.
  const uint32_t cnt = adb_apt_get_rnwy_cnt(apt);
  const uint8_t named = afd_apt_rnwy_byte(apt);
  // The byte is a runway index and is checked against the count. Without a match the designation
  // stays empty, and draw then leaves out the "RNWY " label too.
  if (named < cnt) adb_apt_rnwy_dsgn_txt(apt, named, r.rnwy);
  adb_rnwy_info info{};
  if (cnt && adb_apt_get_rnwy_info(apt, afd_apt_longest_rnwy(apt), &info)) {
    r.len = info.len;
    r.wid = info.wid;
    r.surf = info.surf;
  }
}

extern "C" {

afd_nrst_data* afd_pg_nrst_data(void) { return g_data; }

void prx_intf_get_nrst_dist_brg(uint32_t list, afd_nrst_data* d) {
  prx_nrst_list l{};
  float dist[PRX_LIST_MAX], crs[PRX_LIST_MAX];
  prx_intf_get_nrst_dst(list, &l, dist, crs);
  // The count is held to 0..AFD_NRST_MAX, then far entries are dropped from the end. The negated
  // comparison drops a NaN distance as well. Trimming stops at the first entry within the limit,
  // so it relies on the nearest coming first.
  int32_t n = l.count < 0 ? 0 : l.count > static_cast<int32_t>(AFD_NRST_MAX) ? static_cast<int32_t>(AFD_NRST_MAX) : l.count;
  while (n > 0 && !(dist[n - 1] <= NM_200)) --n;
  d->cnt = static_cast<uint8_t>(n);
  for (uint32_t i = 0; i < AFD_NRST_MAX; ++i) {
    const bool in = i < static_cast<uint32_t>(n);
    d->ids[i] = in ? l.id[i] : AFD_WPT_NONE;
    d->dist[i] = in ? dist[i] : AFD_INVALID;
    d->brg[i] = in ? crs[i] : AFD_INVALID;
  }
}

void afd_pg_nrst_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  cdp_msg* m = ctx->msg;
  afd_nrst_data* d = g_data;
  switch (m->op) {
    case CDP_OP_OPEN:
      g_data = d = static_cast<afd_nrst_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(afd_nrst_data), 2));
      memset(d, 0, sizeof *d);
      cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, AFD_WND_W, AFD_WND_H, CDP_WND_SCREEN_BM);
      p->fld_sel = CDP_FLD_NONE;
      d->sel_apt = AFD_WPT_NONE;
      prx_intf_get_nrst_dist_brg(LIST_APT, d);
      for (uint32_t n = 0; n < d->cnt; ++n) afd_nrst_fmt_row(d, n);
      cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      if (!p || !d) break;
      if (m->op == CDP_OP_UPDATE) {
        prx_intf_get_nrst_dist_brg(LIST_APT, d);
        for (uint32_t n = 0; n < d->cnt; ++n) afd_nrst_fmt_row(d, n);
        if (d->cnt == 0) d->sel_apt = AFD_WPT_NONE;
        // The list can shrink between updates: selection 7 becomes 4 when five airports are left.
        if (d->sel >= d->cnt) d->sel = d->cnt ? static_cast<uint8_t>(d->cnt - 1) : 0;
      }
      cdp_cnvs_utl_sel_page(ctx, p);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UNCOVERED:
      if (d && d->info_open) {
        // Cleared before the keys are sent, so one return from the airport page replays them once.
        d->info_open = 0;
        uint8_t k[KEY_MSG_LEN] = {};
        utl_put_le16(k, CDP_OP_KEY);
        utl_put_le32(k + 4, cdp_main_page_ref(p));
        // Message data starts at byte 8, so this is the step count the key case reads as data[0];
        // the key code follows at byte 10.
        k[8] = 1;
        utl_put_le16(k + 10, AFD_KEY_FMS_INNER);
        cdp_main_send_msg(ctx, k, sizeof k);
        cdp_main_send_msg(ctx, k, sizeof k);
        ctx->dspch_state = CDP_DSPCH_DELIVER;
      }
      break;
    case CDP_OP_KEY: {
      if (!p || !d) break;
      const uint16_t code = utl_get_le16(m->data + (CDP_MSG_KEY_CODE - 8));
      // The step byte is signed: 0xFF is one step back.
      const int8_t steps = static_cast<int8_t>(m->data[0]);
      if (code == AFD_KEY_ENT && d->cnt) {
        d->info_open = 1;
        d->sel_apt = d->ids[d->sel];
        // The airport pages show the chosen airport, in their information view.
        cdp_apt_set_sel_wpt(0, d->sel_apt);
        cdp_apt_grp_state.stk_view = CDP_APT_VIEW_INFO;
        cdp_main_goto_page(ctx, 0, afd_row_hndlr(AFD_ROW_APT_INFO), 0);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      } else if ((code == AFD_KEY_FMS_INNER || code == AFD_KEY_FMS_OUTER) && d->cnt) {
        // Worked out in 32 bits so that a step back from row 0 goes negative and is held at 0
        // instead of wrapping.
        const int32_t s = d->sel + steps;
        d->sel = static_cast<uint8_t>(s < 0 ? 0 : s >= d->cnt ? d->cnt - 1 : s);
        if (d->sel < d->top) d->top = d->sel;
        // Scrolls just far enough to make the selection the last visible row: selection 6 with top
        // 0 gives top 1.
        if (d->sel >= d->top + ROWS_SHOWN) d->top = static_cast<uint8_t>(d->sel - ROWS_SHOWN + 1);
        cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      } else if (code == AFD_KEY_CLR) {
        afd_pop_wnd(ctx);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      }
      break;
    }
    case CDP_OP_CLOSE:
      g_data = nullptr;
      break;
    default:
      break;
  }
}

}  // extern "C"
