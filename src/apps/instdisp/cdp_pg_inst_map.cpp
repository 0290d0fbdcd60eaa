// The inset map page: one map field in a corner window whose size follows the system state, the
// settings record sent to the map task as map controls for all views, the range and the map mode
// (each mode keeping its own value of view property 19), and the map-setting tags that the
// kernel reports, each sent on as its map control.
#include <climits>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "instdisp.h"
#include "iop_wyk12_intf.h"
#include "mpm_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

// NORMAL_MEM and MODE2_MEM are the starting values of property 19 for mode 0 and mode 2. PREV_MODE
// is neither 0 nor 2, so the first apply_mode after an open sees either of those modes as a
// change.
enum : uint32_t {
  LRU_PFD2 = 2,
  ARGS = 16,
  PROP_19 = 19,
  MODE_2 = 2,
  KIND_NORMAL = 4,
  KIND_MODE_2 = 12,
  VIEW_OPT = 2,
  NORMAL_MEM = 12,
  MODE2_MEM = 3,
  PREV_MODE = 4,
};
enum : uint16_t {
  CH_REREQUEST = 11,
  CH_RANGE = 41,
  CH_FTR_28 = 28,
  CH_FTR_29 = 29,
  CH_PAIR = 57,
  CH_BLOCK = 60,
  CH_BLOCK_REDRAW = 61,
  CH_45 = 45,
  TAG_PAIR_A = 3074,
  TAG_PAIR_B = 3177,
  TAG_CH45 = 3150,
  TAG_CH30 = 3061,
};
enum : uint32_t { FLD_MAP = 0x43 };
// The control set_range uses for a range step on the page; a range that comes from the record goes
// out as CH_RANGE in send_settings instead.
enum : uint16_t { CH_SET_RANGE = 7 };
// The small view sits at (2, 2) and is 217 square in a 221 square window, which leaves 2 pixels on
// every side: 2 + 217 + 2 = 221. Change SMALL and SMALL_WND together.
enum : int16_t { VIEW_X = 2, VIEW_Y = 2, BIG_W = 302, BIG_H = 218, SMALL = 217, SMALL_WND = 221 };

// Set by open() and null again after CDP_OP_CLOSE; the handler drops later messages while it is
// null.
inst_page_data* g_page = nullptr;
inst_mode_mem g_mode = {NORMAL_MEM, MODE2_MEM, PREV_MODE};

struct tag_id {
  uint16_t tag;
  uint8_t id;
};
// Feature ids of the control-28 tags (3154 follows its neighbours 3152, 3153 and 3155).
constexpr tag_id FTR_28[] = {
    {3077, 0},  {3078, 1},  {3079, 2},  {3080, 3},  {3081, 4},  {3082, 9},  {3083, 10}, {3143, 11},
    {3084, 12}, {3085, 13}, {3086, 14}, {3087, 15}, {3088, 16}, {3089, 17}, {3090, 18}, {3091, 20},
    {3092, 21}, {3093, 24}, {3094, 25}, {3095, 26}, {3096, 27}, {3097, 28}, {3098, 29}, {3099, 30},
    {3100, 31}, {3101, 32}, {3102, 33}, {3103, 34}, {3104, 35}, {3105, 36}, {3106, 37}, {3107, 41},
    {3108, 43}, {3109, 44}, {3144, 45}, {3152, 46}, {3153, 47}, {3154, 48}, {3155, 49}, {3175, 50},
};
constexpr tag_id FTR_29[] = {
    {3110, 0}, {3111, 1}, {3112, 2}, {3113, 3}, {3114, 7}, {3115, 8}, {3116, 9},
    {3117, 13}, {3118, 14}, {3119, 15}, {3120, 16}, {3121, 17}, {3122, 18}, {3123, 19},
};
// Tags sent with their byte as the control.
constexpr struct {
  uint16_t tag;
  uint8_t ch;
  // Bytes read from the tag and sent as arguments; notified() reads them into a 4-byte buffer, so
  // 4 is the largest size allowed.
  uint8_t size;
} PLAIN[] = {
    {3062, 47, 1}, {3064, 55, 1}, {3066, 13, 1}, {3067, 31, 1}, {3071, 25, 1}, {3075, 34, 1},
    {3076, 58, 1}, {3142, 35, 1}, {3072, 26, 4}, {3183, 14, 4}, {3184, 15, 4}, {3188, 16, 4},
};
// Record bytes sent unless the mode is 2, then those always sent.
constexpr struct {
  uint8_t ch;
  // Index into the settings record, so it must stay below INST_REC_SIZE.
  uint8_t ofs;
} REC_CTRLS[] = {{49, 3}, {52, 5}, {27, 9}, {59, 10}, {36, 1}, {45, 11}};
constexpr struct {
  uint8_t ch;
  uint8_t ofs;
} REC_CTRLS_ALWAYS[] = {{54, 6}, {56, 8}};

// The miss value is -1 because 0 is a valid id; callers must test for a negative result, not for
// zero.
int32_t find_id(const tag_id* t, size_t n, uint32_t tag) {
  for (size_t i = 0; i < n; ++i)
    if (t[i].tag == tag) return t[i].id;
  return -1;
}

// A control for all views with the argument bytes.
void send(uint16_t ch, const uint8_t* a, size_t n) {
  uint8_t args[ARGS] = {};
  if (a) memcpy(args, a, n < ARGS ? n : size_t{ARGS});
  mpm_intf_send_ctrl(ch, INST_VIEW_ALL, args);
}
void send_b(uint16_t ch, uint8_t b) { send(ch, &b, 1); }

// Unit 2 keeps its settings under a tag of its own, so its record and the one used by the other
// units do not overwrite each other.
uint32_t rec_tag() { return SYS_get_this_lru() == LRU_PFD2 ? INST_TAG_REC_PFD2 : INST_TAG_REC; }

// The window and view size by the system state.
void set_window(cdp_ctx* ctx, inst_page_data* d) {
  const bool big = SYS_get_state() == 1;
  const int16_t ww = static_cast<int16_t>(big ? int32_t{INST_WND_W} : int32_t{SMALL_WND}),
                wh = static_cast<int16_t>(big ? int32_t{INST_WND_H} : int32_t{SMALL_WND});
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, ww, wh, CDP_WND_SCREEN_BM);
  d->desc.w = big ? BIG_W : SMALL;
  d->desc.h = big ? BIG_H : SMALL;
}

// Only states 1 and 2 can disagree with the view's size. In any other state the view keeps the
// size it has until set_window runs for another reason.
bool view_disagrees(const inst_page_data* d) {
  const uint8_t s = SYS_get_state();
  return (s == 1 && d->desc.w == SMALL) || (s == 2 && d->desc.w == BIG_W);
}

uint32_t to_field(cdp_ctx* ctx, inst_page_data* d, const cdp_msg* m) {
  return cdp_fld_map_evnt(ctx, &d->desc, &d->pos, &d->st, m);
}

// The map field's own open: it asks the map task for the field's view.
void open_field(cdp_ctx* ctx, inst_page_data* d) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_FLD_EV_OPEN;
  to_field(ctx, d, &m);
}

void draw_field(cdp_ctx* ctx, inst_page_data* d) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_DRAW;
  to_field(ctx, d, &m);
}

void close_view(cdp_ctx* ctx, inst_page_data* d) { cdp_fld_map_close_view(ctx, &d->desc, &d->pos, &d->st); }

// Without a view there is no id to address, so nothing is sent.
void rerequest(inst_page_data* d) {
  if (d->st.view_id != CDP_MAP_NO_VIEW) mpm_intf_send_ctrl(CH_REREQUEST, d->st.view_id, nullptr);
}

void send_settings(cdp_ctx* ctx, inst_page_data* d) {
  uint8_t rec[INST_REC_SIZE];
  inst_map_rec_read(rec);
  // In mode 2 these six controls are held back, and notified() likewise ignores TAG_CH30 in that
  // mode.
  if (rec[INST_REC_MODE] != MODE_2)
    for (const auto& c : REC_CTRLS) send_b(c.ch, rec[c.ofs]);
  for (const auto& c : REC_CTRLS_ALWAYS) send_b(c.ch, rec[c.ofs]);
  // The range is sent only when it differs from the page's copy. As open() sets that copy to 0, a
  // stored range of 0 causes no send.
  if (rec[INST_REC_RANGE] != d->range) {
    d->range = rec[INST_REC_RANGE];
    uint8_t a[ARGS] = {d->range};
    if (d->st.view_id != CDP_MAP_NO_VIEW) mpm_intf_send_ctrl(CH_RANGE, d->st.view_id, a);
    inst_page_set_put(d->range);
  }
  // A one-shot flag: the view is checked and the property 19 value goes out as control 61 in place
  // of 60. The flag is then cleared in the stored record, otherwise each later send would take
  // this branch again.
  if (rec[INST_REC_REDRAW]) {
    cdp_fld_map_chk_view(ctx, &d->desc, &d->st, 0);
    send_b(CH_BLOCK_REDRAW, rec[INST_REC_PROP19]);
    rec[INST_REC_REDRAW] = 0;
    inst_map_rec_write(rec);
  } else {
    send_b(CH_BLOCK, rec[INST_REC_PROP19]);
  }
}

// The value of property 19 of all views, kept in *mem when it reads.
void keep_prop19(uint8_t* mem) {
  uint8_t v = 0;
  // A failed read leaves *mem alone, so the value remembered earlier stays in use.
  if (mpm_intf_get_view_prop(PROP_19, INST_VIEW_ALL, &v) == MPM_OK) *mem = v;
}

// Mode changes swap the property 19 value in the record. Going from mode 0 to mode 2 saves the
// current value in g_mode.normal, puts g_mode.mode2 (3 after an open) in the record and sets the
// view kind to 12. The record must be written before send_settings, which reads it afresh, and the
// old value must be fetched before the new one is sent.
void apply_mode(cdp_ctx* ctx, inst_page_data* d) {
  uint8_t rec[INST_REC_SIZE];
  inst_map_rec_read(rec);
  const uint8_t mode = rec[INST_REC_MODE];
  if (mode == 0) {
    if (g_mode.prev != 0) keep_prop19(&g_mode.mode2);
    rec[INST_REC_PROP19] = g_mode.normal;
    inst_map_rec_write(rec);
    d->view_kind = KIND_NORMAL;
  } else if (mode == MODE_2) {
    d->view_kind = KIND_MODE_2;
    if (g_mode.prev != MODE_2) keep_prop19(&g_mode.normal);
    rec[INST_REC_PROP19] = g_mode.mode2;
    inst_map_rec_write(rec);
  } else {
    // A mode other than 0 and 2 takes the normal view kind and leaves the record's property 19
    // value as it is.
    d->view_kind = KIND_NORMAL;
  }
  d->st.kind = d->view_kind & 0x0F;
  // Updated only after the comparisons above, which need the mode of the previous call.
  g_mode.prev = mode;
  rerequest(d);
  set_window(ctx, d);
  close_view(ctx, d);
  send_settings(ctx, d);
}

// The record's settings as the page opens: in the second map mode through the mode, else sent.
// While the page's own map view is not up (the map task not serving yet), no view would take
// them: they wait for the view, which the periodic draw opens again.
void send_when_viewed(cdp_ctx* ctx, inst_page_data* d) {
  if (!cdp_fld_map_is_current(&d->st)) {
    d->sttg_pend = 1;
    return;
  }
  // Cleared before the settings go out, so update() does not send them a second time, even though
  // apply_mode closes the view.
  d->sttg_pend = 0;
  uint8_t rec[INST_REC_SIZE];
  inst_map_rec_read(rec);
  if (rec[INST_REC_MODE] == MODE_2)
    apply_mode(ctx, d);
  else
    send_settings(ctx, d);
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<inst_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(inst_page_data), 0));
  memset(d, 0, sizeof *d);
  g_page = d;
  d->desc.type = FLD_MAP;
  d->pos = static_cast<uint32_t>(VIEW_X) | static_cast<uint32_t>(VIEW_Y) << 16;
  d->view_kind = KIND_NORMAL;
  d->st.kind = KIND_NORMAL;
  d->st.view_id = CDP_MAP_NO_VIEW;
  d->st.view_opt = VIEW_OPT;
  d->st.crsr[0] = d->st.crsr[1] = INT_MAX;
  d->range = 0;
  // The view size must be in d->desc before open_field hands the descriptor to the map field.
  set_window(ctx, d);
  // Values remembered for the two modes do not outlive the page; each opening starts from 12 and
  // 3.
  g_mode = {NORMAL_MEM, MODE2_MEM, PREV_MODE};
  p->fld_sel = CDP_FLD_NONE;
  open_field(ctx, d);
  draw_field(ctx, d);
  send_when_viewed(ctx, d);
  d->svc_lvl = iop_wyk12_wx_get_svc_lvl();
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

// The map field's range step: with its view ready, the range goes to the view and becomes the
// page's setting.
void set_range(cdp_ctx*, inst_page_data* d) {
  if (cdp_fld_map_is_current(&d->st)) {
    uint8_t a[ARGS] = {d->range};
    mpm_intf_send_ctrl(CH_SET_RANGE, d->st.view_id, a);
    inst_page_set_put(d->range);
  }
  uint8_t rec[INST_REC_SIZE];
  inst_map_rec_read(rec);
  rec[INST_REC_RANGE] = d->range;
  inst_map_rec_write(rec);
}

void update(cdp_ctx* ctx, inst_page_data* d) {
  // After a change of system state the old view no longer fits the window, so it is closed here
  // and draw_field below works with the new size.
  if (view_disagrees(d)) {
    set_window(ctx, d);
    close_view(ctx, d);
  }
  const uint8_t lvl = iop_wyk12_wx_get_svc_lvl();
  if (lvl != d->svc_lvl) {
    rerequest(d);
    d->svc_lvl = lvl;
  }
  draw_field(ctx, d);
  // Tested after the draw, because the draw may be what brings the view up.
  if (d->sttg_pend) send_when_viewed(ctx, d);
}

bool read_tag(uint32_t tag, void* out, uint32_t n) { return REG_read(tag, out, n) == ERR_OK; }

void notified(cdp_ctx* ctx, inst_page_data* d, uint32_t tag) {
  uint8_t rec[INST_REC_SIZE];
  inst_map_rec_read(rec);
  uint8_t b[4] = {};
  if (tag == TAG_CH30) {
    if (rec[INST_REC_MODE] == MODE_2 || !read_tag(tag, b, 1)) return;
    cdp_fld_map_chk_view(ctx, &d->desc, &d->st, 0);
    send_b(30, b[0]);
    return;
  }
  // A change of either tag sends both bytes, A first and then B. If one of them cannot be read,
  // nothing is sent.
  if (tag == TAG_PAIR_A || tag == TAG_PAIR_B) {
    uint8_t pair[2] = {};
    if (!read_tag(TAG_PAIR_A, &pair[0], 1) || !read_tag(TAG_PAIR_B, &pair[1], 1)) return;
    send(CH_PAIR, pair, sizeof pair);
    return;
  }
  if (tag == TAG_CH45) {
    uint8_t v = 0;
    // Unlike the other tags, an unreadable one counts as 0 here, and that 0 is both sent and
    // stored in the record.
    if (!read_tag(tag, &v, 1)) v = 0;
    rec[INST_REC_CH45] = v;
    send_b(CH_45, v);
    inst_map_rec_write(rec);
    return;
  }
  for (const auto& p : PLAIN)
    if (p.tag == tag) {
      if (read_tag(tag, b, p.size)) send(p.ch, b, p.size);
      return;
    }
  // These ranges must match the tags listed in FTR_28 and FTR_29. A tag accepted here without a
  // table row ends in the error report below.
  const bool in_28 = (tag >= 3077 && tag <= 3109) || tag == 3143 || tag == 3144 || (tag >= 3152 && tag <= 3155) ||
                     tag == 3175;
  const bool in_29 = tag >= 3110 && tag <= 3123;
  if (!in_28 && !in_29) return;
  const int32_t id = in_28 ? inst_ftr_id_28(tag) : inst_ftr_id_29(tag);
  if (id < 0) {
    UTL_rpt_err("cdp_pg_inst_map.cpp", __LINE__, 0, "map-setting tag without a feature id");
    return;
  }
  if (!read_tag(tag, b, 1)) return;
  // The id comes from the table, not from the tag's position: tag 3082 with byte 1 goes out on
  // control 28 as {9, 1, 0, 0}.
  const uint8_t a[4] = {static_cast<uint8_t>(id), b[0], 0, 0};
  send(in_28 ? CH_FTR_28 : CH_FTR_29, a, sizeof a);
}

// The map field's messages while the inset map is shown.
bool field_msg(uint16_t op) {
  return op == 0x8005 || op == 0x8006 || op == 0x8040 || op == 0x8048 || op == 0x8049 || op == 0x804A ||
         op == CDP_OP_UNCOVERED;
}

}  // namespace

extern "C" {

inst_page_data* inst_page(void) { return g_page; }
inst_mode_mem* inst_mode(void) { return &g_mode; }

int32_t inst_ftr_id_28(uint32_t tag) { return find_id(FTR_28, sizeof FTR_28 / sizeof FTR_28[0], tag); }
int32_t inst_ftr_id_29(uint32_t tag) { return find_id(FTR_29, sizeof FTR_29 / sizeof FTR_29[0], tag); }

// A failed read gives a record of zeros, with no partly read bytes left in it. Callers then see
// mode 0, range 0 and no redraw request.
void inst_map_rec_read(uint8_t* rec) {
  memset(rec, 0, INST_REC_SIZE);
  if (REG_read(rec_tag(), rec, INST_REC_SIZE) != ERR_OK) memset(rec, 0, INST_REC_SIZE);
}

// Replaces the whole record, so callers read it first and change only their own bytes.
void inst_map_rec_write(const uint8_t* rec) { REG_write(rec_tag(), rec, INST_REC_SIZE); }

void cdp_pg_inst_map(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  const cdp_msg* m = ctx->msg;
  inst_page_data* d = g_page;
  const bool shown = sys_usr_get_var22() != 0;
  switch (m->op) {
    case CDP_OP_INIT_CALL:
      return;
    case CDP_OP_OPEN:
      open(ctx, p);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return;
    case CDP_OP_CLOSE:
      // The field gets the close message while the page data is still reachable through g_page.
      if (d) to_field(ctx, d, m);
      g_page = nullptr;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return;
    default:
      break;
  }
  if (!d || !p) return;
  // These three are handled even when the page is not shown, so changed settings still reach the
  // map task.
  switch (m->op) {
    case CDP_OP_DRAW:
      draw_field(ctx, d);
      cdp_main_send_op(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return;
    case INST_OP_SEND:
      send_settings(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return;
    case CDP_OP_FOREIGN:
      notified(ctx, d, utl_get_le32(m->data + (CDP_MSG_FOREIGN_WORD - 8)));
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return;
    default:
      break;
  }
  if (!shown) return;
  if (field_msg(m->op)) {
    to_field(ctx, d, m);
    // The uncovered message is marked for further delivery after the field has had it; the others
    // end here.
    ctx->dspch_state = m->op == CDP_OP_UNCOVERED ? CDP_DSPCH_DELIVER : CDP_DSPCH_HANDLED;
    if (m->op == 0x804A) {
      uint8_t rec[INST_REC_SIZE];
      inst_map_rec_read(rec);
      // Copied after the field has processed the message, so the record takes the field's current
      // index and the next send_settings sends that value.
      rec[INST_REC_PROP19] = d->st.rng_idx;
      inst_map_rec_write(rec);
    }
    return;
  }
  switch (m->op) {
    case INST_OP_RANGE:
      set_range(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case INST_OP_MODE:
      apply_mode(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      // The low byte of the field's answer becomes the dispatch state, so the field decides
      // whether the key counts as handled.
      ctx->dspch_state = static_cast<uint8_t>(cdp_fld_utl_call_fld(ctx, m, &d->desc, &d->st) & 0xFF);
      break;
    case CDP_OP_UPDATE:
      update(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default:
      break;
  }
}

}  // extern "C"
