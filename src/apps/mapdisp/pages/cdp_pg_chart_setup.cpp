// The CHART SETUP popup: the chart tabs' full-screen layout, day/night mode and day threshold.
// The FMS outer knob picks a row, the inner knob changes its value; every change stores the three
// registry settings and then tells the charts with the chart settings message.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_page_list.h"
#include "cdp_pg_popup.h"
#include "reg_pvg.h"
#include "utl.h"

namespace {

// Keeps the three chart settings in the popup's page data while it is open and writes them back
// after each change. Opening allocates that data, reads the registry, builds the texts and
// registers the field list. The fields point straight at the text buffers, so rebuilding the texts
// is enough for the next draw to show new values. A value key runs through change, store and
// fill_texts, while a cursor key only moves the selection; since changes are already stored,
// closing has nothing left to save.
enum : uint32_t {
  ROWS = 3,
  ROW_TXT = 32,
  ROW_H = 24,
  MARGIN = 8,
  POP_W = 296,
  TITLE_STYLE = 0x1000 | 0x802F,
  ROW_STYLE = 0x1000 | 0x8026,
  FLAG_SHOWN = 2,
  FLAG_SEL = 3,
  MODE_MAX = 2,
  THRSH_STEP = 1,
};

// The page's field arrays hold pointers into text and list, so this record must stay in place
// while the page is open.
struct chart_data {
  uint8_t full, mode;
  uint16_t thrsh;
  char text[ROWS + 1][ROW_TXT];
  // Four lines of 16 bytes and the end mark make 68 bytes.
  alignas(8) uint8_t list[(ROWS + 1) * 16 + 4];
};

chart_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<chart_data*>(ctx->cur->data) : nullptr; }

// The settings as stored; a value that cannot be read or is out of range is the default.
void read_settings(chart_data* d) {
  uint8_t b = 0;
  d->full = reg_read(CDP_REG_CHART_FULL, &b, 1, nullptr) == 0 && b <= 1 ? b : 0;
  b = 0;
  // The range check also protects fill_texts, which uses the mode as an index into its three
  // names.
  d->mode = reg_read(CDP_REG_CHART_MODE, &b, 1, nullptr) == 0 && b <= MODE_MAX ? b : 0;
  uint16_t t = 0;
  // Any 16-bit threshold is accepted, so only a failed read gives the default 0.
  d->thrsh = reg_read(CDP_REG_CHART_THRSH, &t, 2, nullptr) == 0 ? t : 0;
}

void fill_texts(cdp_ctx* ctx, chart_data* d) {
  static const char* const MODES[] = {"NIGHT", "DAY", "AUTO"};
  cdp_page_list_get_title(ctx->cur, nullptr, d->text[0]);
  snprintf(d->text[1], ROW_TXT, "FULL SCREEN  %s", d->full ? "ON" : "OFF");
  snprintf(d->text[2], ROW_TXT, "DAY/NIGHT  %s", MODES[d->mode]);
  snprintf(d->text[3], ROW_TXT, "THRESHOLD  %u", static_cast<unsigned>(d->thrsh));
}

void layout(cdp_ctx* ctx, chart_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_pg_text_pop_layout(ctx, d->list, ROWS + 1, TITLE_STYLE, ROW_STYLE, ROW_TXT - 1, POP_W, MARGIN, ROW_H);
  // Field 0 is the title and fields 1 to 3 are the settings; the fld_cnt test keeps the loop
  // inside the page's arrays.
  for (uint32_t i = 0; i <= ROWS && i < p->fld_cnt; ++i) {
    p->fld_state[i] = d->text[i];
    p->fld_flags[i] = i == 0 ? uint8_t{FLAG_SHOWN} : uint8_t{FLAG_SEL};
  }
  p->fld_sel = 1;
}

// Stores the three settings, then the chart tabs re-read them.
void store(cdp_ctx* ctx, const chart_data* d) {
  reg_write(CDP_REG_CHART_FULL, &d->full, 1, nullptr);
  reg_write(CDP_REG_CHART_MODE, &d->mode, 1, nullptr);
  reg_write(CDP_REG_CHART_THRSH, &d->thrsh, 2, nullptr);
  cdp_main_send_op(ctx, ctx->cur->below, CDP_OP_CHART_STTNG);
}

// The switch flips once per event in either direction and the mode moves by one, however many
// steps arrive; the threshold alone uses the full step count.
void change(cdp_ctx* ctx, chart_data* d, int32_t steps) {
  const uint8_t row = ctx->cur->fld_sel;
  if (steps == 0 || row < 1 || row > ROWS) return;
  if (row == 1) {
    d->full = d->full ? 0 : 1;
  } else if (row == 2) {
    int32_t m = d->mode + (steps > 0 ? 1 : -1);
    // The mode wraps: up from 2 gives 0, down from 0 gives 2.
    d->mode = static_cast<uint8_t>(m < 0 ? int32_t{MODE_MAX} : m > int32_t{MODE_MAX} ? 0 : m);
  } else {
    int32_t t = d->thrsh + steps * int32_t{THRSH_STEP};
    // The threshold stops at its ends and does not wrap: 10 with -25 steps gives 0, and 65530 with
    // 10 steps gives 65535.
    d->thrsh = static_cast<uint16_t>(t < 0 ? 0 : t > 0xFFFF ? 0xFFFF : t);
  }
  store(ctx, d);
  fill_texts(ctx, d);
}

void key(cdp_ctx* ctx, chart_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  const int32_t steps = cdp_fld_key_steps(ctx->msg);
  if (code == CDP_KEY_FMS_CRSR) {
    int32_t r = p->fld_sel + (steps > 0 ? 1 : steps < 0 ? -1 : 0);
    // The cursor moves one row per event and stops at rows 1 and 3, so it cannot reach the title.
    p->fld_sel = static_cast<uint8_t>(r < 1 ? 1 : r > int32_t{ROWS} ? int32_t{ROWS} : r);
  } else if (code == CDP_KEY_FMS_VAL) {
    change(ctx, d, steps);
  } else if (code == CDP_KEY_ENT || code == CDP_KEY_CLR || code == CDP_KEY_FMS_PRESS) {
    cdp_main_goto_page(ctx, 1, nullptr, 0);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  } else {
    // Other keys leave the dispatch state as it was.
    return;
  }
  ctx->redraw = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" void cdp_pg_chart_setup_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    // One field per setting and one for the title; without the memory the popup registers nothing.
    auto* d = static_cast<chart_data*>(cdp_main_alloc_page_data(ctx, ctx->cur, sizeof(chart_data), ROWS + 1));
    if (!d) return;
    memset(d, 0, sizeof *d);
    read_settings(d);
    fill_texts(ctx, d);
    layout(ctx, d);
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
    return;
  }
  chart_data* d = data_of(ctx);
  if (!d) return;
  if (op == CDP_OP_DRAW || op == CDP_OP_PAGE_UPDT) {
    cdp_page_inst* p = ctx->cur;
    cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  } else if (op == CDP_OP_KEY) {
    key(ctx, d);
  }
}
