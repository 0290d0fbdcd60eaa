// The analog-input converter: a fixed scan schedule over one or two converters, each a
// two-stage pipeline, and the conversion of raw readings into supply voltages, photocell and
// dimmer levels and the board temperature. The simulated converter returns fixed readings.
#include "hwm_krnl.h"

#include "tsk_pvg.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_adc";

namespace {

struct scan_entry {
  uint8_t conv;
  uint8_t input;   // converter input; the simulated converter does not use it
  uint16_t chnl;
  uint16_t period;
  uint16_t delay;
};

const scan_entry SCAN[HWM_ADC_SCAN_CNT] = {
    {0, 7, 7, 10, 2},       {0, 6, 6, 10, 4},       {0, 7, 7, 10, 8},       {0, 6, 6, 10, 10},
    {0, 0, 0, 100, 6},      {0, 1, 1, 100, 16},     {0, 9, 9, 100, 26},     {0, 10, 10, 100, 36},
    {1, 9, 17, 100, 46},    {1, 10, 18, 100, 56},   {1, 9, 17, 100, 66},    {1, 10, 18, 100, 76},
    {0, 2, 2, 1000, 86},    {0, 3, 3, 1000, 186},   {0, 4, 4, 1000, 286},   {0, 5, 5, 1000, 386},
    {0, 8, 8, 1000, 486},   {0, 3, 14, 1000, 586},
};

// Fixed readings of the simulated converter by channel (19: none).
const int16_t READING[HWM_ADC_CHNL_CNT + 1] = {512, 1022, 500, 1234, 775, 931, 1024, 1024, 403, 31,
                                               451, 1,    2,   3,    32,  0,   0,    0,    0,   0};

enum : uint8_t { SCAN_STARTING, SCAN_PRIMING, SCAN_RUNNING };
enum : uint32_t { TEMP_SNSR_A = 72, TEMP_SNSR_B = 76, SNSR_VALUE = 4350 };

struct pipeline {
  uint16_t conv;   // channel in conversion
  uint16_t due;    // channel whose result is due
};

int16_t g_raw[HWM_ADC_CHNL_CNT];
int16_t g_frmt[HWM_ADC_CHNL_CNT];
int32_t g_cnt[HWM_ADC_SCAN_CNT];
pipeline g_pipe[2];
uint32_t g_last;
uint32_t g_conv_cnt = 1;
uint8_t g_state;
uint32_t g_low_time;

int16_t format(uint32_t ch, int32_t raw) {
  switch (ch) {
    case 0: case 1: case 9: case 10: case 17: case 18: return static_cast<int16_t>(raw * 10000 / 1023);
    case 2: return static_cast<int16_t>((raw - 372) * 330000 / 20460);
    case 4: case 8: return static_cast<int16_t>(raw * 3300 / 1023);
    case 5: case 6: case 7: return static_cast<int16_t>(raw * 363000 / 102300);
    default: return static_cast<int16_t>(raw);
  }
}

// Starts channel ch on converter k; the result is the reading due on the converter used last,
// and *done the channel it belongs to.
int16_t start_conv(uint32_t k, uint16_t ch, uint16_t* done) {
  uint16_t due = g_pipe[g_last].due;
  *done = due;
  g_pipe[k].due = g_pipe[k].conv;
  g_pipe[k].conv = ch;
  g_last = k;
  return READING[due < HWM_ADC_NONE ? due : static_cast<uint16_t>(HWM_ADC_NONE)];
}

void prime(void) {
  uint16_t done;
  for (int pass = 0; pass < 2; ++pass) {
    start_conv(0, 7, &done);
    if (g_conv_cnt > 1) start_conv(1, 17, &done);
  }
}

// Temperature sensor on the two-wire bus: a two-byte read is made; the value is fixed.
int16_t read_temp_snsr(uint32_t addr) {
  (void)addr;
  return static_cast<int16_t>(SNSR_VALUE);
}

bool chnl_ok(uint32_t ch) {
  if (ch < HWM_ADC_CHNL_CNT) return true;
  UTL_rpt_err(SRC, __LINE__, 1, "analog input channel out of range");
  return false;
}

}  // namespace

extern "C" int16_t HWM_pvg_get_frmt_adc(uint32_t channel) {
  if (!chnl_ok(channel)) return 0;
  if (channel == 15) return read_temp_snsr(TEMP_SNSR_A);
  if (channel == 16) return read_temp_snsr(TEMP_SNSR_B);
  return g_frmt[channel];
}

extern "C" int16_t HWM_pvg_get_raw_adc(uint32_t channel) {
  if (!chnl_ok(channel)) return 0;
  if (channel == 15) return read_temp_snsr(TEMP_SNSR_A);
  if (channel == 16) return read_temp_snsr(TEMP_SNSR_B);
  return g_raw[channel];
}

extern "C" int16_t hwm_adc_supply_lvl(void) { return g_frmt[6] > g_frmt[7] ? g_frmt[6] : g_frmt[7]; }
extern "C" bool hwm_adc_supply_low(void) { return hwm_adc_supply_lvl() < 851; }
extern "C" uint32_t hwm_adc_low_time(void) { return g_low_time; }
extern "C" uint32_t hwm_adc_conv_cnt(void) { return g_conv_cnt; }

extern "C" void hwm_anlg_in_scan(void) {
  if (g_state == SCAN_STARTING) {
    g_state = SCAN_PRIMING;
    return;
  }
  if (g_state == SCAN_PRIMING) {
    prime();
    g_state = SCAN_RUNNING;
    return;
  }
  for (uint32_t i = 0; i < HWM_ADC_SCAN_CNT; ++i) {
    g_cnt[i] -= 2;
    if (g_cnt[i] > 0) continue;
    g_cnt[i] = SCAN[i].period;
    if (SCAN[i].conv >= g_conv_cnt) continue;
    uint16_t done;
    int16_t v = start_conv(SCAN[i].conv, SCAN[i].chnl, &done);
    if (done >= HWM_ADC_CHNL_CNT) continue;
    g_raw[done] = v;
    g_frmt[done] = format(done, v);
  }
  if (hwm_adc_supply_lvl() <= 850 && g_low_time == 0) g_low_time = TSK_pvg_get_timer() - 11;
}

extern "C" void hwm_anlg_in_reset(void) {
  g_conv_cnt = hwm_model_class_a(hwm_unit_model()) ? 2 : 1;
  for (uint32_t i = 0; i < HWM_ADC_CHNL_CNT; ++i) g_raw[i] = g_frmt[i] = 0;
  for (uint32_t i = 0; i < HWM_ADC_SCAN_CNT; ++i) g_cnt[i] = SCAN[i].delay;
  g_pipe[0] = g_pipe[1] = {HWM_ADC_NONE, HWM_ADC_NONE};
  g_last = 0;
  g_state = SCAN_STARTING;
  g_low_time = 0;
}

// Multiplexer group 0 (control register bit 0x400 clear; the register call disables interrupts).
extern "C" void hwm_anlg_in_init(void) { hwm_ctrl_reg_modify(0x400, 0); }
