// The UTL TEST page: ENT steps through assertion reports that continue, the bounded string copy
// and print, the zlib self-test and the airspeed conversions; the first five softkeys make one
// assertion report each, four of them fatal; SOFT 6 jumps to the conversions. After the zlib
// self-test the page runs one random round trip per update until a key is pressed.
#include "cdp_pg_test_utl.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "nav_air_data.h"
#include "res_bank.h"
#include "tsk_usr.h"
#include "utl.h"
#include "utl_bytes.h"
#include "utl_rpt.h"
#include "utl_zlib_test.h"

namespace {

const char SRC[] = "cdp_pg_test_utl";
enum : uint32_t { FONT = 14, CLR_GROUND = 0, CLR_TEXT = 16, FLAG_LEFT = 2, FILL_SOLID = 3, ZLIB_UPDATE = 4, RND_PER_UPDATE = 1 };
// The codes count up from 15, which makes KEY_SOFT_6 20; inserting a name would shift all those
// after it.
enum : uint16_t { KEY_SOFT_1 = 15, KEY_SOFT_2, KEY_SOFT_3, KEY_SOFT_4, KEY_SOFT_5, KEY_SOFT_6 };
enum : uint32_t { STEP_CONVERSIONS = 5 };

// The page frame gets the address of this pointer through DEF; the code here only reads it.
tst_utl_page_data* g_page;

// The attribute has the compiler check the arguments against fmt. The index n is not checked, so
// callers must stay below TST_UTL_LINES.
void line(tst_utl_page_data* d, uint32_t n, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void line(tst_utl_page_data* d, uint32_t n, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(d->lines[n], sizeof d->lines[n], fmt, ap);
  va_end(ap);
}

// The results are shown beside their expectation and not judged. The expected count includes the
// terminator: "t" into 2 bytes gives 2, an empty string into 1 byte gives 1. A size of 0, or a
// text that doesn't fit with its terminator, should give -1.
void string_checks(tst_utl_page_data* d) {
  char buf[8];
  const int32_t a = UTL_strncpy(buf, "t", 2);
  const int32_t b = UTL_strncpy(buf, "", 1);
  const int32_t c = UTL_strncpy(buf, "test", 0);
  const int32_t e = UTL_strncpy(buf, "test", 1);
  const int32_t f = utl_snprintf(buf, 1, "%s", "a");
  line(d, 3, "UTL_strncpy test %i %i %i %i %i expected 2 1 -1 -1 -1", int{a}, int{b}, int{c}, int{e}, int{f});
}

// The conversion table: each format holds its inputs and expectation before the result.
struct conversion {
  // A speed in m/s or a Mach number, depending on the table, with the altitude in metres.
  float in, alt;
  // Must hold exactly one floating-point conversion, since the result is the only argument passed
  // with it.
  const char* fmt;
};
const conversion IAS_TO_MACH[] = {
    {10.288889f, -426.72f, "10.288889    -426.720001  0.0295          %0.4f"},
    {25.722222f, 304.8f, "25.722222    304.80       0.0770          %0.4f"},
    {102.888889f, 2438.4f, "102.888889   2438.40      0.3495          %0.4f"},
    {180.055556f, 6096.0f, "180.055556   6096.0       0.7535          %0.4f"},
    {231.5f, 16764.0f, "231.50000    16764.01     1.7132          %0.4f"},
    {-10.0f, 304.8f, "-10.000000   304.799988   0.0299          %0.4f"},
};
const conversion MACH_TO_IAS[] = {
    {0.052912f, 0.0f, "0.052912    0                  18.01          %0.2f"},
    {0.195081f, 1219.2f, "0.195081    1219.199951     61.73           %0.2f"},
    {0.582091f, 4267.2f, "0.582091     4267.200195    154.33         %0.2f"},
    {0.966136f, 9144.0f, "0.966136     9144.00000     192.92         %0.2f"},
    {1.523049f, 15240.0f, "1.523049     15240.0000     218.64         %0.2f"},
    {-0.3f, 304.8f, "-0.300000    304.799988      100.29        %0.2f"},
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void conversions(tst_utl_page_data* d) {
  line(d, 8, "Converting IAS to Mach");
  line(d, 9, "IAS (m/s)    ALT (m)        Expected result   Actual");
  for (uint32_t i = 0; i < 6; ++i) {
    // Starts at zero, so a conversion that writes nothing shows as 0.0000.
    float mach = 0.0f;
    utl_ias_to_mach(IAS_TO_MACH[i].in, IAS_TO_MACH[i].alt, &mach);
    snprintf(d->lines[10 + i], sizeof d->lines[0], IAS_TO_MACH[i].fmt, static_cast<double>(mach));
  }
  line(d, 17, "Converting Mach to IAS");
  line(d, 18, "Mach         ALT (m)        Expected result   Actual ");
  for (uint32_t i = 0; i < 6; ++i) {
    float ias = 0.0f;
    utl_mach_to_ias(MACH_TO_IAS[i].in, MACH_TO_IAS[i].alt, &ias);
    snprintf(d->lines[19 + i], sizeof d->lines[0], MACH_TO_IAS[i].fmt, static_cast<double>(ias));
  }
  line(d, 5, "IAS/Mach conversion test complete");
}
#pragma GCC diagnostic pop

void zlib_step(tst_utl_page_data* d) {
  // Counting starts at 1 after ENT, because run_step increments first. Updates 1 to 3 only put up
  // the notice, which is thus on screen before update 4 runs the self-test within a single draw.
  if (d->updates < ZLIB_UPDATE) {
    line(d, 4, "Starting ZLIB test. Hold any key to quit");
  } else if (d->updates == ZLIB_UPDATE) {
    line(d, 4, "ZLIB test err == %i expected 0                    ", int{utl_zlib_test_run()});
    // Has to be set before update 5, the first to hand this state to the random round trip.
    d->rnd_state = UTL_ZLIB_RND_WAIT;
  } else {
    utl_zlib_test_random(&d->rnd_state, RND_PER_UPDATE);
  }
}

void run_step(tst_utl_page_data* d) {
  // The current step runs again at every draw, not once per key press, so steps 1 and 2 file a
  // report on each update.
  ++d->updates;
  switch (d->step) {
    case 0:
      // Only step 0 wipes the lines; later steps add theirs to what is already there.
      memset(d->lines, 0, sizeof d->lines);
      line(d, 0, "UTL_assert test page");
      break;
    case 1:
      UTL_rpt_err(SRC, 464, 0, "UTL_assert_continue_test");
      line(d, 1, "Assertion with continue afterwards");
      break;
    case 2:
      UTL_rpt_err(SRC, 474, 0, nullptr);
      line(d, 2, "Assertion with continue afterwards, no msg");
      break;
    case 3: string_checks(d); break;
    case 4: zlib_step(d); break;
    case 5: conversions(d); break;
    default: line(d, 6, "Test done"); break;
  }
}

void draw_page(cdp_ctx* ctx, void* v) {
  auto* d = static_cast<tst_utl_page_data*>(v);
  // Runs before the drawing, so new text appears in the same pass. Without a font the page is
  // still cleared and marked dirty.
  run_step(d);
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  if (font) {
    for (uint32_t n = 0; n < TST_UTL_LINES; ++n) {
      if (!d->lines[n][0]) continue;
      c->fg_color = CLR_TEXT;
      c->bg_color = CLR_GROUND;
      c->cur_x = 20;
      c->cur_y = static_cast<int16_t>(30 * n + 20);
      GFX_text(c, font, d->lines[n], 0, FLAG_LEFT);
    }
  }
  c->dirty = 1;
}

void key_page(cdp_ctx* ctx, void* v) {
  auto* d = static_cast<tst_utl_page_data*>(v);
  // The offset counts from the start of the message and data begins 8 bytes in, hence the
  // subtraction.
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  switch (k) {
    case KEY_SOFT_1: UTL_rpt_err(SRC, 358, UTL_RPT_FATAL, "Assert, halt, with message"); break;
    case KEY_SOFT_2: UTL_rpt_err(SRC, 364, UTL_RPT_FATAL, nullptr); break;
    case KEY_SOFT_3: UTL_rpt_err(SRC, 369, UTL_RPT_HALT, "Assert, shutdown, with message"); break;
    case KEY_SOFT_4: UTL_rpt_err(SRC, 375, UTL_RPT_HALT, nullptr); break;
    case KEY_SOFT_5: {
      char msg[64];
      // The timer value makes the message differ from one press to the next.
      snprintf(msg, sizeof msg, "Assert test chng msg %lu\n", static_cast<unsigned long>(tsk_usr_get_timer()));
      UTL_rpt_err(SRC, 383, 0, msg);
      break;
    }
    case KEY_SOFT_6: d->step = STEP_CONVERSIONS; break;
    case TST_KEY_ENT:
      d->step = (d->step + 1) % TST_UTL_STEPS;
      // zlib_step counts from here, so each entry into it begins with the notice again.
      d->updates = 0;
      break;
    // Returning here leaves the dispatch state alone, so the key is not marked as handled.
    default: return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" {

tst_utl_page_data* cdp_pg_test_utl_data(void) { return g_page; }

void cdp_pg_test_utl_hndlr(cdp_ctx* ctx) {
  // The null slots include the open and close hooks, which the verification page fills and this
  // page does without.
  static const tst_tick_page_def DEF = {sizeof(tst_utl_page_data), CDP_OP_DRAW, reinterpret_cast<void**>(&g_page),
                                        nullptr, nullptr, key_page, draw_page, nullptr};
  tst_tick_page_frame(ctx, DEF);
}

}  // extern "C"
