// The list selector (field type 0x0E): shows the current item of a list in its style and, on a
// turn of the inner FMS knob, asks the popup list page to open beside it with the whole list;
// the popup's choice (0x8047) becomes the current item.
#include <cstdint>
#include <cstring>
#include <utility>

#include "cdp_fld.h"
#include "cdp_fld_3d_list.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_fld_3d_sel";

enum : uint32_t { CHOSEN_AT = 10, STYLE_FG = 1, STYLE_BG = 2, STYLE_COPY = CDP_FLD_3D_SLOT_SIZE };

bool valid_item(const cdp_fld_3d_sel_data* d, int32_t n) {
  return d && d->items && n >= 0 && n < d->count && d->items[n];
}

// A simulated-memory address as the 32-bit reference a queued message carries; false when the
// record does not lie below 4 GB.
bool ref_of(const void* p, uint32_t* out) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  if (!p || a > UINT32_MAX) return false;
  *out = static_cast<uint32_t>(a);
  return true;
}

bool popup_open(const cdp_ctx* ctx) { return ctx->cur && ctx->cur->app_a[CDP_PG_POPUP_OPEN]; }

// The style copied so that the highlight can exchange a text style's colours.
void copy_style(const void* style, uint8_t* out, bool highlight) {
  uint32_t type = 0;
  memcpy(&type, style, sizeof type);
  const uint32_t n = cdp_fld_type_get(type)->hdr_size;
  memset(out, 0, STYLE_COPY);
  memcpy(out, style, n <= STYLE_COPY - 4 ? n : STYLE_COPY - 4);
  const uint32_t end = CDP_FLD_LIST_END;
  if (n + 4 <= STYLE_COPY - 4) memcpy(out + n + 4, &end, sizeof end);
  if (!highlight || (type & CDP_FLD_TYPE_MASK) != CDP_FLD_STYLE_TXT) return;
  uint32_t w[3];
  memcpy(w, out, sizeof w);
  std::swap(w[STYLE_FG], w[STYLE_BG]);
  memcpy(out, w, sizeof w);
}

// The request to the popup: the selector's descriptor and data and its box on the screen.
bool open_popup(cdp_ctx* ctx, const cdp_fld_3d_sel_desc* desc, const uint32_t* pos, cdp_fld_3d_sel_data* data) {
  if (!data || data->count == 0 || !valid_item(data, data->index < 0 ? 0 : data->index)) return false;
  popup_list_rqst_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_POPUP_RQST;
  if (!ref_of(desc, &m.desc) || !ref_of(data, &m.data)) {
    UTL_rpt_err(SRC, __LINE__, 0, "selector records above 4 GB");
    return false;
  }
  ctx->fld_extent[0] = ctx->fld_extent[2] = cdp_fld_pos_x(pos);
  ctx->fld_extent[1] = ctx->fld_extent[3] = cdp_fld_pos_y(pos);
  cdp_fld_3d_sel_draw(ctx, desc, pos, data, CDP_FLD_EV_MEASURE);
  const float px = ctx->cur ? ctx->cur->x : 0, py = ctx->cur ? ctx->cur->y : 0;
  m.x1 = ctx->fld_extent[0] + px;
  m.y1 = ctx->fld_extent[1] + py;
  m.x2 = ctx->fld_extent[2] + px;
  m.y2 = ctx->fld_extent[3] + py;
  if (ctx->cur) ctx->cur->app_a[CDP_PG_POPUP_OPEN] = 1;
  if (!(desc->flags & CDP_SEL_NO_REDRAW)) cdp_fld_3d_sel_draw(ctx, desc, pos, data, CDP_FLD_EV_DRAW);
  cdp_main_send_msg(ctx, &m, sizeof m);
  cdp_main_goto_page(ctx, 0, cdp_pg_3d_flxlst_hndlr, 0);
  return true;
}

uint32_t chosen(cdp_ctx* ctx, const cdp_fld_3d_sel_desc* desc, const uint32_t* pos, cdp_fld_3d_sel_data* data,
                const cdp_msg* msg) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(msg);
  const int32_t n = b[CHOSEN_AT] | b[CHOSEN_AT + 1] << 8;
  if (!valid_item(data, n)) return CDP_FLD_NOT_TAKEN;
  data->index = static_cast<int16_t>(n);
  if (ctx->cur) ctx->cur->app_a[CDP_PG_POPUP_OPEN] = 0;
  cdp_fld_3d_sel_draw(ctx, desc, pos, data, CDP_FLD_EV_DRAW);
  return CDP_FLD_ENTERED;
}

}  // namespace

extern "C" {

const void* cdp_fld_3d_sel_style(const cdp_fld_3d_sel_desc* desc, const cdp_fld_3d_sel_data* data, int32_t n) {
  if (!desc || !data || !data->style) return nullptr;
  if (desc->flags & CDP_SEL_ONE_STYLE) return data->style;
  if (n < 0 || n >= data->count) return nullptr;
  return static_cast<const void* const*>(data->style)[n];
}

void cdp_fld_3d_sel_draw(cdp_ctx* ctx, const cdp_fld_3d_sel_desc* desc, const uint32_t* pos,
                         const cdp_fld_3d_sel_data* data, uint16_t op) {
  if (!ctx || !desc || !pos || !valid_item(data, data ? data->index : -1)) return;
  const void* style = cdp_fld_3d_sel_style(desc, data, data->index);
  if (!style) return;
  const bool at_crsr = ctx->fld_actv || ctx->fld_covered_focus;
  alignas(4) uint8_t copy[STYLE_COPY];
  copy_style(style, copy, popup_open(ctx) && at_crsr);
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  // The highlight is the popup's, not the focus's: the text field is drawn without focus.
  const uint8_t actv = ctx->fld_actv, covered = ctx->fld_covered_focus;
  ctx->fld_actv = ctx->fld_covered_focus = 0;
  cdp_fld_3d_call_at(ctx, copy, *pos, data->items[data->index], &m);
  ctx->fld_actv = actv;
  ctx->fld_covered_focus = covered;
}

uint32_t cdp_fld_3d_sel_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !msg) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_3d_sel_desc*>(desc);
  auto* data = static_cast<cdp_fld_3d_sel_data*>(state);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_MEASURE:
    case CDP_FLD_EV_UPDATE:
      cdp_fld_3d_sel_draw(ctx, d, pos, data, cdp_fld_msg_op(msg));
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_KEY:
      if (cdp_fld_key_code(msg) != CDP_KEY_FMS_VAL) return CDP_FLD_NOT_TAKEN;
      return open_popup(ctx, d, pos, data) ? CDP_FLD_TAKEN : CDP_FLD_NOT_TAKEN;
    case CDP_OP_POPUP_CHOSEN:
      return chosen(ctx, d, pos, data, msg);
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}

}  // extern "C"
