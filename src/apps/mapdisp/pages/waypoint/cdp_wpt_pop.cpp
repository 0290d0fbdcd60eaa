// What the waypoint popups share: their small layout and the write of the chosen waypoint back
// into the field that asked for it.
#include <cstring>

#include "cdp_mem.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_wpt.h"
#include "utl_rpt.h"

namespace {

constexpr const char* SRC = "cdp_wpt_pop";

cdp_page_inst* page_of(cdp_ctx* ctx, uint32_t ref) {
  if (!ctx || ref == 0) return nullptr;
  for (cdp_page_inst* p = ctx->bottom; p; p = p->above)
    if (cdp_main_page_ref(p) == ref) return p;
  return nullptr;
}

// The memory the page allocated: from its data up to the first allocation of the page above it
// (the pool grows upwards and is given back from the top).
bool in_page_mem(const cdp_page_inst* p, const void* v) {
  const auto* lo = static_cast<const uint8_t*>(p->data);
  if (!lo) return false;
  const uint8_t* hi = cdp_mem_next_free();
  for (const cdp_page_inst* a = p->above; a; a = a->above)
    if (a->data && static_cast<const uint8_t*>(a->data) > lo && static_cast<const uint8_t*>(a->data) < hi)
      hi = static_cast<const uint8_t*>(a->data);
  const auto* b = static_cast<const uint8_t*>(v);
  return b >= lo && b + sizeof(uint32_t) <= hi;
}

}  // namespace

extern "C" bool cdp_wpt_pop_small(void) { return cdp_apt_small_wnd(); }

extern "C" bool cdp_wpt_pop_target_ok(cdp_ctx* ctx, uint32_t opener, const uint32_t* target) {
  const cdp_page_inst* p = page_of(ctx, opener);
  return p && target && in_page_mem(p, target);
}

extern "C" bool cdp_wpt_pop_put(cdp_ctx* ctx, uint32_t opener, uint32_t* target, uint32_t id) {
  if (!cdp_wpt_pop_target_ok(ctx, opener, target)) {
    UTL_rpt_err(SRC, __LINE__, 0, "the asking field is gone: the waypoint is not written");
    return false;
  }
  *target = id;
  return true;
}

extern "C" void cdp_wpt_pop_done(cdp_ctx* ctx) {
  if (!ctx || !ctx->cur) return;
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_WPT_DONE;
  m.page = cdp_main_page_ref(ctx->cur->below);
  cdp_main_send_msg_first(ctx, &m, CDP_EVNT_SIZE);
}
