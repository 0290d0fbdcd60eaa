// The line helpers of the IOP TEST screens: the screen colours, one line of text formatted into
// its own buffer and drawn left-justified at its own width, and the commands to the test runner.
#include <cstdarg>

#include "gfx.h"
#include "iop_test.h"
#include "tsk_usr.h"
#include "utl.h"

namespace {

enum : uint16_t { CLR_GROUND = 0, CLR_TEXT = 16 };
enum : uint32_t { JUSTIFY_LEFT = 2, RUNNER_TASK = 43, RUNNER_WAIT_MS = 100 };

}  // namespace

void iop_test_begin(GFX_ctx* c, bool clear) {
  c->bg_color = CLR_GROUND;
  c->fill_bg = CLR_GROUND;
  c->fg_color = CLR_TEXT;
  c->fill_fg = CLR_TEXT;
  if (clear) GFX_clear(c);
}

void iop_test_text(GFX_ctx* c, const uint8_t* font, int16_t x, int16_t y, const char* text) {
  if (!c || !font || !text) return;
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, font, text, 0, JUSTIFY_LEFT);
}

void iop_test_line(GFX_ctx* c, const uint8_t* font, int16_t x, int16_t y, const char* fmt, ...) {
  char line[IOP_TEST_LINE];
  va_list ap;
  va_start(ap, fmt);
  utl_vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  iop_test_text(c, font, x, y, line);
}

void iop_test_runner_cmd(uint8_t cmd) { (void)tsk_usr_send_msg(RUNNER_TASK, &cmd, RUNNER_WAIT_MS, 1); }
