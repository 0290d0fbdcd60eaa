// The SR22F's FADEC and cowl-flap annunciation lines: the FADEC failure line from the discrete
// inputs, the power mode and leaning lines while the engine runs, the FADEC test sequence while
// it is tested, and the cowl flap's position; and the colours of the boxed lines.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_pg_engn_sr2x.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_pkt_intf.h"
#include "mth.h"

namespace {

// Values of the test status byte; a value not listed here leaves both test lines blank and the
// stored status unchanged.
enum : uint8_t {
  TEST_RUNNING = 0,
  TEST_A = 1,
  TEST_FAIL_AFTER_B = 2,
  TEST_FAIL_AFTER_A = 4,
  TEST_B = 6,
  TEST_FAIL = 8,
  TEST_PASS = 10,
};
constexpr float RPM_RUNNING = 1950;
constexpr float COWL_CLOSED = 5, COWL_OPEN = 95, COWL_STEP = 10;
constexpr uint32_t BLACK = 0xFF000000, YELLOW = 0xFFFFFF00, RED = 0xFFFF0000;

const char* const FAIL = "FADEC TEST FAIL";
const char* const TURN_KEY = "TURN KEY TO RUN";

// A failed read counts as not set, and so does a value other than 1.
bool dscrt_set(uint32_t in) {
  uint8_t v = 0;
  return iohub_dscrt_data_get_in(in, &v) && v == 1;
}

bool pkt_byte(uint16_t id, uint8_t* v) { return iohub_c_pkt_get_part(id, 0, 1, v) == 1; }

void set(cdp_sr2x_annun* l, const char* text, uint8_t code = CDP_SR2X_ANNUN_NORMAL) {
  cdp_pg_engn_sr2x_annun_set(l, text, code);
}

void failure_line(cdp_sr2x_annun* l) {
  if (dscrt_set(CDP_SR2X_DSCRT_MINOR))
    set(l, "FADEC CAUTION", CDP_SR2X_ANNUN_CAUTION);
  else if (dscrt_set(CDP_SR2X_DSCRT_MAJOR))
    set(l, "FADEC WARNING", CDP_SR2X_ANNUN_WARNING);
  else if (dscrt_set(CDP_SR2X_DSCRT_DATA_LOSS))
    set(l, "NO FADEC COMM", CDP_SR2X_ANNUN_CAUTION);
}

void running_lines(cdp_sr2x_annun* mode, cdp_sr2x_annun* lean) {
  static const char* const MODES[] = {"IDLE", "LOW POWER", "BEST ECONOMY", "BEST POWER", "MAX CONT POWER",
                                      "TAKEOFF POWER", "ENGINE OVERSPEED"};
  uint8_t c = 0;
  // Codes 2 to 8 index the seven names after subtracting 2: code 2 gives "IDLE", code 8 gives
  // MODES[6], "ENGINE OVERSPEED", the one mode shown as a warning. The range check must come
  // first, or the index would leave the table.
  if (pkt_byte(CDP_SR2X_PKT_MODE, &c) && c >= 2 && c <= 8)
    set(mode, MODES[c - 2], c == 8 ? CDP_SR2X_ANNUN_WARNING : CDP_SR2X_ANNUN_NORMAL);
  uint8_t b = 0;
  // Codes 1 to 3 read "LEANING" and 4 reads "OPTIMIZED"; 0, anything above 4 or a failed read
  // leaves the line blank.
  if (pkt_byte(CDP_SR2X_PKT_LEAN, &b) && b >= 1 && b <= 4) set(lean, b == 4 ? "OPTIMIZED" : "LEANING");
}

// Works from the current status and the last one stored through prev, which the caller must keep
// between updates. Both lines must arrive cleared, because the text comparisons at the end look at
// whatever they hold.
void test_lines(uint8_t s, uint8_t* prev, cdp_sr2x_annun* l1, cdp_sr2x_annun* l2, float rpm) {
  const uint8_t p = *prev;
  switch (s) {
    case TEST_A: set(l1, "TEST A IN PROG"); break;
    case TEST_FAIL_AFTER_B: if (p == TEST_B || p == TEST_FAIL_AFTER_B) set(l1, FAIL); break;
    case TEST_FAIL_AFTER_A: if (p == TEST_A || p == TEST_FAIL_AFTER_A) set(l1, FAIL); break;
    case TEST_B: if (p == TEST_A || p == TEST_FAIL_AFTER_B || p == TEST_B) set(l1, "TEST B IN PROG"); break;
    case TEST_FAIL: set(l1, FAIL); break;
    case TEST_PASS:
      set(l1, "FADEC TEST PASS");
      set(l2, TURN_KEY);
      break;
    default: break;
  }
  // Stored only after the switch, which needs the earlier status. The final fail and pass codes
  // are not stored.
  if (s == TEST_A || s == TEST_FAIL_AFTER_B || s == TEST_FAIL_AFTER_A || s == TEST_B) *prev = s;
  if (strcmp(l1->text, FAIL) == 0) l1->code = CDP_SR2X_ANNUN_WARNING;
  // The finite and sentinel checks keep an invalid reading from counting as a turning engine;
  // exactly 1950 does not count either.
  const bool turning = std::isfinite(rpm) && rpm != CDP_ENGN_INVALID && rpm > RPM_RUNNING;
  if (strcmp(l2->text, TURN_KEY) == 0 && turning) l2->code = CDP_SR2X_ANNUN_CAUTION;
}

void cowl_line(cdp_sr2x_annun* l) {
  uint8_t failed = 1;
  if (pkt_byte(CDP_SR2X_PKT_COWL_FAIL, &failed) && failed == 0) {
    set(l, "FAIL", CDP_SR2X_ANNUN_CAUTION);
    return;
  }
  float pct = 0;
  // A NaN would fail both comparisons below and be printed as a number, so it leaves the line
  // blank instead.
  if (iohub_c_pkt_get_part(CDP_SR2X_PKT_COWL_PCT, 0, sizeof pct, &pct) != 1 || !std::isfinite(pct)) return;
  // 4.9 reads "CLOSED", 5 is already shown as a percentage, and 95 reads "OPEN".
  if (pct < COWL_CLOSED) {
    set(l, "CLOSED");
  } else if (pct >= COWL_OPEN) {
    set(l, "OPEN");
  } else {
    char t[CDP_SR2X_ANNUN_SIZE];
    snprintf(t, sizeof t, "%.0f %%", static_cast<double>(mth_round_mult_s(pct, COWL_STEP)));
    set(l, t);
  }
}

}  // namespace

extern "C" void cdp_pg_engn_sr2x_annun_set(cdp_sr2x_annun* line, const char* text, uint8_t code) {
  if (!line) return;
  // Clearing the whole buffer and copying at most one byte less than its size keeps the text
  // terminated, even when a long one is cut. A null text leaves the line empty.
  memset(line->text, 0, sizeof line->text);
  if (text) strncpy(line->text, text, sizeof line->text - 1);
  line->code = code;
}

extern "C" void cdp_pg_engn_sr2x_upd_fadec(cdp_sr2x_annun lines[CDP_SR2X_ANNUN_LINES], uint8_t* test_prev, float rpm) {
  if (!lines || !test_prev) return;
  // Every line starts blank and normal on each update, so a text whose condition has ended does
  // not linger.
  for (uint32_t i = 0; i < CDP_SR2X_ANNUN_LINES; ++i) set(&lines[i], "");
  failure_line(&lines[0]);
  uint8_t s = 0;
  if (pkt_byte(CDP_SR2X_PKT_TEST, &s)) {
    if (s == TEST_RUNNING)
      running_lines(&lines[1], &lines[2]);
    else
      test_lines(s, test_prev, &lines[1], &lines[2], rpm);
  }
  cowl_line(&lines[3]);
}

// Returns false for a code without a box and leaves both outputs untouched; either output pointer
// may be null.
extern "C" bool cdp_pg_engn_sr2x_annun_colours(uint8_t code, uint8_t phase_on, uint32_t* box, uint32_t* text) {
  uint32_t b = 0, t = 0;
  if (code == CDP_SR2X_ANNUN_CAUTION) {
    b = YELLOW;
    t = BLACK;
  } else if (code == CDP_SR2X_ANNUN_WARNING) {
    // The warning swaps red and black with the phase, so box and text always differ in colour.
    b = phase_on ? RED : BLACK;
    t = phase_on ? BLACK : RED;
  } else {
    return false;
  }
  if (box) *box = b;
  if (text) *text = t;
  return true;
}
