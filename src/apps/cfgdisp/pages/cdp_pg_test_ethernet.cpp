// The ETHERNET TEST page ("SERIAL / ETHERNET I/O"): the counters of one Ethernet port and of the
// high-speed data bus, live or as stored in nonvolatile memory, and the clearing of the stored
// ones after a question.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_mnt.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "hwm_ethr_pvg.h"
#include "hwm_hsdb_pvg.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_test_ethernet";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  VAL_STYLE = 0x205026,
  PORT_STYLE = 0x1026,
  ROW_STEP = 36,
  TAG_BUS = 12,
  ANS_YES = 1,
  TAG_CLEAR = 0,
  FLD_PORT = 0,
};
// Row numbers in the softkey table of open; SK_OFF is a state, not a row.
enum : uint8_t { SK_NONVOL = 0, SK_CLR = 1, SK_OFF = 1 };
enum : int16_t { TXT_NONVOL = 1413, TXT_CLR_LOG = 1414 };
enum : uint16_t { OP_CHOICE = 0x8047 };
// The port list's box beside SELECT PORT, from x 404: wide enough for "ETHERNET 4" and ending
// before the right column's labels at x 531, the first of which stands on the same line.
constexpr int16_t PORT_BOX_W = 124;

const char* const PORT_NAMES[CFG_ETH_PORTS + 1] = {"ETHERNET 1", "ETHERNET 2", "ETHERNET 3", "ETHERNET 4", ""};
// Registry tags by port number. They are not consecutive (port 3 has 11), so the tag has to be
// looked up, not computed.
constexpr uint32_t PORT_TAGS[CFG_ETH_PORTS] = {4, 5, 6, 11};

// A label and the counter word it shows (-1: the bus overruns, the sum of five words).
struct counter {
  const char* label;
  int16_t word;
};
constexpr counter ETH_RIGHT[] = {
    {"XMT GOOD FRAMES", 0},        {"XMT MAX COLLISION ERRORS", 1}, {"XMT LATE COLLISION ERRORS", 2},
    {"XMT UNDERRUN ERRORS", 3},    {"XMT LOST CARRIER SENSE", 4},   {"XMT DEFERRED", 5},
    {"XMT SINGLE COLLISIONS", 6},  {"XMT MULTIPLE COLLISIONS", 7},  {"FC XMT PAUSE", 17},
    {"XMT TOTAL COLLISIONS", 9},
};
// One row shorter than the right column and drawn one row lower, because SELECT PORT takes the
// first line on the left.
constexpr counter ETH_LEFT[] = {
    {"RCV GOOD FRAMES", 10},     {"RCV COLLISION DETECTION", 15}, {"RCV ALIGNMENT ERRORS", 12},
    {"RCV OVERRUN ERRORS", 14},  {"RCV RESOURCE ERRORS", 13},     {"RCV CRC ERRORS", 11},
    {"RCV SHORT FRAME ERRORS", 16}, {"FC RCV UNSUPPORTED", 19},   {"FC RCV PAUSE", 18},
};
// Not a valid index, so value_text must test for it before it uses the word to read an array.
constexpr int16_t OVERRUNS = -1;
constexpr counter BUS_LEFT[] = {
    {"XMT PINGS", 0},     {"NUM TX PRDC", 1},   {"NUM TX ACK REQ", 2},  {"NUM TX ACKS", 3},
    {"NUM TX RETRYS", 4}, {"NUM TX ABORTS", 5}, {"NUM WRITE FAIL", 18}, {"NUM OVERRUNS", OVERRUNS},
};
constexpr counter BUS_RIGHT[] = {
    {"NUM RX PRDC", 6}, {"NUM RX ACK REQ", 7},    {"NUM RX ACKS", 8},       {"MIN ACK MS", 9},
    {"MAX ACK MS", 10}, {"MNGR ENTRYS PEND", 19}, {"LRU ONLINE CHNGS", 21},
};
// Indexes into the bus counters, nine words apart; the bus array must reach at least to word 104.
constexpr uint16_t OVERRUN_WORDS[] = {68, 77, 86, 95, 104};
constexpr int16_t MAX_ACK_WORD = 10;

#pragma pack(push, 1)
// The page's whole field list: one descriptor, its position and the end mark, packed so that they
// follow each other without gaps.
struct port_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
  uint32_t end;
};
#pragma pack(pop)

cfg_eth_page* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_eth_page*>(ctx->cur->data) : nullptr; }

uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

// Fills both counter arrays from the source nonvol selects: the stored records or the drivers'
// live counts. A port number outside the table is read as port 0.
void read_counters(cfg_eth_page* d) {
  const uint32_t port = d->port < CFG_ETH_PORTS ? d->port : 0;
  memset(d->eth, 0, sizeof d->eth);
  memset(d->bus, 0, sizeof d->bus);
  // A record that cannot be read shows zeros.
  if (d->nonvol) {
    // Cleared again on failure, so that bytes a failed read may have left are not shown as counts.
    if (REG_read(PORT_TAGS[port], d->eth, sizeof d->eth) < 0) memset(d->eth, 0, sizeof d->eth);
    if (REG_read(TAG_BUS, d->bus, sizeof d->bus) < 0) memset(d->bus, 0, sizeof d->bus);
  } else {
    if (HWM_pvg_ethr_get_stats(port, d->eth) != 0) memset(d->eth, 0, sizeof d->eth);
    if (HWM_pvg_hsdb_get_stats(d->bus) != 0) memset(d->bus, 0, sizeof d->bus);
  }
}

// Turns one table row into text; bus tells which of the two arrays the word belongs to.
void value_text(const cfg_eth_page* d, const counter& c, bool bus, char* out, size_t n) {
  if (c.word == OVERRUNS) {
    uint32_t sum = 0;
    for (uint16_t w : OVERRUN_WORDS) sum += d->bus[w];
    snprintf(out, n, "%u", sum);
  } else if (bus && c.word == MAX_ACK_WORD && int32_t(d->bus[c.word]) < 0) {
    // A maximum with its top bit set is shown as -1, so 0xFFFFFFFF does not appear as 4294967295.
    // The test is for the bus only: word 10 of a port is RCV GOOD FRAMES, a plain count.
    snprintf(out, n, "-1");
  } else {
    snprintf(out, n, "%u", bus ? d->bus[c.word] : d->eth[c.word]);
  }
}

// The row count comes from the array's type, so a row added to a table is drawn without other
// changes, as long as it fits the box.
template <size_t N>
void draw_column(cdp_ctx* ctx, const cfg_eth_page* d, const counter (&col)[N], bool bus, int16_t lx, int16_t vx,
                 int16_t y0, int16_t dy) {
  for (size_t k = 0; k < N; ++k) {
    // With y0 = 99, row 2 stands at 99 + 72 = 171; dy then shifts only the value, not its label.
    const int16_t y = int16_t(y0 + ROW_STEP * k);
    cfg_pg_draw_text(ctx, lx, y, LBL_STYLE, col[k].label, 0);
    char v[16];
    value_text(d, col[k], bus, v, sizeof v);
    cfg_pg_draw_text(ctx, vx, int16_t(y + dy), VAL_STYLE, v, 120);
  }
}

// Clears and redraws the whole page each time from the counters already held, reading none itself.
// The port field is drawn last, on top of its box.
void draw(cdp_ctx* ctx, cfg_eth_page* d) {
  cdp_page_inst* p = ctx->cur;
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "SERIAL / ETHERNET I/O", 0);
  cfg_pg_draw_box(ctx, 19, 32, 986, 391, "ETHERNET STATISTICS");
  cfg_pg_draw_text(ctx, 38, 63, LBL_STYLE, "SELECT PORT", 0);
  draw_column(ctx, d, ETH_LEFT, false, 38, 404, 99, 7);
  draw_column(ctx, d, ETH_RIGHT, false, 531, 910, 63, 7);
  cfg_pg_draw_box(ctx, 19, 442, 986, 301, "HSDB STATISTICS");
  draw_column(ctx, d, BUS_LEFT, true, 38, 404, 473, 0);
  draw_column(ctx, d, BUS_RIGHT, true, 531, 910, 473, 0);
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

void set_skeys(cdp_ctx* ctx, const cfg_eth_page* d) {
  const bool lock = cdp_cnfg_is_in_air_lockout();
  cdp_skey_set_state(ctx, SK_NONVOL, lock ? SK_OFF : 0);
  // Clearing concerns the stored counters, so the key works only while these are shown, and not in
  // the lockout.
  cdp_skey_set_state(ctx, SK_CLR, lock || !d->nonvol ? SK_OFF : 0);
}

// Builds the port field, the softkeys and the first set of counters, then asks for a draw. The
// zeroed data means the page starts with port 0 and live counters.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_eth_page*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_eth_page), 1));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  uint32_t ports = hwm_usr_ethr_port_cnt();
  // PORT_NAMES and PORT_TAGS cover only CFG_ETH_PORTS ports, so a higher count would offer ports
  // without a tag.
  if (ports > CFG_ETH_PORTS) ports = CFG_ETH_PORTS;
  d->port_cnt = uint8_t(ports);
  auto* f = reinterpret_cast<port_fld*>(d->fields);
  static_assert(sizeof(port_fld) <= sizeof d->fields);
  f->d.type = 0x42;
  f->d.style = PORT_STYLE;
  f->d.box_w = PORT_BOX_W;
  f->d.cnt = int16_t(ports);
  f->d.items = PORT_NAMES;
  // x in the low half and y in the high half: 404 and 69 give 0x00450194.
  f->pos = pos_word(404, 69);
  f->end = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, d->fields);
  // The field works directly on d->port, so a choice needs no copying: the next read_counters uses
  // it.
  p->fld_state[FLD_PORT] = &d->port;
  const cdp_skey_row rows[2] = {
      {TXT_NONVOL, 0, CDP_SKEY_KIND_SEL, 0, 7, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {TXT_CLR_LOG, 0, CDP_SKEY_KIND_PLAIN, SK_OFF, 8, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, 2, 0, 0);
  SYS_set_skey_blt(1);
  p->fld_sel = CDP_FLD_NONE;
  // Needed before the draw is sent, because the draw operation shows the arrays as they are.
  read_counters(d);
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Reads before drawing, so each update shows fresh counts.
void update(cdp_ctx* ctx, cfg_eth_page* d) {
  read_counters(d);
  set_skeys(ctx, d);
  draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void skey(cdp_ctx* ctx, cfg_eth_page* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (cdp_cnfg_is_in_air_lockout()) return;
  const uint8_t k = ctx->msg->data[0];
  if (k == SK_NONVOL) {
    d->nonvol = d->nonvol ? 0 : 1;
    // The key's selected state and nonvol both start at 0 and must change together, or the key
    // would show the wrong source.
    cdp_skey_toggle_sel(ctx, SK_NONVOL);
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  } else if (k == SK_CLR) {
    // Only the question is put here; the clearing waits for answer.
    if (d->nonvol) cdp_cnfg_ask_cnfrm(ctx, 1, "Clear NONVOL Statistics?", TAG_CLEAR);
  } else {
    // A softkey this page does not have: reported, nothing changes.
    UTL_rpt_err(SRC, __LINE__, 0, "softkey index");
  }
}

// On a yes it clears the stored records of the four ports and the bus, not just those of the port
// on show. A failed write is reported and the rest still go on.
void answer(cdp_ctx* ctx) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t tag = ctx->msg->data[1];
  if (tag != TAG_CLEAR) {
    // An answer to nothing this page asked: reported, nothing changes.
    UTL_rpt_err(SRC, __LINE__, 0, "answer tag");
    return;
  }
  if (ctx->msg->data[0] != ANS_YES) return;
  // One block of zeros serves both kinds of record, so it must be at least as long as the longer
  // one.
  static const uint8_t zeros[CFG_BUS_WORDS * 4] = {};
  for (uint32_t t : PORT_TAGS)
    if (REG_write(t, zeros, CFG_ETH_WORDS * 4) < 0) UTL_rpt_err(SRC, __LINE__, 0, "port counters not cleared");
  if (REG_write(TAG_BUS, zeros, CFG_BUS_WORDS * 4) < 0) UTL_rpt_err(SRC, __LINE__, 0, "bus counters not cleared");
  // The update reads the records again, so the page shows what is really stored after the writes.
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

}  // namespace

// Entry point for the page's messages. The initial call needs no page; after opening, the rest
// need the page data and are dropped without it.
extern "C" void cdp_pg_test_ethernet_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_eth_page* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      draw(ctx, d);
      // The draw shows the counters at hand at once; the update sent after it reads new ones and
      // sets the softkeys.
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY:
    case OP_CHOICE:
      // In the lockout the field code does not get the key, so the port cannot be changed.
      if (cdp_cnfg_is_in_air_lockout()) {
        ctx->dspch_state = CDP_DSPCH_DELIVER;
        break;
      }
      cdp_pg_fld_key_hndlr(ctx);
      // A new port needs its own counters, which the update reads; other keys leave them as they
      // are.
      if (op == OP_CHOICE) cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}
