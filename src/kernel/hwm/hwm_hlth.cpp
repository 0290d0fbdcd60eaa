// The health monitor: watches the supply voltage and the board temperature, limits the display
// backlight while either is out of bounds, and keeps the lifetime statistics of the Ethernet
// ports, the data bus and the temperature in the registry. Stepped by the background task.
#include <cstring>

#include "hwm_ethr_pvg.h"
#include "hwm_hsdb_pvg.h"
#include "hwm_krnl.h"
#include "reg_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_pvg.h"
#include "tsk_pvg.h"
#include "utl_bytes.h"
#include "utl_err.h"

namespace {

enum : uint32_t {
  HSDB_WORDS = 107,
  TAG_TEMP = 10,
  TAG_HSDB = 12,
  PASS_MS = 60000,
  TEMP_REC_MS = 900001,
  TEMP_REC_AFTER = 1800000,
  UNIT_NO_TEMP_REC = 8,
  VOLT_MON_MODEL = 29,
  BKLT = 0,
  BKLT_LIMITED = 5000,
  BKLT_FULL = 10000,
};
const int8_t TEMP_INVALID = -127;
static_assert(HSDB_WORDS * 4 == HWM_HSDB_STATS_SIZE);

// The 12-byte registry record: sample count, sum of degrees, extremes.
#pragma pack(push, 1)
struct temp_stats {
  uint32_t cnt;
  uint32_t sum;
  int8_t max;
  int8_t min;
  uint8_t pad[2];
};
#pragma pack(pop)
static_assert(sizeof(temp_stats) == 12);

// Ethernet lifetime counters: the in-memory copy of each port's record, and the device's
// counters at the last read (they count from the device's start, so only what was added since
// then goes into the record).
enum : uint32_t { ETHR_WORDS = HWM_ETHR_STATS_SIZE / 4, ETHR_CNT32 = 19, ETHR_CNT64_AT = 20 };
const uint32_t ETHR_TAG[HWM_ETHR_PORT_CNT] = {4, 5, 6, 11};
uint32_t g_ethr_life[HWM_ETHR_PORT_CNT][ETHR_WORDS];
uint32_t g_ethr_last[HWM_ETHR_PORT_CNT][ETHR_WORDS];

// Data-bus lifetime statistics: the in-memory copy of the record, and the bus's statistics at
// the last read (its counters count from the bus's start, so only what they added since then
// goes into the record).
uint32_t g_hsdb_life[HSDB_WORDS];
uint32_t g_hsdb_last[HSDB_WORDS];

int8_t g_temp = TEMP_INVALID;
uint32_t g_last_pass;
uint32_t g_last_temp_rec;

bool alrt_is_set(uint16_t id) {
  SYS_alrt_hdr_type h;
  return SYS_pvg_alrt_get_hdr(&h, id) && SYS_pvg_alrt_is_set(&h);
}

void alrt_raise(uint16_t id) {
  SYS_alrt_hdr_type h;
  if (SYS_pvg_alrt_get_hdr(&h, id)) SYS_pvg_alrt_set(&h);
}

void chk_voltage(void) {
  int16_t v = hwm_adc_supply_lvl();
  bool set = alrt_is_set(SYS_ALRT_LOW_UNIT_VOLTAGE);
  if (v <= 1400 && !set) {
    alrt_raise(SYS_ALRT_LOW_UNIT_VOLTAGE);
    hwm_anlg_outp_set_lmt(BKLT, BKLT_LIMITED);
  } else if (v > 1450 && set) {
    SYS_pvg_alrt_clr(SYS_ALRT_LOW_UNIT_VOLTAGE);
    hwm_anlg_outp_set_lmt(BKLT, BKLT_FULL);
  }
}

void chk_temperature(void) {
  static const uint32_t CHNL[3] = {2, 15, 16};
  uint32_t hot = 0;
  int32_t sum = 0;
  int32_t n = 0;
  for (uint32_t ch : CHNL) {
    int16_t v = HWM_pvg_get_frmt_adc(ch);
    if (v == 0x7FFF) continue;
    if (ch != 2 && v > -12700 && v < 12700) {
      int32_t deg = (v + 50) / 100;
      sum = n ? (sum + deg) / 2 : deg;
      ++n;
    }
    if (v >= 7000 && ++hot == 2 && !alrt_is_set(SYS_ALRT_UNIT_COOLING)) {
      alrt_raise(SYS_ALRT_UNIT_COOLING);
      hwm_anlg_outp_set_lmt(BKLT, BKLT_LIMITED);
    }
  }
  if (n) g_temp = static_cast<int8_t>(sum);
  if (hot < 2 && alrt_is_set(SYS_ALRT_UNIT_COOLING)) {
    SYS_pvg_alrt_clr(SYS_ALRT_UNIT_COOLING);
    hwm_anlg_outp_set_lmt(BKLT, BKLT_FULL);
  }
}

uint64_t word64(const uint32_t* w) { return static_cast<uint64_t>(w[1]) << 32 | w[0]; }
void put64(uint32_t* w, uint64_t v) {
  w[0] = static_cast<uint32_t>(v);
  w[1] = static_cast<uint32_t>(v >> 32);
}

// Adds each port's counters since the last read to its lifetime record: words 0 to 18 as 32-bit
// counters, words 20-21 and 22-23 as 64-bit ones; word 19 is not touched.
void ethr_stats(void) {
  for (uint32_t p = 0; p < HWM_ETHR_PORT_CNT; ++p) {
    uint32_t rec[ETHR_WORDS];
    if (reg_read(ETHR_TAG[p], rec, sizeof rec, nullptr) != ERR_OK) memset(rec, 0, sizeof rec);
    if (memcmp(rec, g_ethr_life[p], sizeof rec) != 0) memcpy(g_ethr_life[p], rec, sizeof rec);
    uint32_t now[ETHR_WORDS];
    if (HWM_pvg_ethr_get_stats(p, now) != 0) continue;
    uint32_t* life = g_ethr_life[p];
    const uint32_t* last = g_ethr_last[p];
    for (uint32_t w = 0; w < ETHR_CNT32; ++w) life[w] += now[w] - last[w];
    for (uint32_t w = ETHR_CNT64_AT; w < ETHR_WORDS; w += 2)
      put64(life + w, word64(life + w) + (word64(now + w) - word64(last + w)));
    memcpy(g_ethr_last[p], now, sizeof now);
    reg_write(ETHR_TAG[p], life, sizeof rec, nullptr);
  }
}

uint32_t umax(uint32_t a, uint32_t b) { return a > b ? a : b; }
uint32_t umin(uint32_t a, uint32_t b) { return a < b ? a : b; }

// How a word of the data-bus statistics goes into the lifetime record.
enum class merge_rule { ADD, LOW, HIGH, MEAN, KEEP };

enum : uint32_t { HSDB_RTT_AT = 9, HSDB_PEAK_AT = 22, HSDB_USE_AT = 42, HSDB_PIPE_AT = 62, HSDB_PIPE_WORDS = 9 };

merge_rule hsdb_rule(uint32_t w) {
  if (w <= 8 || (w >= 18 && w <= 21)) return merge_rule::ADD;   // counters
  if (w < HSDB_PEAK_AT) {                                          // three {least, most, mean} triples
    static const merge_rule TRIPLE[3] = {merge_rule::LOW, merge_rule::HIGH, merge_rule::MEAN};
    return TRIPLE[(w - HSDB_RTT_AT) % 3];
  }
  if (w < HSDB_USE_AT) return merge_rule::HIGH;                    // peaks per pipe
  if (w < HSDB_PIPE_AT) return merge_rule::KEEP;                   // current use per pipe
  switch ((w - HSDB_PIPE_AT) % HSDB_PIPE_WORDS) {                  // per-pipe records
    case 4:
      return merge_rule::HIGH;                                     // peak load of a window
    case 7:
    case 8:
      return merge_rule::KEEP;                                     // quota refusals
    default:
      return merge_rule::ADD;
  }
}

// Adds what the data bus counted since the last read to its lifetime record (tag 12), with the
// extremes and means of the statistics merged in as they stand.
void hsdb_stats(void) {
  uint32_t rec[HSDB_WORDS];
  if (reg_read(TAG_HSDB, rec, sizeof rec, nullptr) != ERR_OK) memset(rec, 0, sizeof rec);
  if (memcmp(rec, g_hsdb_life, sizeof rec) != 0) memcpy(g_hsdb_life, rec, sizeof rec);
  uint8_t raw[HWM_HSDB_STATS_SIZE];
  if (HWM_pvg_hsdb_get_stats(raw) != 0) return;
  uint32_t now[HSDB_WORDS], added[HSDB_WORDS];
  for (uint32_t w = 0; w < HSDB_WORDS; ++w) {
    now[w] = utl_get_le32(raw + 4 * w);
    added[w] = hsdb_rule(w) == merge_rule::ADD ? now[w] - g_hsdb_last[w] : now[w];
  }
  memcpy(g_hsdb_last, now, sizeof now);
  hwm_hlth_hsdb_merge(g_hsdb_life, added);
  reg_write(TAG_HSDB, g_hsdb_life, sizeof rec, nullptr);
}

void temp_record(void) {
  uint32_t now = TSK_pvg_get_timer();
  if (now <= TEMP_REC_AFTER || now - g_last_temp_rec < TEMP_REC_MS || g_temp == TEMP_INVALID) return;
  uint32_t unit = 0;
  if (SYS_pvg_var_ctrl(SYS_VAR_THIS_LRU, &unit) == ERR_OK && unit == UNIT_NO_TEMP_REC) return;
  g_last_temp_rec = now;
  temp_stats r;
  if (reg_read(TAG_TEMP, &r, sizeof r, nullptr) != ERR_OK) {
    memset(&r, 0, sizeof r);
    r.max = -128;
    r.min = 127;
  }
  if (g_temp > r.max) r.max = g_temp;
  if (g_temp < r.min) r.min = g_temp;
  ++r.cnt;
  r.sum += static_cast<uint32_t>(static_cast<int32_t>(g_temp));
  reg_write(TAG_TEMP, &r, sizeof r, nullptr);
}

}  // namespace

// Merges new data-bus statistics into the lifetime record, word by word.
extern "C" void hwm_hlth_hsdb_merge(uint32_t* life, const uint32_t* now) {
  for (uint32_t w = 0; w < HSDB_WORDS; ++w) {
    switch (hsdb_rule(w)) {
      case merge_rule::ADD:
        life[w] += now[w];
        break;
      case merge_rule::LOW:
        life[w] = umin(life[w], now[w]);
        break;
      case merge_rule::HIGH:
        life[w] = umax(life[w], now[w]);
        break;
      case merge_rule::MEAN:
        life[w] = static_cast<uint32_t>((static_cast<uint64_t>(life[w]) + now[w]) >> 1);
        break;
      case merge_rule::KEEP:
        break;
    }
  }
}

extern "C" void hwm_hlth_init(void) {
  g_temp = TEMP_INVALID;
  g_last_pass = g_last_temp_rec = 0;
  memset(g_ethr_life, 0, sizeof g_ethr_life);
  memset(g_ethr_last, 0, sizeof g_ethr_last);
  memset(g_hsdb_life, 0, sizeof g_hsdb_life);
  memset(g_hsdb_last, 0, sizeof g_hsdb_last);
}

extern "C" void hwm_hlth_step(void) {
  if (hwm_unit_model() == VOLT_MON_MODEL) chk_voltage();
  uint32_t now = TSK_pvg_get_timer();
  if (now - g_last_pass > PASS_MS) {
    g_last_pass = now;
    chk_temperature();
    ethr_stats();
    hsdb_stats();
  }
  temp_record();
}

extern "C" int8_t hwm_hlth_temp(void) { return g_temp; }
