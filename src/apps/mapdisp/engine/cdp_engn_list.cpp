// The gauge lists of the engine pages: entries appended in drawing order and run on a message,
// each through the field handler of its kind.
#include "cdp_engn_list.h"

#include "cdp_gauge_box.h"
#include "cdp_gauge_engn.h"
#include "cdp_gauge_scale.h"

namespace {

// Hands the context's current message to the handler for the entry's kind. Descriptor and position
// are locals passed by address, valid for this call only; the time field takes neither. An unknown
// kind is skipped.
void run_entry(cdp_ctx* ctx, const cdp_engn_entry& e) {
  const uint32_t desc = e.kind, pos = 0;
  const cdp_msg* m = ctx->msg;
  switch (e.kind) {
    case CDP_ENGN_K_INSET: cdp_fld_dial_gauge_evnt(ctx, &desc, &pos, e.gauge, m); break;
    case CDP_ENGN_K_DIAL: cdp_fld_dial_evnt(ctx, &desc, &pos, e.gauge, m); break;
    case CDP_ENGN_K_BOX: cdp_fld_box_gauge_evnt(ctx, &desc, &pos, e.gauge, m); break;
    case CDP_ENGN_K_TIME: cdp_time_fld_evnt(ctx, static_cast<const cdp_time_fld*>(e.gauge), m); break;
    case CDP_ENGN_K_LIN: cdp_fld_lin_gauge_evnt(ctx, &desc, &pos, e.gauge, m); break;
    case CDP_ENGN_K_SCALE: cdp_fld_scale_gauge_evnt(ctx, &desc, &pos, e.gauge, m); break;
    case CDP_ENGN_K_MULTI: cdp_fld_cyl_bars_evnt(ctx, &desc, &pos, e.gauge, m); break;
    case CDP_ENGN_K_BAR: cdp_fld_bar_gauge_evnt(ctx, &desc, &pos, e.gauge, m); break;
    case CDP_ENGN_K_FLAP: cdp_fld_flap_evnt(ctx, &desc, &pos, e.gauge, m); break;
    case CDP_ENGN_K_TBOX: cdp_fld_time_box_evnt(ctx, &desc, &pos, e.gauge, m); break;
    default: break;
  }
}

}  // namespace

// Stores the pointer, not the gauge, so the gauge must outlive the list. A null gauge or a full
// list drops the entry silently.
extern "C" void cdp_engn_list_add(cdp_engn_list* l, uint8_t kind, void* gauge, uint8_t flag) {
  if (!l || !gauge || l->n >= CDP_ENGN_LIST_MAX) return;
  l->e[l->n++] = {kind, flag, gauge};
}

extern "C" void cdp_engn_list_run(cdp_ctx* ctx, const cdp_engn_list* l, const uint8_t* flags, uint32_t flag_cnt) {
  if (!ctx || !ctx->msg || !l || !flags) return;
  for (uint32_t i = 0; i < l->n && i < CDP_ENGN_LIST_MAX; ++i) {
    const cdp_engn_entry& e = l->e[i];
    // Bit 1 of the entry's flag byte decides whether it runs: 3 lets it through, 0 holds it back.
    // Flags are read at each run, so a page shows or hides gauges without rebuilding the list.
    if (e.flag < flag_cnt && (flags[e.flag] & 2)) run_entry(ctx, e);
  }
}
