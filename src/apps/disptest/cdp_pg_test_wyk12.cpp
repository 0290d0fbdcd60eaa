// The WYK12 Intf. TEST page: test 0 reads every accessor of the data-link receiver client over its
// two regions, changing single region bytes in between (test mode only, restored at once); test 1
// marks both regions stale and expects every accessor to answer as unmapped, then marks them
// fresh again; test 2 asks for the product one past the table, which the client's range check
// reports as fatal.
#include "cdp_pg_test_wyk12.h"

#include <cstdio>
#include <cstring>

#include "disptest.h"
#include "disptest_pages.h"
#include "iop_wyk12_intf.h"
#include "res_bank.h"
#include "shr_rgn.h"
#include "sys_usr.h"
#include "tsk_usr.h"

namespace {

const char TITLE[] = "WYK12 INTF. TEST PAGE";

enum : uint32_t {
  TEXT_CLR = 16,
  BACK_CLR = 0,
  FILL_SOLID = 3,
  LINE_FONT = 14,
  SYS_MODE_TEST = 8,
  // Valid products run from 0 to 23, so PRODS is both the loop bound and the first index outside
  // the table. Step 39 and test 2 pass it on purpose as an index of 24.
  PRODS = 24,
  PROD_ROW = 20,
  PROD_TYPE_AT = 6,
  WX_SIG_QLTY = 5450743,
  LEVEL_PRESET = 160,
  SMPHR_LONG_MS = 5000,
  SMPHR_SHORT_MS = 1000,
  RANGE_WAIT_MS = 1000,
  PROD_ID_0 = 60,    // the client's semaphore of product 0
  TYPE_NONE = 28,
  BLK_CNT = 16,
};

// Nothing here assigns this pointer: its address goes to the page frame in DEF, and it is null
// until the frame fills it.
tst_wyk12_page_data* g_page;
// Zero means that no check failed in the last run of test 0 or 1, or that neither has run yet.
// Test 2 leaves the value of the earlier run in place.
uint32_t g_failed_step;

// One region byte or word changed for the next read, put back by restore(). Writes are made
// in the test mode only; elsewhere the read sees the region as it is.
struct region_write {
  const char* path;
  uint32_t ofst;
  // Holds the bytes that were in the region before the change, so a change may be at most two
  // bytes long.
  uint8_t old[2];
  uint32_t len;
  bool done;
};

// The old bytes are read before the new ones are written, and a failed read stops the write
// because there would be nothing to put back. Every early return leaves done false, which lets
// callers call restore() without checking whether the change took place.
region_write change(const char* path, uint32_t ofst, const void* v, uint32_t len) {
  region_write w{path, ofst, {0, 0}, len, false};
  if (SYS_get_mode() != SYS_MODE_TEST) return w;
  if (shr_rgn_read(path, ofst, w.old, len) != 0) return w;
  w.done = shr_rgn_write(path, ofst, v, len) == 0;
  return w;
}
region_write change_u8(const char* path, uint32_t ofst, uint8_t v) { return change(path, ofst, &v, 1); }
region_write change_u16(const char* path, uint32_t ofst, uint16_t v) {
  // The low byte goes first whatever the byte order of the processor: 256 is written as 0, 1 and
  // 257 as 1, 1.
  const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  return change(path, ofst, b, 2);
}
void restore(const region_write& w) {
  if (w.done) shr_rgn_write(w.path, w.ofst, w.old, w.len);
}

// The weather region's bytes are written under product 0's semaphore.
region_write change_wx_u8(uint32_t ofst, uint8_t v) {
  const uint32_t s = iop_wyk12_get_prod_id(0);
  // A semaphore that cannot be had within the wait gives a record with done false, so the later
  // restore writes nothing. The read in between then sees the region unchanged.
  if (tsk_usr_reserve_smphr(s, SMPHR_SHORT_MS) != 0) return region_write{IOP_WYK12_WX_PATH, ofst, {0, 0}, 1, false};
  region_write w = change_u8(IOP_WYK12_WX_PATH, ofst, v);
  // The semaphore is held for the write alone, not until restore_wx(), so the accessor called in
  // between runs without it being held here.
  tsk_usr_release_smphr(s);
  return w;
}
void restore_wx(const region_write& w) {
  const uint32_t s = iop_wyk12_get_prod_id(0);
  if (tsk_usr_reserve_smphr(s, SMPHR_SHORT_MS) != 0) return;
  restore(w);
  tsk_usr_release_smphr(s);
}

// The checks of one test: the first step whose expectation failed.
struct checks {
  // Zero stands for "no failure", which is why the step numbers start at 1.
  uint32_t failed;
  void expect(uint32_t step, bool ok) {
    // Only the first failure is kept: if steps 3 and 7 both fail, failed stays 3. A failure does
    // not end the test, so the accessors after it are still called.
    if (!ok && !failed) failed = step;
  }
};

uint8_t level_read(void) {
  // The preset makes an untouched output visible: if the accessor writes nothing, 160 comes back.
  uint8_t out = LEVEL_PRESET;
  iop_wyk12_aud_get_level(&out);
  return out;
}

// A weather read of product n under its semaphore (true when the data was there).
bool wx_read(uint32_t n, uint32_t ms) {
  const uint32_t s = iop_wyk12_get_prod_id(n);
  if (tsk_usr_reserve_smphr(s, int32_t(ms)) != 0) return false;
  const uint8_t* p = nullptr;
  const bool got = iop_wyk12_wx_get_prod_data(n, &p);
  // Released whether or not data was found. The pointer is dropped here and never followed, so no
  // product data is touched after the release.
  tsk_usr_release_smphr(s);
  return got;
}

// Guarded, it makes two passes with each product's semaphore held, the second also reading blocks
// 0 to 15; a product whose semaphore times out is skipped. If all 48 reservations timed out at
// 1000 ms each, the call would take 48 seconds. Unguarded, it makes the first pass only and takes
// no semaphore. No result is checked, so it cannot fail a test.
void all_products(bool guarded) {
  const uint8_t* p = nullptr;
  for (uint32_t n = 0; n < PRODS; ++n) {
    const uint32_t s = iop_wyk12_get_prod_id(n);
    if (guarded && tsk_usr_reserve_smphr(s, SMPHR_SHORT_MS) != 0) continue;
    iop_wyk12_wx_get_prod_data(n, &p);
    if (guarded) tsk_usr_release_smphr(s);
  }
  if (!guarded) return;
  for (uint32_t n = 0; n < PRODS; ++n) {
    const uint32_t s = iop_wyk12_get_prod_id(n);
    if (tsk_usr_reserve_smphr(s, SMPHR_SHORT_MS) != 0) continue;
    iop_wyk12_wx_get_prod_data(n, &p);
    for (uint32_t m = 0; m < BLK_CNT; ++m) iop_wyk12_wx_get_prod_blk(n, m);
    tsk_usr_release_smphr(s);
  }
}

const char* A = IOP_WYK12_AUD_PATH;

// Returns the first failed step, or 0 when all passed. Where invalid_interface() uses the same
// step number, it checks the same accessor, so numbers should be kept in line between the two.
uint32_t valid_interface(void) {
  checks c{0};
  char t[IOP_WYK12_TEXT_SIZE];
  uint8_t rec[IOP_WYK12_CHNL_REC_SIZE];
  uint8_t radio[IOP_WYK12_RADIO_INFO_SIZE];
  uint8_t blk[72];
  uint32_t pair[2];
  uint16_t w = 0;
  uint8_t b = 0;
  iop_wyk12_reset_mapping();
  c.expect(1, iop_wyk12_aud_get_text0(t));
  c.expect(2, iop_wyk12_aud_get_byte52() == 0);
  // Step 3 expects the same 0 as step 2, so it holds whether or not the byte was really written.
  // Steps 26, 29, 35, 41 and 46 work the same way.
  region_write x = change_u8(A, 52, 33);
  c.expect(3, iop_wyk12_aud_get_byte52() == 0);
  restore(x);
  c.expect(4, iop_wyk12_aud_get_text53(t));
  c.expect(5, iop_wyk12_aud_get_byte70() == 0);
  c.expect(6, iop_wyk12_aud_get_byte34() == 0);
  c.expect(7, iop_wyk12_aud_get_text35(t));
  c.expect(8, iop_wyk12_aud_get_text17(t));
  c.expect(9, iop_wyk12_aud_get_chnl(&w, &b));
  c.expect(10, iop_wyk12_aud_get_byte15528() == 2);
  // Steps 10 and 11 expect 2 and then 9 from one accessor, so the test depends on this write being
  // made and can pass only in the test mode. Steps 16, 20 and 22 also need their writes.
  x = change_u8(A, 15528, 9);
  c.expect(11, iop_wyk12_aud_get_byte15528() == 9);
  restore(x);
  c.expect(12, iop_wyk12_audio_get_rec(blk));
  c.expect(13, iop_wyk12_aud_get_pair_b(pair));
  c.expect(14, iop_wyk12_aud_get_radio_info(radio));
  c.expect(15, iop_wyk12_aud_get_byte15486() != 0);
  x = change_u8(A, 15486, 33);
  c.expect(16, iop_wyk12_aud_get_byte15486() == 0);
  restore(x);
  c.expect(17, iop_wyk12_aud_get_text33(0, t));
  c.expect(18, iop_wyk12_aud_get_byte71() == 0);
  c.expect(19, iop_wyk12_aud_get_count() != 0);
  // 257 is one more than fits two bytes' worth of a single-byte count; the accessor is expected to
  // answer 0 for it, not 257 or its low byte 1.
  x = change_u16(A, 14666, 257);
  c.expect(20, iop_wyk12_aud_get_count() == 0);
  restore(x);
  c.expect(21, iop_wyk12_aud_get_chnl_rec(0, rec));
  // Step 21 accepted the same index and buffer, so the refusal expected in step 22 comes from byte
  // 74.
  x = change_u8(A, 74, 32);
  c.expect(22, !iop_wyk12_aud_get_chnl_rec(0, rec));
  restore(x);
  c.expect(23, iop_wyk12_aud_get_cat_text(0, t));
  c.expect(24, iop_wyk12_aud_get_byte71() == 0);
  c.expect(25, iop_wyk12_aud_get_byte15485() == 0);
  x = change_u8(A, 15485, 33);
  c.expect(26, iop_wyk12_aud_get_byte15485() == 0);
  restore(x);
  c.expect(27, iop_wyk12_aud_get_pair_a(pair));
  c.expect(28, iop_wyk12_aud_get_sel_byte(0) == 0);
  x = change_u8(A, 15229, 33);
  c.expect(29, iop_wyk12_aud_get_sel_byte(0) == 0);
  restore(x);
  c.expect(30, iop_wyk12_aud_get_entry_byte(0) == 0);
  c.expect(31, iop_wyk12_aud_get_flag15487() != 0);
  c.expect(32, iop_wyk12_intf_get_ch_cnt() == 255);
  c.expect(33, iop_wyk12_wx_get_prod_state(1) == 0);
  // The level output keeps its preset while the region's level is below the range.
  c.expect(34, level_read() == LEVEL_PRESET);
  x = change_u16(A, 15488, 256);
  c.expect(35, level_read() == LEVEL_PRESET);
  restore(x);
  c.expect(36, wx_read(1, SMPHR_LONG_MS));
  const bool r1 = wx_read(1, SMPHR_LONG_MS);
  // The first result is kept in r1 so that the two reads run in order; the second is not tried
  // when the first fails.
  c.expect(37, r1 && wx_read(1, SMPHR_LONG_MS));
  all_products(true);
  // The index one past the table is answered with 0xFFFF here, unlike iop_wyk12_get_prod_id(),
  // which test 2 uses to raise the fatal report.
  c.expect(39, iop_wyk12_wx_get_prod_code(0) == 250 && iop_wyk12_wx_get_prod_code(PRODS) == 0xFFFF);
  c.expect(40, iop_wyk12_wx_get_prod_type(0) == TYPE_NONE);
  x = change_wx_u8(PROD_TYPE_AT, 29);
  c.expect(41, iop_wyk12_wx_get_prod_type(0) == TYPE_NONE);
  restore_wx(x);
  c.expect(42, iop_wyk12_get_prod_id(0) == PROD_ID_0);
  const uint8_t svc = iop_wyk12_wx_get_svc_lvl();
  // Two accessors share this step, and the status is read only when the service level is 0, so a
  // failed step 43 does not tell which of them was wrong.
  c.expect(43, svc == 0 && iop_wyk12_wx_get_status() == 0);
  c.expect(44, iop_wyk12_wx_get_prod_byte17(0) == 2);
  c.expect(45, iop_wyk12_wx_get_sig_qlty() == 0);
  x = change_wx_u8(WX_SIG_QLTY, 17);
  c.expect(46, iop_wyk12_wx_get_sig_qlty() == 0);
  restore_wx(x);
  const uint8_t b2 = iop_wyk12_wx_get_prod_byte2(0);
  c.expect(47, b2 == 0 && iop_wyk12_wx_get_type_state(0) == 0);
  c.expect(48, iop_wyk12_wx_get_prod_byte16(0) != 0);
  // The sends are reached even after failed checks, and nothing about them enters the returned
  // step.
  iop_wyk12_send_802e(0, 0, 0);
  iop_wyk12_send_8027(1);
  iop_wyk12_send_8028(0);
  iop_wyk12_send_802a(0);
  iop_wyk12_send_802d(0, 0);
  iop_wyk12_send_802b(128);
  iop_wyk12_send_802f(1, 1);
  iop_wyk12_send_8029();
  return c.failed;
}

// Every accessor once on the stale regions: "no data", but for the stated defaults.
uint32_t invalid_interface(void) {
  checks c{0};
  char t[IOP_WYK12_TEXT_SIZE];
  uint8_t rec[IOP_WYK12_CHNL_REC_SIZE];
  uint8_t radio[IOP_WYK12_RADIO_INFO_SIZE];
  uint8_t blk[72];
  uint32_t pair[2];
  uint16_t w = 0;
  uint8_t b = 0;
  iop_wyk12_reset_mapping();
  c.expect(1, !iop_wyk12_aud_get_text0(t));
  c.expect(2, iop_wyk12_aud_get_byte52() == 0);
  c.expect(4, !iop_wyk12_aud_get_text53(t));
  c.expect(5, iop_wyk12_aud_get_byte70() == 0);
  c.expect(6, iop_wyk12_aud_get_byte34() == 0);
  c.expect(7, !iop_wyk12_aud_get_text35(t));
  c.expect(8, !iop_wyk12_aud_get_text17(t));
  c.expect(9, !iop_wyk12_aud_get_chnl(&w, &b));
  // One of the answers for unmapped data that is not zero: 9 here against 2 from the fresh region.
  // Others are 1 in step 31, type 28 in step 40 and status 255 in step 43.
  c.expect(10, iop_wyk12_aud_get_byte15528() == 9);
  c.expect(12, !iop_wyk12_audio_get_rec(blk));
  c.expect(13, !iop_wyk12_aud_get_pair_b(pair));
  c.expect(14, !iop_wyk12_aud_get_radio_info(radio));
  c.expect(15, iop_wyk12_aud_get_byte15486() == 0);
  c.expect(17, !iop_wyk12_aud_get_text33(0, t));
  c.expect(18, iop_wyk12_aud_get_byte71() == 0);
  c.expect(19, iop_wyk12_aud_get_count() == 0);
  c.expect(21, !iop_wyk12_aud_get_chnl_rec(0, rec));
  c.expect(23, !iop_wyk12_aud_get_cat_text(0, t));
  c.expect(25, iop_wyk12_aud_get_byte15485() == 0);
  c.expect(27, !iop_wyk12_aud_get_pair_a(pair));
  c.expect(28, iop_wyk12_aud_get_sel_byte(0) == 0);
  c.expect(30, iop_wyk12_aud_get_entry_byte(0) == 0);
  c.expect(31, iop_wyk12_aud_get_flag15487() == 1);
  c.expect(32, iop_wyk12_intf_get_ch_cnt() == 0);
  c.expect(33, iop_wyk12_wx_get_prod_state(1) == 0);
  c.expect(34, level_read() == LEVEL_PRESET);
  const uint32_t s = iop_wyk12_get_prod_id(1);
  // Starts false, so a semaphore that times out counts as "no data" in step 36.
  bool got = false;
  if (tsk_usr_reserve_smphr(s, SMPHR_LONG_MS) == 0) {
    const uint8_t* p = nullptr;
    got = iop_wyk12_wx_get_prod_data(1, &p);
    tsk_usr_release_smphr(s);
  }
  c.expect(36, !got);
  all_products(false);
  c.expect(40, iop_wyk12_wx_get_prod_type(0) == TYPE_NONE);
  const uint8_t svc = iop_wyk12_wx_get_svc_lvl();
  c.expect(43, svc == 0 && iop_wyk12_wx_get_status() == 255);
  c.expect(44, iop_wyk12_wx_get_prod_byte17(0) == 0);
  c.expect(45, iop_wyk12_wx_get_sig_qlty() == 0);
  const uint8_t b2 = iop_wyk12_wx_get_prod_byte2(0);
  c.expect(47, b2 == 0 && iop_wyk12_wx_get_type_state(0) == 0);
  return c.failed;
}

void run(tst_wyk12_page_data* d, uint32_t n) {
  memset(d->result, 0, sizeof d->result);
  const int i = int(n);
  if (n == 0) {
    g_failed_step = valid_interface();
    snprintf(d->result, sizeof d->result, g_failed_step ? "Test %i: valid memory interface, FAILED\n"
                                                        : "Test %i: valid memory interface, PASSED\n", i);
  } else if (n == 1) {
    snprintf(d->result, sizeof d->result, "Test %i: breaking memory interface....\n", i);
    // Both regions are marked before invalid_interface() runs, because its first act is to reset
    // the mapping and the accessors must then meet stale regions.
    shr_rgn_set_stale(IOP_WYK12_AUD_PATH, 0);
    shr_rgn_set_stale(IOP_WYK12_WX_PATH, 0);
    g_failed_step = invalid_interface();
    // The stale marks would cut every display off the data link: they are undone here.
    shr_rgn_set_stale(IOP_WYK12_AUD_PATH, 1);
    shr_rgn_set_stale(IOP_WYK12_WX_PATH, 1);
    // Has to follow the fresh marks; done earlier, the reset would meet regions that are still
    // stale.
    iop_wyk12_reset_mapping();
    snprintf(d->result, sizeof d->result, g_failed_step ? "Test %i: invalid memory interface, FAILED\n"
                                                        : "Test %i: invalid memory interface, PASSED\n", i);
  } else if (n == 2) {
    snprintf(d->result, sizeof d->result, "Test %i this will cause an assertion failure....\n", i);
    tsk_usr_suspend(RANGE_WAIT_MS);
    // The returned id is not used, since the outcome of this test is the client's own report. A
    // number above 2 runs nothing and leaves the result line empty.
    iop_wyk12_get_prod_id(PRODS);
  }
}

void draw(cdp_ctx* ctx, void* vd) {
  const auto* d = static_cast<const tst_wyk12_page_data*>(vd);
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = BACK_CLR;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  c->fg_color = TEXT_CLR;
  c->bg_color = BACK_CLR;
  const uint8_t* font = FNT_get_fnt_hdr(LINE_FONT);
  // The ground is already cleared at this point, so a missing font leaves a blank page.
  if (!font) return;
  char num[12];
  snprintf(num, sizeof num, "%lu", static_cast<unsigned long>(d->num));
  // The position in this array is the row on the page: title 0, result 1, number 2.
  const char* lines[] = {d->title, d->result, num};
  for (int32_t i = 0; i < 3; ++i) nav_test_text_line(c, font, lines[i], i);
}

void init(cdp_ctx*, void* vd, const void*) {
  snprintf(static_cast<tst_wyk12_page_data*>(vd)->title, TST_WYK12_LINE, "%s", TITLE);
}

void skey(cdp_ctx* ctx, void* vd, uint8_t cmd, const void*) {
  auto* d = static_cast<tst_wyk12_page_data*>(vd);
  uint32_t n = 0;
  // The test runs only when tst_num_step() returns true, with the number it put in n; any other
  // key just leads to the update below.
  if (tst_num_step(&d->num, cmd, &n)) {
    memset(d->result, 0, sizeof d->result);
    // The line of the range check is on the screen before the client's report.
    cdp_main_send_op(ctx, ctx->cur, CDP_OP_DRAW);
    run(d, n);
  }
  // Sent for every key, so a number still being entered is redrawn as well as a finished test's
  // result.
  cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

const tst_wyk12_page_data* cdp_pg_test_wyk12_data(void) { return g_page; }
uint32_t cdp_pg_test_wyk12_failed_step(void) { return g_failed_step; }

void cdp_pg_test_wyk12_hndlr(cdp_ctx* ctx) {
  // The frame gets the size of the page record, the place to keep its pointer and the three
  // callbacks; the last two slots are not used by this page.
  static const tst_num_page_def DEF = {sizeof(tst_wyk12_page_data), reinterpret_cast<void**>(&g_page), init, draw,
                                       skey, nullptr, nullptr};
  tst_num_page_frame(ctx, DEF);
}

}  // extern "C"
