// What the field tests' one-page applications share: the page's draw, update and key operations
// (the page cleared and its field list drawn; keys through the field frame), the kernel double
// set up as the multi-function display's task, and messages delivered to that task.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_main.h"
#include "cdp_test_app.h"
#include "krnl_fake.h"

namespace field_page {

// Draw and update clear the w x h page and draw its field list; a key goes to the field frame.
// False for any other operation, which the page itself serves.
inline bool draw_or_key(cdp_ctx* ctx, cdp_page_inst* p, uint16_t op, int w, int h) {
  if (op == CDP_OP_DRAW || op == CDP_OP_UPDATE) {
    cdp_cnvs_utl_sel_page(ctx, p);
    ctx->cnvs.fill_mode = 3;
    ctx->cnvs.fill_fg = 0;
    GFX_fill_rect(&ctx->cnvs, 0, 0, w, h);
    cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  } else if (op == CDP_OP_KEY) {
    cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  } else {
    return false;
  }
  ctx->cnvs.dirty = 1;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  return true;
}

// The kernel double as the multi-function display's task (this unit is MFD1).
inline void reset_as_mfd1() {
  kf::reset();
  app::clear();
  kf::set_caller(app::TASK);
  kf::set_proc_status(1, 5);
  const uint32_t mfd1 = 4;
  kf::var_set(35, &mfd1, sizeof mfd1);
}

// The display task started on test page 0 of the MFD field types, drawn by on_page.
inline void start_task(void (*on_page)(int, cdp_ctx*)) {
  cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
  app::g_on_page = on_page;
  app::g_first_page = app::H(0);
  kf::start_task(app::TASK, cdp_main_task, 2, "MFD task");
  ASSERT_TRUE(kf::post(app::TASK, 0x10));
}

// One message to the task: byte 8 (or the knob's steps), the key code and its character.
inline void deliver(uint16_t op, uint8_t byte8 = 0, uint16_t code = 0, uint16_t chr = 0, int8_t steps = 0) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  m.data[0] = byte8 ? byte8 : static_cast<uint8_t>(steps);
  memcpy(m.data + 2, &code, 2);
  memcpy(m.data + 6, &chr, 2);
  kf::push_msg(app::TASK, kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m));
  ASSERT_TRUE(kf::post(app::TASK, 0x2));
}

}  // namespace field_page
