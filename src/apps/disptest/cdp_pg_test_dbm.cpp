// The DBM TEST page: the waypoint accessors of the data-service clients run by number on the
// number-entry page: identifiers, magnetic variation and positions of the special waypoint ids,
// waypoint symbols (shown as a bitmap under the lines), a waypoint grid region across the wrap
// of longitude, the identifier key packing and a waypoint's map position code.
#include <cstdio>
#include <cstring>

#include "adb_grid.h"
#include "adb_srch.h"
#include "adb_txt.h"
#include "adb_wpt.h"
#include "dbm_smbl.h"
#include "dbm_wpt_ref.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "gfx.h"
#include "res_bank.h"
#include "udb_intf_wpt.h"
#include "utl_bytes.h"
#include "wpt_ident.h"

namespace {

// Passes a number entered on the page to run, which calls the waypoint accessors and formats
// answers into the page's two text lines. Symbol tests leave a symbol number in g_smbl instead,
// and draw_smbl turns it into a bitmap once the shared page handler has dealt with an update. That
// number outlives the test that set it, so the bitmap stays through other tests until a symbol
// test or a fresh open replaces it.
enum : uint32_t {
  WPT_LOCKED = 0x3FFFE,
  WPT_PPOS = 0x3FFFD,
  WPT_NONE = 0x3FFFF,
  WPT_ODD = 0x200003E8,
  FIND_LIST = 31,
  SMBL_ON_OPEN = 3,
  SMBL_NONE = 0xFFFF,
  PACK_LAST = ADB_KEY_SIZE - 1,
};
constexpr int16_t SMBL_X = 100, SMBL_Y = 150;

// The symbol the page shows; 3 when it opens.
uint16_t g_smbl = SMBL_ON_OPEN;

// The result starts as WPT_NONE, so a search that writes no match hands its callers the
// no-waypoint id.
uint32_t first_found(const char* ident) {
  uint32_t first = WPT_NONE, list[FIND_LIST];
  uint8_t dup = 0, count = 0;
  adb_wpt_find_by_ident(ident, &first, &dup, list, &count);
  return first;
}

// A map-database reference of kind 2 holding the words given.
void feature_ref(uint8_t* ref, uint32_t word0) {
  // Clearing the whole reference first keeps stack leftovers out of the bytes that the two writes
  // below do not cover.
  memset(ref, 0, DBM_WPT_REF_SIZE);
  ref[0] = DBM_WPT_KIND_FTR;
  utl_put_le32(ref + DBM_WPT_REF_AT, word0);
}

void grid_rgn(tst_tsk_page_data* d) {
  const int32_t pairs[6][2] = {{-1458, -131131}, {-131131, -131131}, {0x20000, -131131}, {-1, 0x3FFFF}, {1457, -131130}, {1457, 132587}};
  int32_t span = 0;
  uint32_t count = 0, first = 0;
  // All six calls share the same three outputs, so the line shows what they hold after the last
  // pair, 1457 and 132587.
  for (const auto& p : pairs) adb_wpt_get_grid_rgn(0, -1458, p[0], p[1], &span, &count, &first);
  snprintf(d->line1, sizeof d->line1, "Get rgn dlon=%f, cnt=%d, idx=%f", static_cast<double>(span), static_cast<int>(count),
           static_cast<double>(first));
}

void pack_ident(tst_tsk_page_data* d) {
  uint8_t first[ADB_KEY_SIZE], key[ADB_KEY_SIZE];
  adb_key_encode("1234567", first);
  adb_key_encode("ABC+", key);
  char text[ADB_IDENT_LEN + 1] = {};
  // The unpacker takes the address of the key's last byte, not its first. The zeroed text has one
  // byte more than the length passed, which keeps the string terminated.
  adb_txt_unpack_id6(key + PACK_LAST, ADB_IDENT_LEN, text);
  snprintf(d->line1, sizeof d->line1, "Packed ident: %d, %d, %d, %d, %d", key[0], key[1], key[2], key[3], key[4]);
  snprintf(d->line2, sizeof d->line2, "Unpacked ident: %s", text);
}

void run(cdp_ctx*, tst_tsk_page_data* d, uint32_t n) {
  uint8_t ref[DBM_WPT_REF_SIZE];
  switch (n) {
    case 0: {
      char ident[ADB_IDENT_LEN + 1] = {};
      adb_wpt_get_ident(WPT_LOCKED, ident);
      snprintf(d->line1, sizeof d->line1, "Waypoint ident: %s", ident);
      snprintf(d->line2, sizeof d->line2, "PPOS Magvar: %f", static_cast<double>(adb_wpt_get_mag_var(WPT_PPOS)));
      break;
    }
    case 1: {
      double posn[2] = {};
      int32_t semi[2] = {};
      adb_wpt_get_posn(0, WPT_PPOS, posn);
      adb_wpt_get_posn_int(WPT_PPOS, semi);
      snprintf(d->line1, sizeof d->line1, "PPOS: %f, %f", posn[0], posn[1]);
      // The integers are cast to double because %f reads a double from the argument list.
      snprintf(d->line2, sizeof d->line2, "PPOS semi: %f, %f", static_cast<double>(semi[0]), static_cast<double>(semi[1]));
      break;
    }
    case 2: {
      char text[DBM_WPT_TEXT_SIZE];
      feature_ref(ref, 0);
      dbm_wpt_get_smbl(ref, 0, &g_smbl);
      dbm_wpt_get_ident(ref, text);
      break;
    }
    case 3: g_smbl = dbm_smbl_get_wpt_smbl(WPT_NONE, 0); break;
    // If the identifier is not found, this asks for the symbol of WPT_NONE, just as test 3 does.
    case 4: g_smbl = dbm_smbl_get_wpt_smbl(first_found("7LS3"), 0); break;
    case 5: g_smbl = dbm_smbl_get_wpt_smbl(WPT_ODD, 0); break;
    case 6: grid_rgn(d); break;
    case 7: {
      feature_ref(ref, first_found("7LS3"));
      dbm_wpt_get_smbl(ref, 0, &g_smbl);
      uint16_t count = 0;
      uint32_t first = WPT_NONE;
      udb_intf_wpt_get_cnt(&count, &first);
      snprintf(d->line1, sizeof d->line1, "Number of usr wpts: %f", static_cast<double>(count));
      break;
    }
    case 8: pack_ident(d); break;
    case 9: snprintf(d->line1, sizeof d->line1, "WPT Mposn: %d", static_cast<int>(adb_wpt_get_mposn(0))); break;
    default: break;
  }
}

void draw_smbl(cdp_ctx* ctx) {
  // SMBL_NONE, a missing bitmap or an empty one draws nothing and leaves the text lines as they
  // are.
  if (g_smbl == SMBL_NONE) return;
  const GFX_bm* bm = BMP_get_bm_def(g_smbl);
  if (!bm || bm->width <= 0 || bm->height <= 0) return;
  GFX_blt_bm(&ctx->cnvs, bm, 0, 0, SMBL_X, SMBL_Y, static_cast<int16_t>(bm->width), static_cast<int16_t>(bm->height));
}

}  // namespace

extern "C" {

uint16_t cdp_pg_test_dbm_smbl(void) { return g_smbl; }

void cdp_pg_test_dbm_run(cdp_ctx* ctx, tst_tsk_page_data* d, uint32_t n) { run(ctx, d, n); }

void cdp_pg_test_dbm_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) g_smbl = SMBL_ON_OPEN;
  tst_num_page_hndlr(ctx, "DBM TEST PAGE", run);
  // Drawing comes after the shared handler so that its update cannot paint over the bitmap.
  if (op == CDP_OP_UPDATE && ctx->cur && ctx->cur->data && ctx->dspch_state == CDP_DSPCH_HANDLED) draw_smbl(ctx);
}

}  // extern "C"
