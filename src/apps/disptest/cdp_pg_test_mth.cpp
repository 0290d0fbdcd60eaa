// The MTH TEST page: the math library's value limits and validity checks, run by number on the
// number-entry page, a round trip through the zip library's WinZip AES layer, and scans of
// floating-point bit patterns that compare the library's finite check with the exponent bits of
// the raw pattern. The scans give up the processor every 2^20 patterns so that the display task
// stays within its run limit.
#include <cstdio>
#include <cstring>

#include "cdp_mfd_pages.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "fil_zip_aes.h"
#include "mth.h"
#include "res_bank.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

enum : uint32_t {
  TEST_REPLACE = 0,
  TEST_LIMIT_S = 1,
  TEST_LIMIT_D = 2,
  TEST_FINITE_S = 3,
  TEST_FINITE_D = 4,
  TEST_AES = 6,
  TEST_SCAN_S = 22,
  TEST_SCAN_D = 23,
  YIELD_MASK = (1u << 20) - 1,
};
const uint64_t SCAN_CNT = uint64_t{1} << 32;
const float INF_S = __builtin_inff();
const double INF_D = __builtin_inf();

bool raw_finite_s(uint32_t bits) { return (bits & 0x7F800000u) != 0x7F800000u; }
bool raw_finite_d(uint64_t bits) { return (bits & 0x7FF0000000000000ull) != 0x7FF0000000000000ull; }

// The double pattern of step i: the step in the high word (every sign, exponent and leading
// fraction bits) and a scrambled low word.
uint64_t sample_d(uint64_t i) { return i << 32 | static_cast<uint32_t>(i * 2654435761u); }

void run_limits(tst_mth_page_data* d, uint32_t n) {
  if (n == TEST_LIMIT_S) {
    float a = 1.001f, b = -1.001f;
    MTH_limit_val_s(&a, 1.0f, 0.0f);
    MTH_limit_val_s(&b, 1.0f, -1.0f);
    snprintf(d->line1, sizeof d->line1, "MTH_limit_val_s: ex 1.00 ac %.02f", static_cast<double>(a));
    snprintf(d->line2, sizeof d->line2, "MTH_limit_val_s: ex -1.00 ac %.02f", static_cast<double>(b));
  } else {
    double a = 1.001, b = -1.001;
    MTH_limit_val_d(&a, 1.0, 0.0);
    MTH_limit_val_d(&b, 1.0, -1.0);
    snprintf(d->line1, sizeof d->line1, "MTH_limit_val_d: ex 1.00 ac %.02f", a);
    snprintf(d->line2, sizeof d->line2, "MTH_limit_val_d: ex -1.00 ac %.02f", b);
  }
}

// ---- the encryption round trip ----

const char SRC[] = "cdp_pg_test_mth";
const char AES_TEXT[] = "abcdefghijklmnopqrstuvwxyz0123456789";   // 37 bytes with its end
enum : uint32_t { AES_TEXT_LEN = sizeof AES_TEXT, PWD_SHORT = 16, PWD_LONG = FIL_ZIP_AES_PWD_MAX };
enum : uint32_t {
  LINE_STRENGTH_0 = 683,
  LINE_STRENGTH_4 = 691,
  LINE_PWD_LONG = 699,
  LINE_SET_UP = 711,
  LINE_ROLLOVER = 723,
  LINE_ROUND_SET_UP = 740,
  LINE_NOT_ENCRYPTED = 754,
  LINE_DECRYPTED = 766,
};

// The page's test password: printable bytes, as long as asked (up to 129).
void test_password(char* pwd, uint32_t len) {
  for (uint32_t i = 0; i < len; ++i) pwd[i] = static_cast<char>('!' + (i * 7) % 90);
}

// A fatal report of the page; a text for the same failure is written first.
void fail(uint32_t line) { UTL_rpt_err(SRC, line, UTL_RPT_FATAL, nullptr); }

// The set-up's argument checks: bad strengths and a too long password are refused.
bool aes_refusals(tst_mth_page_data* d, fil_zip_aes_ctx* c, const uint8_t* salt) {
  char pwd[FIL_ZIP_AES_PWD_MAX + 1];
  test_password(pwd, sizeof pwd);
  const struct {
    uint8_t strength;
    uint32_t line;
  } bad_modes[] = {{0, LINE_STRENGTH_0}, {4, LINE_STRENGTH_4}};
  for (const auto& b : bad_modes) {
    const int32_t r = fil_zip_aes_init(c, b.strength, pwd, PWD_SHORT, salt, nullptr);
    if (r == FIL_ZIP_AES_BAD_MODE) continue;
    snprintf(d->line1, sizeof d->line1, "test invalid strength failed %i", static_cast<int>(r));
    fail(b.line);
    return false;
  }
  const int32_t r = fil_zip_aes_init(c, 1, pwd, sizeof pwd, salt, nullptr);
  if (r != FIL_ZIP_AES_PWD_TOO_LONG) {
    snprintf(d->line1, sizeof d->line1, "test pwd too long failed %i", static_cast<int>(r));
    fail(LINE_PWD_LONG);
    return false;
  }
  return true;
}

// Set-up, finish and set-up again; then the counter's carry into its next word.
bool aes_set_up_and_rollover(tst_mth_page_data* d, fil_zip_aes_ctx* c, const uint8_t* salt) {
  char pwd[PWD_SHORT];
  test_password(pwd, sizeof pwd);
  uint8_t mac[FIL_ZIP_AES_MAC_LEN];
  if (fil_zip_aes_init(c, 1, pwd, sizeof pwd, salt, nullptr) != FIL_ZIP_AES_OK ||
      fil_zip_aes_finish(c, mac) != FIL_ZIP_AES_OK || fil_zip_aes_init(c, 1, pwd, sizeof pwd, salt, nullptr) != FIL_ZIP_AES_OK) {
    fail(LINE_SET_UP);
    return false;
  }
  uint8_t buf[AES_TEXT_LEN];
  memcpy(buf, AES_TEXT, sizeof buf);
  fil_zip_aes_encrypt(c, buf, sizeof buf);
  // The low word at all ones, and the key stream already made dropped so that the next bytes
  // take the counter.
  c->ctr[0] = ~uint64_t{0};
  c->ks_pos = c->ks_len;
  fil_zip_aes_encrypt(c, buf, sizeof buf);
  const bool carried = c->ctr[1] == 1;
  fil_zip_aes_wipe(c);
  if (!carried) {
    snprintf(d->line1, sizeof d->line1, "rollover test failed");
    fail(LINE_ROLLOVER);
  }
  return carried;
}

// For each strength: encryption, then decryption, with equal codes and the text back.
bool aes_round_trips(tst_mth_page_data* d, fil_zip_aes_ctx* c, const uint8_t* salt, char* out) {
  char pwd[PWD_LONG];
  test_password(pwd, sizeof pwd);
  for (uint8_t strength = 1; strength <= 3; ++strength) {
    int32_t r = fil_zip_aes_init(c, strength, pwd, sizeof pwd, salt, nullptr);
    if (r != FIL_ZIP_AES_OK) {
      fail(LINE_ROUND_SET_UP);
      return false;
    }
    uint8_t buf[AES_TEXT_LEN], mac_a[FIL_ZIP_AES_MAC_LEN], mac_b[FIL_ZIP_AES_MAC_LEN];
    memcpy(buf, AES_TEXT, sizeof buf);
    if (strength == 2) fil_zip_aes_encrypt(c, buf, 0);
    fil_zip_aes_encrypt(c, buf, sizeof buf);
    fil_zip_aes_finish(c, mac_a);
    if (memcmp(buf, AES_TEXT, sizeof buf) == 0) {
      fail(LINE_NOT_ENCRYPTED);
      return false;
    }
    r = fil_zip_aes_init(c, strength, pwd, sizeof pwd, salt, nullptr);
    fil_zip_aes_decrypt(c, buf, sizeof buf);
    fil_zip_aes_finish(c, mac_b);
    if (memcmp(buf, AES_TEXT, sizeof buf) != 0 || memcmp(mac_a, mac_b, sizeof mac_a) != 0) {
      snprintf(d->line1, sizeof d->line1, "test decryption failed %i", static_cast<int>(r));
      fail(LINE_DECRYPTED);
      return false;
    }
    memcpy(out, buf, sizeof buf);
  }
  return true;
}

void run_aes(tst_mth_page_data* d) {
  static fil_zip_aes_ctx ctx;
  memset(&ctx, 0, sizeof ctx);
  uint8_t salt[FIL_ZIP_AES_SALT_MAX] = {};
  fil_zip_aes_rand_salt(3, salt);
  char out[AES_TEXT_LEN] = {};
  if (aes_refusals(d, &ctx, salt) && aes_set_up_and_rollover(d, &ctx, salt) && aes_round_trips(d, &ctx, salt, out))
    snprintf(d->line1, sizeof d->line1, "enc/decryption test passed \"%s\" == \"%s\" ", out, AES_TEXT);
  fil_zip_aes_wipe(&ctx);
}

// ---- the page ----

enum : uint32_t { FONT = 14, CLR_GROUND = 0, CLR_TEXT = 16, FILL_SOLID = 3, FLAG_LEFT = 2, FLAG_CENTRE = 1 };
constexpr int16_t LINE_X = 100, LINE1_Y = 100, LINE2_Y = 125, HEAD_X = 512, HEAD_Y = 19, NUM_X = 860, NUM_Y = 728;
const char HEADING[] = "MTH TEST PAGE";

void text(GFX_ctx* c, const uint8_t* font, const char* t, int16_t x, int16_t y, uint32_t flags) {
  c->fg_color = CLR_TEXT;
  c->bg_color = CLR_GROUND;
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, font, t, 0, flags);
}

void draw(cdp_ctx* ctx, void* vd) {
  const auto* d = static_cast<const tst_mth_page_data*>(vd);
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  if (!font) return;
  text(c, font, d->line1, LINE_X, LINE1_Y, FLAG_LEFT);
  text(c, font, d->line2, LINE_X, LINE2_Y, FLAG_LEFT);
  text(c, font, d->heading, HEAD_X, HEAD_Y, FLAG_CENTRE);
  char num[12];
  snprintf(num, sizeof num, "%6u", static_cast<unsigned>(d->num));
  text(c, font, num, NUM_X, NUM_Y, FLAG_LEFT);
}

void init(cdp_ctx*, void* vd, const void*) {
  auto* d = static_cast<tst_mth_page_data*>(vd);
  memcpy(d->heading, HEADING, sizeof HEADING);
}

// DONE clears the lines, asks for a draw and runs the number; a digit and CLEAR show the number.
void skey(cdp_ctx* ctx, void* vd, uint8_t cmd, const void*) {
  auto* d = static_cast<tst_mth_page_data*>(vd);
  uint32_t n = 0;
  if (!tst_num_step(&d->num, cmd, &n)) {
    if (cmd <= TST_NUM_CMD_CLEAR) cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
    return;
  }
  d->line1[0] = 0;
  d->line2[0] = 0;
  cdp_main_send_op(ctx, ctx->cur, CDP_OP_DRAW);
  cdp_pg_test_mth_run(ctx, d, n);
}

}  // namespace

extern "C" {

bool cdp_pg_test_mth_scan_s(uint32_t first, uint64_t count, uint32_t* bad) {
  for (uint64_t i = 0; i < count; ++i) {
    const uint32_t bits = static_cast<uint32_t>(first + i);
    float f;
    memcpy(&f, &bits, sizeof f);
    if (MTH_is_finite_s(f) != raw_finite_s(bits)) {
      if (bad) *bad = bits;
      return true;
    }
    if ((i & YIELD_MASK) == YIELD_MASK) tsk_usr_suspend(0);
  }
  return false;
}

bool cdp_pg_test_mth_scan_d(uint64_t first, uint64_t count, uint64_t* bad) {
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t bits = sample_d(first + i);
    double v;
    memcpy(&v, &bits, sizeof v);
    if (MTH_is_finite_d(v) != raw_finite_d(bits)) {
      if (bad) *bad = bits;
      return true;
    }
    if ((i & YIELD_MASK) == YIELD_MASK) tsk_usr_suspend(0);
  }
  return false;
}

void cdp_pg_test_mth_run(cdp_ctx*, tst_mth_page_data* d, uint32_t n) {
  switch (n) {
    case TEST_REPLACE: {
      float v = 0.0f;
      MTH_replace_invalid_val_s(&v, 3.0f, 2.0f, 1.0f);
      snprintf(d->line1, sizeof d->line1, "MTH_replace_invalid_val_s: ex 1.00 ac %.02f", static_cast<double>(v));
      break;
    }
    case TEST_LIMIT_S:
    case TEST_LIMIT_D: run_limits(d, n); break;
    case TEST_FINITE_S:
      snprintf(d->line1, sizeof d->line1, "MTH_is_finite_s: ex 1 ac %u", unsigned{MTH_is_finite_s(1.001f)});
      snprintf(d->line2, sizeof d->line2, "MTH_is_finite_s: ex 0 ac %u", unsigned{MTH_is_finite_s(INF_S)});
      break;
    case TEST_FINITE_D:
      snprintf(d->line1, sizeof d->line1, "MTH_is_finite_d: ex 1 ac %u", unsigned{MTH_is_finite_d(1.001)});
      snprintf(d->line2, sizeof d->line2, "MTH_is_finite_d: ex 0 ac %u", unsigned{MTH_is_finite_d(INF_D)});
      break;
    case TEST_AES: run_aes(d); break;
    case TEST_SCAN_S: {
      uint32_t bad = 0;
      if (cdp_pg_test_mth_scan_s(0, SCAN_CNT, &bad)) snprintf(d->line1, sizeof d->line1, "float was invalid 0x%lx", static_cast<unsigned long>(bad));
      break;
    }
    case TEST_SCAN_D: {
      uint64_t bad = 0;
      if (cdp_pg_test_mth_scan_d(0, SCAN_CNT, &bad))
        snprintf(d->line1, sizeof d->line1, "float was invalid 0x%llx", static_cast<unsigned long long>(bad));
      break;
    }
    default: break;
  }
}

void cdp_pg_test_mth_hndlr(cdp_ctx* ctx) {
  static const tst_num_page_def DEF = {sizeof(tst_mth_page_data), nullptr, init, draw, skey, nullptr, nullptr};
  tst_num_page_frame(ctx, DEF);
}

}  // extern "C"
