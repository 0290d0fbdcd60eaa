// The DUPLICATE WAAS CHANNEL popup: the request of the asking page fills a list of every entry
// on the channel, nearest first; the list steps with the FMS knob, the selected entry's position,
// course and distance follow it; ENT writes the chosen id into the asking page's result cell and
// replies 0x806A, CLR replies 0x802A, and either closes the popup. On a primary flight display
// outside the configuration modes the popup is the small inset with the channel and the list.
#include "cdp_pg_dup_waas.h"

#include <cmath>
#include <cstring>

#include "adb_freq_site.h"
#include "adb_wpt.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_angle.h"
#include "cdp_fld_num.h"
#include "cdp_fld_posn.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_wpt.h"
#include "cdp_mem.h"
#include "cdp_mfd_pages.h"
#include "cdp_rcnt_list.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "prx_intf.h"
#include "pvt_intf.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "utl_posn.h"

namespace {

// Lists the navaids that share one channel, lets the user pick one and passes its id back through
// memory the asking page owns. Opening chooses the full or inset layout and builds its descriptors
// inside the page data; a later request message fills the ids and sorts them. Updates derive the
// values from the list cursor, draw the background once and then the values and list, whose rows
// come from cdp_pg_dup_waas_row_cb. Keys move the list or end the popup with a reply to the page
// below.
constexpr float NO_CRS = 6.2831855f, NO_DIST = 9.9e24f;
constexpr uint32_t SIZES = 3, END = CDP_FLD_LIST_END;
constexpr uint16_t TXT_TITLE = 1226, TXT_CHNL = 4354, TXT_DUPS = 1228, TXT_INFO = 2388, TXT_PROMPT = 3280;
constexpr uint32_t PFD_LRU_BITS = 0x23;
constexpr uint8_t MODE_CNFG = 8, MODE_PREVIEW = 2, STATE_NORMAL = 1;
constexpr uint16_t KEY_CLR = 32, KEY_ENT = 33, KEY_CANCEL = 40, KEY_KNOB_A = 56, KEY_KNOB_B = 57;

// x takes the low half and y the high half, so pos_of(-1, 2) is 0x0002FFFF; without the 16-bit
// cast the sign of x would fill the y half.
constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

#pragma pack(push, 1)
// Packing puts the position directly behind its descriptor, and the next record directly behind
// that, so a struct of these reads as one field sequence closed by its end word.
template <class D>
struct rec {
  D d;
  uint32_t pos;
};
// The order here must match the states array that cdp_pg_dup_waas_row_cb sets: identifier, symbol,
// text.
struct row_members {
  rec<cdp_fld_wpt_entry_desc> ident;
  rec<cdp_fld_wpt_smbl_desc> smbl;
  rec<cdp_fld_txt_desc> text;
  uint32_t end;
};
struct row_item_desc {
  rec<cdp_fld_grp_desc> grp;
  uint32_t end;
};
struct list_seq {
  rec<cdp_fld_list_desc> list;
  uint32_t end;
};
// Draw passes its states by position, so a record added or moved here needs the same change in the
// matching array of five.
struct full_bg {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_lbl_id_desc> title;
  rec<cdp_fld_tab_box_desc> box[3];
  uint32_t end;
};
struct inset_bg {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_lbl_id_desc> title;
  rec<cdp_fld_pal_line_desc> line1;
  rec<cdp_fld_lbl_id_desc> chnl;
  rec<cdp_fld_pal_line_desc> line2;
  uint32_t end;
};
// Five values in the order of draw's state array: channel, position, course, distance, prompt.
struct full_vals {
  rec<cdp_fld_num_desc> chnl;
  rec<cdp_fld_posn_desc> posn;
  rec<cdp_fld_angle_desc> crs;
  rec<cdp_fld_num_desc> dist;
  rec<cdp_fld_txt_desc> prompt;
  uint32_t end;
};
struct id_lines {
  rec<cdp_fld_wpt_entry_desc> line[2];
  uint32_t end;
};
struct inset_vals {
  rec<cdp_fld_num_desc> chnl;
  uint32_t end;
};
#pragma pack(pop)

// A list row's item state: the group's selection and member states, and their values.
struct row_item {
  cdp_fld_grp_state grp;
  void* states[3];
  uint32_t ident, smbl;
  char text[CDP_DUP_WAAS_TEXT];
};

const int8_t ROW_POS[3] = {0, -1, -1};   // only the identifier takes the cursor
const uint8_t ROW_MEMBER[3] = {0, 1, 2};

// Values and descriptors share one allocation, and the descriptors point at each other inside it,
// so the record cannot be moved or copied while the page is open.
struct waas_data {
  uint8_t inset;
  // Set once at the open; when 0, course and distance keep their "none" values for the popup's
  // whole life.
  uint8_t own_ok;
  uint8_t add_recent;
  // Set at the open and cleared by the first draw, so the background is drawn once.
  uint8_t full_updt;
  double own[2];
  int32_t cnt;
  // Only the first cnt entries are valid, and the row index is the index here.
  uint32_t ids[CDP_DUP_WAAS_MAX];
  // A float for the number field; five-digit channels convert to it and back exactly.
  float channel;
  uint32_t cell;                 // the result cell's address, 0 none
  row_item row;                  // the row record the callback fills
  int32_t posn[2];
  float crs, dist;
  char prompt[96];
  cdp_fld_list_state list;
  row_members members;
  alignas(8) row_item_desc item;   // the descriptors that hold host pointers stay aligned
  alignas(8) list_seq seq;
  full_bg fbg;
  inset_bg ibg;
  full_vals fvals;
  id_lines ids_seq;
  uint32_t sel_id;               // the identifier lines' state: the selected entry
  inset_vals ivals;
  uint16_t title_ids[4];
};

// The layout of each display size: window, list place and rows, value places.
struct full_lay {
  int16_t x, y, w, h;
  int16_t title_x, title_y;
  uint32_t title_fmt, box_title_fmt;
  int16_t box_w, box_x, box_y[3], box_h[3], tab;
  int16_t list_x, list_y, row_h, row_w;
  uint32_t fmt;
  int16_t id_w, id_y, smbl_x, smbl_y, text_x;
  int16_t line_w, line_x, line_y[2];
  int16_t chnl_x, chnl_y, posn_x, posn_y, crs_x, crs_y, crs_w, dist_x, dist_y;
  uint32_t prompt_fmt;
  int16_t prompt_x, prompt_y, prompt_w, prompt_gap;
};
// One row per display size, indexed by size_of, so the number of rows must stay SIZES.
constexpr full_lay FULL[SIZES] = {
    {411, 92, 462, 514, 231, 28, 0x880F, 0x080F, 438, 12, {47, 115, 303}, {44, 164, 134}, 18, 26, 136, 30, 412,
     0x1026, 40, 16, 90, -9, 160, 210, 26, {363, 333}, 18, 77, 26, 393, 304, 393, 50, 304, 423, 0x900F, 12, 456, 438, 6},
    {330, 86, 415, 514, 207, 24, 0x840F, 0x040F, 395, 10, {40, 97, 254}, {37, 137, 112}, 16, 22, 113, 25, 373,
     0x0826, 36, 14, 81, -8, 144, 189, 22, {304, 279}, 15, 65, 22, 329, 273, 329, 45, 273, 354, 0x880F, 10, 382, 395, 5},
    {330, 58, 415, 535, 207, 24, 0x840F, 0x040F, 395, 10, {40, 97, 254}, {37, 137, 112}, 16, 22, 113, 25, 373,
     0x0826, 36, 14, 81, -8, 144, 189, 22, {304, 279}, 15, 65, 22, 329, 273, 329, 45, 273, 354, 0x880F, 10, 382, 395, 5},
};
constexpr int16_t INSET_W = 306, INSET_H = 222;

waas_data* data_of(const cdp_page_inst* p) { return p ? static_cast<waas_data*>(p->data) : nullptr; }

uint8_t size_of() {
  const uint8_t s = SYS_get_dspl_size();
  // An unknown display size uses the first layout, which keeps the index inside FULL.
  return s < SIZES ? s : 0;
}

// The two excluded modes force the full layout even on a unit whose bits match the mask.
bool inset_layout() {
  const uint8_t mode = SYS_get_mode();
  if (mode == MODE_CNFG || mode == MODE_PREVIEW) return false;
  return (SYS_get_this_lru() & PFD_LRU_BITS) != 0 || SYS_get_state() == STATE_NORMAL;
}

// Used before the first request as well as for rows without an entry, so no old identifier or
// symbol remains in the reused record.
void empty_row(row_item* r) {
  r->smbl = CDP_DUP_WAAS_NO_ID;
  r->ident = CDP_DUP_WAAS_NO_ID;
  strcpy(r->text, " ");
}

// Builds inside out: the list descriptor points at the item, the item's group at the members, and
// each of these lives in the page data.
void build_row(waas_data* d, uint8_t size) {
  const full_lay& l = FULL[size];
  const bool in = d->inset != 0;
  const uint32_t fmt = in ? 0x1026 : l.fmt;
  d->members.ident = {{95, fmt, int16_t(in ? 0 : l.id_w), 0, 18, {}}, pos_of(in ? (size ? 6 : 7) : 0, in ? 14 : l.id_y)};
  d->members.smbl = {{96, 1, {}}, pos_of(in ? 50 : l.smbl_x, in ? 0 : l.smbl_y)};
  d->members.text = {{102, fmt, int16_t(in ? 200 : 0), int16_t(in ? 20 : 25), 0, 0, 0}, pos_of(in ? 90 : l.text_x, in ? 14 : l.id_y)};
  d->members.end = END;
  d->item = {{{87, &d->members}, pos_of(0, 0)}, END};
  cdp_fld_list_desc ld{};
  ld.type = 100;
  ld.opts = CDP_LIST_BAR_NEEDED;
  // The row record and the callback that fills it belong together: the callback casts its row
  // pointer to this type.
  ld.item_size = sizeof(row_item);
  ld.item = &d->item;
  ld.fill = cdp_pg_dup_waas_row_cb;
  // The inset shows 4 rows and the full layout 5; more entries than that are reached by scrolling.
  ld.rows = in ? 4 : 5;
  ld.row_h = uint16_t(in ? 29 : l.row_h);
  d->seq = {{ld, in ? pos_of(size ? 6 : 7, size ? 58 : 61) : pos_of(l.list_x, l.list_y)}, END};
}

void build_full(waas_data* d, uint8_t size) {
  const full_lay& l = FULL[size];
  d->fbg.fill = {{50, 0x40, {}}, pos_of(0, 0)};
  d->fbg.title = {{86, l.title_fmt, 0, {}}, pos_of(l.title_x, l.title_y)};
  // The three boxes share width, x and title style; only y and height differ.
  for (uint32_t i = 0; i < 3; ++i)
    d->fbg.box[i] = {{88, uint16_t(l.box_w), uint16_t(l.box_h[i]), 0x082F, {}, l.box_title_fmt, uint8_t(l.tab), {}},
                     pos_of(l.box_x, l.box_y[i])};
  d->fbg.end = END;
  d->fvals.chnl = {{70, l.fmt, 520, 5, 0, 0, {}}, pos_of(l.chnl_x, l.chnl_y)};
  d->fvals.posn = {{73, l.fmt, 0, 0}, pos_of(l.posn_x, l.posn_y)};
  d->fvals.crs = {{40, l.fmt, 288, l.crs_w}, pos_of(l.crs_x, l.crs_y)};
  d->fvals.dist = {{70, l.fmt, 2, 6, 0, 0, {}}, pos_of(l.dist_x, l.dist_y)};
  d->fvals.prompt = {{102, l.prompt_fmt, l.prompt_w, 10, 47, uint8_t(l.prompt_gap), 0}, pos_of(l.prompt_x, l.prompt_y)};
  d->fvals.end = END;
  // The selected entry's facility name and city.
  const uint16_t kinds[2] = {50, 82};
  // Both lines show the same entry, and the kind value alone decides which of its texts appears.
  for (uint32_t i = 0; i < 2; ++i)
    d->ids_seq.line[i] = {{95, l.fmt, l.line_w, 21, kinds[i], {}}, pos_of(l.line_x, l.line_y[i])};
  d->ids_seq.end = END;
}

// Only the background and the channel value are built here, so draw must not use fvals or ids_seq
// while inset is set.
void build_inset(waas_data* d, uint8_t size) {
  d->ibg.fill = {{50, 33, {}}, pos_of(0, 0)};
  d->ibg.title = {{86, 0x8826, 0, {}}, pos_of(153, 15)};
  d->ibg.line1 = {{65, 296, 0, 15, {}}, pos_of(5, 18)};
  d->ibg.chnl = {{86, 0x082F, 0, {}}, pos_of(size ? 10 : 12, 40)};
  d->ibg.line2 = {{65, 296, 0, 15, {}}, pos_of(5, 47)};
  d->ibg.end = END;
  d->ivals.chnl = {{70, 0x1026, 520, 5, 0, 0, {}}, pos_of(size ? 120 : 122, 40)};
  d->ivals.end = END;
}

// The selected entry's position, course and distance from the position held since the open.
void select_values(waas_data* d) {
  const int16_t sel = d->list.crsr;
  // The cursor may be 0 while the list is empty, so it is checked against cnt before it is used as
  // an index.
  const uint32_t id = sel >= 0 && sel < d->cnt ? d->ids[sel] : CDP_DUP_WAAS_NO_ID;
  // The "none" values go in first, so no entry or no own position leaves no figures from the
  // previous selection.
  d->crs = NO_CRS;
  d->dist = NO_DIST;
  d->posn[0] = d->posn[1] = 0;
  d->sel_id = id;
  if (id == CDP_DUP_WAAS_NO_ID) return;
  double to[2] = {0, 0};
  adb_wpt_get_posn(0, id, to);
  // The database gives radians, while the position field takes semicircle units.
  geo_posn_rad_to_scir(d->posn, to[0], to[1]);
  if (d->own_ok) nav_posn_dst_crs(d->own, to, NAV_hdg_ref(), &d->dist, &d->crs);
}

// Draws the one field registered at the open, the list, with its current selection.
void run_registered(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<waas_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(waas_data), 1));
  if (!d) return;
  // Clearing also sets cnt to 0 and supplies the terminator of the prompt copied further down.
  memset(d, 0, sizeof *d);
  const uint8_t size = size_of();
  d->inset = inset_layout() ? 1 : 0;
  if (d->inset) {
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, INSET_W, INSET_H, 1);
    build_inset(d, size);
  } else {
    const full_lay& l = FULL[size];
    cdp_cnvs_utl_set_page_wnd(ctx, l.x, l.y, l.w, l.h, 0);
    build_full(d, size);
  }
  build_row(d, size);
  p->fld_desc[0] = &d->seq;
  p->fld_desc[1] = nullptr;
  p->fld_state[0] = &d->list;
  if (p->fld_flags) p->fld_flags[0] = 3;
  // Nothing is selected until a request brings entries.
  p->fld_sel = CDP_FLD_NONE;
  empty_row(&d->row);
  d->list = {nullptr, 1, &d->row, 0, 0};
  // The own position is read only here, so the figures do not follow the aircraft while the popup
  // is open.
  d->own_ok = pvt_intf_get_posn(0, d->own) ? 1 : 0;
  d->sel_id = CDP_DUP_WAAS_NO_ID;
  d->crs = NO_CRS;
  d->dist = NO_DIST;
  const char* prompt = TXT_get_string(TXT_PROMPT);
  strncpy(d->prompt, prompt ? prompt : "", sizeof d->prompt - 1);
  d->title_ids[0] = TXT_TITLE;
  d->title_ids[1] = TXT_CHNL;
  d->title_ids[2] = TXT_DUPS;
  d->title_ids[3] = TXT_INFO;
  d->full_updt = 1;
  d->cell = 0;
  run_registered(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The result cell must lie in the display task's pool, where the asking page keeps its data.
bool cell_ok(uint32_t cell) {
  const uintptr_t lo = reinterpret_cast<uintptr_t>(cdp_mem_data_start());
  const uintptr_t hi = reinterpret_cast<uintptr_t>(cdp_mem_next_free());
  // The whole four-byte cell must end at or before the end of the used pool: with the end at
  // 0x1000, 0xFFC passes and 0x1000 fails.
  return cell != 0 && cell % alignof(uint32_t) == 0 && cell >= lo && uintptr_t(cell) + sizeof(uint32_t) <= hi;
}

void rqst(cdp_ctx* ctx, waas_data* d) {
  cdp_dup_waas_rqst r;
  // Copies the full request size out of the message, so a sender has to supply the whole struct.
  memcpy(&r, ctx->msg, sizeof r);
  d->add_recent = r.add_recent;
  // A refused address becomes 0; ENT then writes nothing but still replies and closes.
  d->cell = cell_ok(r.cell) ? r.cell : 0;
  d->channel = static_cast<float>(r.channel);
  empty_row(&d->row);
  d->cnt = 0;
  // A channel outside the five digits lists nothing.
  if (r.channel <= CDP_DUP_WAAS_CHNL_MAX) {
    adb_freq_match found[CDP_DUP_WAAS_MAX] = {};
    uint32_t n = 0;
    bool several = false;
    adb_find_navaid_by_freq(CDP_DUP_WAAS_NO_ID, r.channel, CDP_DUP_WAAS_DIGITS, found, &n, &several);
    // Entries without an id are skipped and the rest packed together, so cnt can be smaller than
    // n.
    for (uint32_t i = 0; i < n && i < CDP_DUP_WAAS_MAX; ++i)
      if (found[i].id != CDP_DUP_WAAS_NO_ID) d->ids[d->cnt++] = found[i].id;
  }
  // Only ids are sorted, and the kinds found with them are dropped; this is why the row callback
  // looks up each entry again.
  if (d->cnt > 1) prx_intf_sort_by_dst(static_cast<uint32_t>(d->cnt), d->ids);
  d->list.count = static_cast<uint16_t>(d->cnt);
  // Row 0 is the nearest after the sort, so ENT straight after the request chooses it.
  d->list.crsr = 0;
  d->list.first = 0;
  // An empty list gets no selected field.
  ctx->cur->fld_sel = d->cnt > 0 ? uint8_t{0} : uint8_t{CDP_FLD_NONE};
  select_values(d);
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_PAGE_UPDT);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void draw(cdp_ctx* ctx, waas_data* d) {
  // Recomputed for each draw because the list cursor may have moved since the last one.
  select_values(d);
  if (d->full_updt) {
    d->full_updt = 0;
    if (d->inset) {
      // Null stands for the records without a value, the fill and the two lines.
      void* const st[5] = {nullptr, &d->title_ids[0], nullptr, &d->title_ids[1], nullptr};
      cdp_fld_draw_all(ctx, ctx->msg, &d->ibg, st, nullptr, CDP_FLD_NONE);
    } else {
      void* const st[5] = {nullptr, &d->title_ids[0], &d->title_ids[1], &d->title_ids[2], &d->title_ids[3]};
      cdp_fld_draw_all(ctx, ctx->msg, &d->fbg, st, nullptr, CDP_FLD_NONE);
    }
  }
  if (d->inset) {
    void* const st[1] = {&d->channel};
    cdp_fld_draw_all(ctx, ctx->msg, &d->ivals, st, nullptr, CDP_FLD_NONE);
  } else {
    // Both lines read the one selected id, so select_values updates them together.
    void* const lines[2] = {&d->sel_id, &d->sel_id};
    cdp_fld_draw_all(ctx, ctx->msg, &d->ids_seq, lines, nullptr, CDP_FLD_NONE);
    void* const st[5] = {&d->channel, d->posn, &d->crs, &d->dist, d->prompt};
    cdp_fld_draw_all(ctx, ctx->msg, &d->fvals, st, nullptr, CDP_FLD_NONE);
  }
  // The list comes after the background, which would otherwise cover it on the first draw.
  run_registered(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The page below is read and sent its reply before the move that closes this one; without such a
// page the popup just closes.
void reply_and_close(cdp_ctx* ctx, uint16_t op) {
  cdp_page_inst* below = ctx->cur->below;
  if (below) cdp_main_send_op_first(ctx, below, op);
  cdp_main_goto_page(ctx, 1, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, waas_data* d) {
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  switch (code) {
    case KEY_CLR:
    case KEY_CANCEL:
      reply_and_close(ctx, CDP_OP_DUP_WAAS_CNCL);
      return;
    case KEY_ENT: {
      const int16_t sel = d->list.crsr;
      // With an empty list the id is CDP_DUP_WAAS_NO_ID, and that value is written and reported as
      // done, so the asking page has to test for it.
      const uint32_t id = sel >= 0 && sel < d->cnt ? d->ids[sel] : CDP_DUP_WAAS_NO_ID;
      if (d->add_recent && id != CDP_DUP_WAAS_NO_ID) cdp_rcnt_list_add(id);
      // The cell is written before the reply is sent, so the id is in place when the asking page
      // handles it.
      if (d->cell) {
        uint32_t* cell = reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(d->cell));
        *cell = id;
      }
      reply_and_close(ctx, CDP_OP_DUP_WAAS_DONE);
      return;
    }
    case KEY_KNOB_A:
    case KEY_KNOB_B:
      // Queues the update, then leaves the switch so that the list takes its step in this same
      // call; the update's select_values then follows the new cursor.
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_PAGE_UPDT);
      break;
    default:
      break;
  }
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
}

}  // namespace

// Returns 1 for an index within cnt and 0 beyond it, where the row is blanked.
extern "C" uint8_t cdp_pg_dup_waas_row_cb(cdp_ctx* ctx, void* row, int32_t index) {
  auto* r = static_cast<row_item*>(row);
  waas_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!r || !d) return 0;
  r->grp.sel = 0;
  r->grp.pos = ROW_POS;
  r->grp.member = ROW_MEMBER;
  // Set again on each call because these pointers lead into the very record passed in.
  r->grp.states = r->states;
  r->states[0] = &r->ident;
  r->states[1] = &r->smbl;
  r->states[2] = r->text;
  const bool in_range = index >= 0 && index < d->cnt;
  if (!in_range || d->ids[index] == CDP_DUP_WAAS_NO_ID) {
    empty_row(r);
    if (in_range) r->ident = d->ids[index];
    return in_range ? 1 : 0;
  }
  const uint32_t id = d->ids[index];
  r->ident = r->smbl = id;
  // This blank stays when the lookup finds nothing, so the row still shows its identifier and
  // symbol.
  strcpy(r->text, " ");
  adb_freq_match m[CDP_DUP_WAAS_MAX] = {};
  uint32_t n = 0;
  bool several = false;
  const uint32_t chnl = static_cast<uint32_t>(d->channel);
  // Passing the entry's own id, where the request passed none, asks for this entry; the first
  // match supplies the kind.
  if (adb_find_navaid_by_freq(id, chnl, CDP_DUP_WAAS_DIGITS, m, &n, &several) && n > 0) {
    char text[64] = {};
    cdp_fmt_freq_entry_text(id, m[0].kind, text);
    // The formatted text is cut to the row's buffer, and the next line ends it when the copy
    // filled the buffer.
    strncpy(r->text, text, sizeof r->text - 1);
    r->text[sizeof r->text - 1] = 0;
  }
  return 1;
}

// The view's ids point at the live array in the page data, so they are valid only while the popup
// is open and change with the next request.
extern "C" bool cdp_pg_dup_waas_view_of(const cdp_page_inst* page, cdp_dup_waas_view* out) {
  // The page's identity is checked first, because another page's data would otherwise be read as
  // this record.
  const waas_data* d = page && cdp_pg_is(page, cdp_pg_dup_waas_hndlr) ? data_of(page) : nullptr;
  if (!d || !out) return false;
  *out = {d->inset, d->cnt, d->ids, d->channel, d->crs, d->dist, d->list.crsr};
  return true;
}

extern "C" void cdp_pg_dup_waas_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  // Handled before the data lookup, since this message creates the data; without data the other
  // messages are ignored.
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  waas_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    // A draw request is turned into an update message, so the drawing itself happens in one place,
    // the CDP_OP_PAGE_UPDT case.
    case CDP_OP_DRAW: cdp_pg_rqst_updt(ctx); break;
    case CDP_OP_DUP_WAAS_RQST: rqst(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case CDP_OP_PAGE_UPDT: draw(ctx, d); break;
    default: break;
  }
}
