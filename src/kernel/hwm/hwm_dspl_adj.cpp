// The four analog outputs of the display hardware (display backlight, a second output, the
// backlight lamp drive, the key backlight), their limits and enables, the backlight
// configuration kept in the registry, and the control cycle that follows the photocells or the
// aircraft's dimmer inputs through the configured curves and regulates the lamp current.
#include <cstring>

#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "reg_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl.h"
#include "utl_err.h"
#include "utl_rpt.h"

// Turns light and dimmer readings into output levels, one control cycle at a time. hwm_disp_adjust
// loads the stored records when the manual record is marked uninitialised, replaces an invalid
// configuration with defaults, then runs each automatic output through its curve and filter and
// sends the result with set_outp. The lamp regulation runs within that cycle and works from the
// display level sent before. The cycle, the setters and the limits share the channel records, and
// apply_level writes levels back into the filters and the lamp state. hwm_disp_adj_init clears
// what hwm_pal_init sets up, so it has to run first.
static const char SRC[] = "hwm_dspl_adj";

// The analog inputs: photocells, dimmers and the lamp current.
extern "C" {
int16_t HWM_pvg_get_frmt_adc(uint32_t channel);
int16_t HWM_pvg_get_raw_adc(uint32_t channel);
}

namespace {

enum : uint32_t {
  MODE_CNFG = 2,
  MODE_TEST = 8,
  BKUP_TAG_OFS = 2000,
  REG_RETRY_MS = 100,
  ALRT_NEEDS_SRVC = 2044,
  LAMP_GRACE_MS = 20000,
  OUT_DSPL = 0,
  OUT_KEYS = 1,
  SRC_MAX = 8,
  TCONST_MAX = 9,
  TCONST_DFLT = 2,
  LOW_LVL = 200,
};

// Lamp settings, in the order of a backlight limits row.
enum : uint32_t {
  // hwm_pal_init copies a limits row over the whole array in one block, so reordering these names
  // would give each setting another one's value.
  LAMP_LVL_OFST, LAMP_KNEE, LAMP_I_FULL, LAMP_I_LOW, LAMP_I_BAND, LAMP_STRIKE_HI, LAMP_STRIKE_LO, LAMP_DRIVE_MAX,
  LAMP_SET_CNT
};

// Filter gains indexed by a curve's tconst; they fall as the index rises. The index must stay
// within TCONST_MAX, which output_step ensures.
const uint32_t TCONST_COEF[TCONST_MAX + 1] = {0xFFFFFFFF, 0x185C9331, 0x0C7C3A7A, 0x08648690, 0x065216F0,
                                               0x0511B322, 0x043B36FD, 0x03A192AD, 0x032E19EC, 0x02D425B4};

struct chnl_state {
  uint16_t outp;      // read back while enabled
  uint16_t rqst;      // last requested level
  uint16_t lmt;
  // Consulted for channels 2 and 3 only; channels 0 and 1 follow the shared g_enbl_01.
  uint8_t enbl;
};

// Control state of one automatic output.
struct ctrl_state {
  // Set while the photocell curve is in use; it raises the threshold for going back to the dimmer.
  bool photo_mode;
  utl_iir_fltr_type fltr;
  // Cycles in a row with an unchanged filter output.
  uint32_t stable_cnt;
  // Cycles in a row in which the filter output differed from the level last sent.
  uint32_t chg_cnt;
  int32_t last_fltr;
  int32_t last_sent;
};

// Registry tags by unit bit; the first row serves unknown units.
struct unit_row {
  uint32_t unit;
  uint32_t cnfg_tag;
  uint32_t man_tag;
};
// row_of takes the first row whose bit is set in the unit, so 0x06 matches the 0x02 row and uses
// tags 6111 and 9009.
const unit_row UNIT_TAGS[] = {{0x10, 6112, 9010}, {0x02, 6111, 9009}, {0x04, 6113, 9011}};

chnl_state g_chnl[HWM_ANLG_OUTP_CNT] = {
    {HWM_ANLG_OUTP_OFF, 0, HWM_ANLG_OUTP_MAX, 1}, {HWM_ANLG_OUTP_OFF, 0, HWM_ANLG_OUTP_MAX, 1},
    {HWM_ANLG_OUTP_OFF, 0, HWM_ANLG_OUTP_MAX, 1}, {HWM_ANLG_OUTP_OFF, 0, HWM_ANLG_OUTP_MAX, 1}};
bool g_enbl_01;            // control-register enable of channels 0 and 1
uint8_t g_enbl_3_bits;     // the second register's two enables of channel 3
ctrl_state g_ctrl[2];
hwm_lamp_state g_lamp;
uint16_t g_lamp_set[LAMP_SET_CNT];
HWM_dspl_bklt_cnfg_type g_cnfg;
HWM_dspl_bklt_ram_cnfg_type g_man;
bool g_cnfg_invalid;

bool cnfg_or_test_mode() {
  uint8_t m = SYS_get_mode();
  return m == MODE_CNFG || m == MODE_TEST;
}

// Units 0 and 1 stand for this display, whose own unit bits are then looked up.
const unit_row& row_of(uint32_t unit) {
  if (unit <= 1) unit = SYS_get_this_lru();
  for (const unit_row& r : UNIT_TAGS)
    if (unit & r.unit) return r;
  return UNIT_TAGS[0];
}

bool is_own_unit(uint32_t unit) { return unit <= 1 || (unit & SYS_get_this_lru()) != 0; }

// ---- enables (changed with interrupts disabled) ----

void set_enable(uint32_t ch, bool on) {
  uint32_t s = tsk_lock();
  switch (ch) {
    case HWM_ANLG_DSPL_BKLT:
    case HWM_ANLG_AUX:
      // One flag serves both channels, so switching either switches the other; hwm_anlg_outp_off
      // drops both through channel 0.
      g_enbl_01 = on;
      break;
    case HWM_ANLG_KEY_BKLT:
      g_enbl_3_bits = on ? 3 : 0;
      g_chnl[ch].enbl = on;
      break;
    default:
      break;   // the lamp drive has no enable
  }
  tsk_unlock(s);
  // The control registers carry the enables to the output hardware.
  if (ch == HWM_ANLG_DSPL_BKLT || ch == HWM_ANLG_AUX)
    hwm_ctrl_reg_modify(HWM_CTRL_ANLG_OUT_01, on ? HWM_CTRL_ANLG_OUT_01 : 0);
  else if (ch == HWM_ANLG_KEY_BKLT)
    hwm_ctrl_reg2_modify(HWM_CTRL2_ANLG_OUT_3, on ? HWM_CTRL2_ANLG_OUT_3 : 0);
}

bool enabled(uint32_t ch) {
  switch (ch) {
    case HWM_ANLG_DSPL_BKLT:
    case HWM_ANLG_AUX:
      return g_enbl_01;
    case HWM_ANLG_KEY_BKLT:
      // The key backlight counts as enabled only when both register bits and the channel's own
      // flag are set.
      return g_enbl_3_bits == 3 && g_chnl[ch].enbl;
    default:
      return g_chnl[ch].enbl != 0;
  }
}

// Steps 3 of setting a channel: limit, lamp offset, floor, and the state it drives.
void apply_level(uint32_t ch, uint32_t level, uint32_t flags) {
  chnl_state& c = g_chnl[ch];
  // The request is kept before limiting, so that hwm_anlg_outp_set_lmt can bring it back when the
  // limit rises.
  c.rqst = static_cast<uint16_t>(level);
  uint32_t l = level < c.lmt ? level : c.lmt;
  uint32_t e = l;
  if (ch == HWM_ANLG_DSPL_BKLT && !(flags & HWM_ANLG_FLAG_NO_OFST)) {
    e = l + g_lamp_set[LAMP_LVL_OFST];
    if (e > HWM_ANLG_OUTP_MAX) e = HWM_ANLG_OUTP_MAX;
  }
  // The floor comes after the limit and so also overrides a lower one: a request of 5 on channel 1
  // becomes 14 outside configuration and test mode. The key backlight is exempt and may go to 0.
  if (e < HWM_ANLG_OUTP_MIN && ch != HWM_ANLG_KEY_BKLT && !cnfg_or_test_mode()) l = e = HWM_ANLG_OUTP_MIN;
  // The filter continues from the level just set, without the lamp offset. A manual level or a
  // limit therefore becomes the starting point of the next automatic step instead of causing a
  // jump back.
  if (ch == HWM_ANLG_DSPL_BKLT) g_ctrl[OUT_DSPL].fltr.value = static_cast<int32_t>(l);
  if (ch == HWM_ANLG_LAMP_DRIVE) g_lamp.drive = static_cast<int32_t>(e);
  if (ch == HWM_ANLG_KEY_BKLT) g_ctrl[OUT_KEYS].fltr.value = static_cast<int32_t>(e);
  c.outp = static_cast<uint16_t>(l);
}

// Sets a channel whose arguments were checked.
void set_outp(uint32_t ch, uint32_t level, uint32_t flags) {
  // Disabling comes before the new level and enabling after it, so a channel being switched on
  // does not first show its old level.
  if (flags & HWM_ANLG_FLAG_DSBL) set_enable(ch, false);
  if (level != HWM_ANLG_OUTP_ENBL_ONLY) apply_level(ch, level, flags);
  if (flags & HWM_ANLG_FLAG_ENBL) set_enable(ch, true);
}

// ---- configuration ----

void dflt_curve(HWM_dspl_bklt_curve_type* c, bool keys) {
  static const HWM_dspl_curve_crd_type IDENT[4] = {{0, 0}, {33, 33}, {67, 67}, {100, 100}};
  // The key curve drops from 78 to 0 percent between inputs of 78 and 82 percent, so the keys go
  // dark in bright light. An input of 8000 gives 3900.
  static const HWM_dspl_curve_crd_type KEYS[4] = {{0, 0}, {30, 45}, {78, 78}, {82, 0}};
  memset(c, 0, sizeof *c);
  c->min_lvl = 14;
  memcpy(c->dimmer, IDENT, sizeof IDENT);
  c->tconst = TCONST_DFLT;
  // With source 0 output_step takes the photocell curve whatever the threshold is.
  c->src = 0;
  memcpy(c->photo, keys ? KEYS : IDENT, sizeof IDENT);
  c->thrsh = keys ? 0 : 2000;
}

// A configuration read from the registry is usable when it was read and the display record's
// source is known.
bool read_cnfg(uint32_t tag, HWM_dspl_bklt_cnfg_type* out, int32_t* res) {
  *res = REG_read(tag, out, sizeof *out);
  // Only the display curve's source is checked here; an unknown key source is caught later by
  // source_input, which marks the configuration invalid.
  return *res == ERR_OK && out->curve[OUT_DSPL].src <= SRC_MAX;
}

// Step 2 of the cycle: a fresh automatic manual record and the stored configuration. False
// when the registry stayed busy (the read is tried again next cycle).
bool load_stored(uint32_t photo) {
  const unit_row& r = row_of(0);
  for (auto& e : g_man.entry) e = {static_cast<uint16_t>(photo), HWM_BKLT_MODE_AUTO, 0};
  REG_write(r.man_tag, &g_man, sizeof g_man);
  HWM_dspl_bklt_cnfg_type c;
  int32_t res;
  bool ok = read_cnfg(r.cnfg_tag, &c, &res);
  if (res == ERR_BUSY) {
    // This suspends the calling task, so the cycle must run in a task and without tsk_lock held.
    TSK_pvg_suspend(REG_RETRY_MS);
    ok = read_cnfg(r.cnfg_tag, &c, &res);
    if (res == ERR_BUSY) {
      // The entries were set to automatic above; putting the display entry back to uninitialised
      // is what makes the next cycle load again.
      g_man.entry[OUT_DSPL].mode = HWM_BKLT_MODE_UNINIT;
      return false;
    }
  }
  // The backup copy lies 2000 tags higher, for example 8111 for 6111. A usable backup is also
  // written over the primary record.
  if (!ok && sys_usr_reg_bkup_enbl()) {
    ok = read_cnfg(r.cnfg_tag + BKUP_TAG_OFS, &c, &res);
    if (ok) REG_write(r.cnfg_tag, &c, sizeof c);
  }
  // The lock keeps a half-copied configuration from being seen. If no usable copy was found, the
  // invalid flag makes hwm_disp_adjust install the defaults in this same cycle.
  uint32_t s = tsk_lock();
  if (ok) g_cnfg = c;
  else g_cnfg_invalid = true;
  tsk_unlock(s);
  return true;
}

// ---- the curves ----

// A curve's output for input d (hundredths of a percent); an unusable segment marks the
// configuration invalid and passes the input through.
int32_t interpolate(const HWM_dspl_curve_crd_type* pts, int32_t d) {
  // The input is rounded up to whole percent to find the segment, so 3301 counts as 34 and falls
  // after a point at 33. Above the last point j stays 3 and the last segment is extended.
  int32_t f = (d + 99) / 100;
  uint32_t j = 3;
  for (uint32_t k = 1; k <= 3; ++k)
    if (pts[k].in >= f) {
      j = k;
      break;
    }
  int32_t x0 = pts[j - 1].in, y0 = pts[j - 1].out, x1 = pts[j].in, y1 = pts[j].out;
  // Points must rise strictly in their input; equal ones would make the slope divide by zero.
  if (x0 >= x1) {
    g_cnfg_invalid = true;
    return d;
  }
  // An input exactly on the segment's end point returns that point directly, with no slope
  // rounding and no steepness check.
  if (x1 == f && d == 100 * f) return 100 * y1;
  // The slope is in hundredths. From (33, 33) to (67, 67) it is 100, and an input of 5000 gives
  // 3300 - 3300 + 5000 = 5000.
  int32_t slope = (y1 - y0) * 100 / (x1 - x0);
  if (slope > 10000 || slope < -10000) {
    g_cnfg_invalid = true;
    return d;
  }
  int64_t p = static_cast<int64_t>(slope) * d;
  // Integer division truncates toward zero, so the half is added or subtracted by sign to round
  // falling curves like rising ones.
  int64_t rounded = p >= 0 ? (p + 50) / 100 : (p - 50) / 100;
  return static_cast<int32_t>(100 * y0 - x0 * slope + rounded);
}

int32_t frmt_adc(uint32_t ch) { return HWM_pvg_get_frmt_adc(ch); }

// The input of a dimmer source 1..8; 0 or any other source: the photocell level (any other
// also marks the configuration invalid).
int32_t source_input(uint8_t src, int32_t photo) {
  switch (src) {
    // Sources 1 to 3 read one input at different scales, and 5 to 7 do the same with another: a
    // reading of 1000 counts as 2000, 1000 or about 5600.
    case 1: return frmt_adc(9) * 2;
    case 2: return frmt_adc(9);
    case 3: return static_cast<int32_t>(static_cast<float>(frmt_adc(9)) * 5.6f);
    case 4: return frmt_adc(10);
    case 5: return frmt_adc(17) * 2;
    case 6: return frmt_adc(17);
    case 7: return static_cast<int32_t>(static_cast<float>(frmt_adc(17)) * 5.6f);
    case 8: return frmt_adc(18);
    case 0: return photo;
    default:
      g_cnfg_invalid = true;
      return photo;
  }
}

// One output's step of the cycle: the level to send.
int32_t output_step(uint32_t out, int32_t photo) {
  const HWM_dspl_bklt_curve_type& c = g_cnfg.curve[out];
  ctrl_state& st = g_ctrl[out];
  int32_t in = source_input(c.src, photo);
  // Hysteresis of 100: with a threshold of 2000 the photocell takes over below 2000, and the
  // dimmer returns only at 2100 or more.
  int32_t thrsh = c.thrsh + (st.photo_mode ? 100 : 0);
  const HWM_dspl_curve_crd_type* pts;
  uint32_t allowance;
  if (c.src == 0 || in < thrsh) {
    st.photo_mode = true;
    pts = c.photo;
    in = photo;
    // Number of changed cycles needed before a low-level change of more than 1 passes; the dimmer
    // gets a shorter wait, so it responds sooner.
    allowance = 14;
  } else {
    st.photo_mode = false;
    pts = c.dimmer;
    allowance = 2;
  }
  int32_t lvl = interpolate(pts, in);
  // The maximum is applied after the configured minimum, so an oversized min_lvl still ends at
  // 10000. The result stays in the range that set_outp expects.
  if (lvl < c.min_lvl) lvl = c.min_lvl;
  if (lvl > static_cast<int32_t>(HWM_ANLG_OUTP_MAX)) lvl = HWM_ANLG_OUTP_MAX;
  if (lvl < 0) lvl = 0;

  uint32_t tc = c.tconst;
  if (tc > TCONST_MAX) {
    g_cnfg_invalid = true;
    tc = TCONST_DFLT;
  }
  // The gain is set again each cycle, so a newly stored time constant takes effect without a
  // restart of the filter.
  st.fltr.gain = TCONST_COEF[tc];
  int32_t fl = utl_iir_fltr_step(&st.fltr, lvl);

  st.stable_cnt = fl == st.last_fltr ? st.stable_cnt + 1 : 0;
  st.last_fltr = fl;
  st.chg_cnt = fl != st.last_sent ? st.chg_cnt + 1 : 0;
  // Below 200, changes are held back by putting the filter back to the last sent level. The
  // distance is measured to the curve's target, not to the filter output.
  if (fl < static_cast<int32_t>(LOW_LVL) && fl != st.last_sent) {
    int32_t dist = st.last_sent - lvl;
    if (dist < 0) dist = -dist;
    if (dist <= 1) {
      // A target within 1 of the sent level passes only after the filter output has repeated for
      // ten cycles.
      if (st.stable_cnt < 10) st.fltr.value = st.last_sent;
    } else if (st.chg_cnt < allowance) {
      st.fltr.value = st.last_sent;
    } else if (dist < 7) {
      // A small step starts the wait again, so the next one is held too. At a distance of 7 or
      // more the count is kept and the following changes pass each cycle.
      st.chg_cnt = 0;
    }
  }
  // The filter value is taken rather than fl, because a hold above may have replaced it.
  st.last_sent = st.fltr.value;
  return st.fltr.value;
}

// ---- the lamp ----

void lamp_fail(int32_t current) {
  // Phase 4 sets a fixed drive on the next step and moves to 5, which has no case of its own;
  // regulation then stays stopped until an initialisation clears the lamp state.
  g_lamp.phase = 4;
  uint8_t hdr[SYS_ALRT_HDR_SIZE];
  if (SYS_pvg_alrt_get_hdr(hdr, ALRT_NEEDS_SRVC)) sys_alrt_set_with_lru_name(hdr);
  hwm_log_msg(ERR_HW_FAIL, "CCFT CRNT fail lvl=%i", static_cast<int>(current));
}

void lamp_step() {
  int32_t lvl = g_chnl[HWM_ANLG_DSPL_BKLT].outp;
  int32_t cur = HWM_pvg_get_raw_adc(3);
  const uint16_t* ls = g_lamp_set;
  hwm_lamp_state& l = g_lamp;
  switch (l.phase) {
    case 0:
      l.drive = ls[LAMP_DRIVE_MAX];
      l.retries = 0;
      l.lit = false;
      l.phase = 1;
      break;
    case 1: {
      int32_t t = frmt_adc(2);
      if (t < 3300) {
        int32_t w = static_cast<int16_t>(2320 - 100 * t);
        l.warm = w < 1800 ? 1800 : w > 6000 ? 6000 : w;
      } else {
        // Warm-up counts lie between 1800 and 6000; phase 2 takes one off per step while the
        // display level is at least 500.
        l.warm = 1800;
      }
      l.phase = 2;
      break;
    }
    case 2:
      // A dim display ends the warm-up at once, without waiting for the count or for a lit lamp.
      // The current check below still runs in this step.
      if (lvl < 500) {
        l.drive = 8500;
        l.phase = 3;
      } else {
        if (l.warm > 0) --l.warm;
        if (l.warm <= 0 && l.lit) l.phase = 3;
      }
      if (cur < 51) {
        // Missing current is tolerated until the millisecond counter reaches 20000. After that the
        // drive climbs by 400 per step, and once it is at 9500 or more it restarts from 50; the
        // fourth restart reports a failure.
        if (tsk_ms_counter >= LAMP_GRACE_MS) {
          if (l.drive < 9500) {
            l.drive += 400;
          } else {
            l.drive = 50;
            if (++l.retries >= 4) lamp_fail(cur);
          }
        }
      } else {
        l.lit = true;
        if (cur > ls[LAMP_STRIKE_HI]) l.drive -= 20;
        else if (cur < ls[LAMP_STRIKE_LO]) l.drive += 400;
      }
      break;
    case 3:
      // At a display level of 500 or less the drive is left where it is.
      if (lvl > 500) {
        int32_t knee = ls[LAMP_KNEE];
        int32_t g = 0;
        // Above the knee the current target rises toward full level. With a knee of 5000, a span
        // of 100 and a level of 7500, g is 100 * 1000 / 5000 * 2500 / 1000 = 50. The knee test
        // also prevents a division by zero.
        if (lvl > knee && knee < static_cast<int32_t>(HWM_ANLG_OUTP_MAX))
          g = (ls[LAMP_I_FULL] - ls[LAMP_I_LOW]) * 1000 / (10000 - knee) * (lvl - knee) / 1000;
        // Between the two bounds the drive is left alone, so it does not step up and down around
        // one target.
        if (cur < ls[LAMP_I_LOW] + g) l.drive += 20;
        else if (cur > ls[LAMP_I_BAND] + g) l.drive -= 20;
      }
      break;
    case 4:
      l.drive = 8000;
      l.phase = 5;
      break;
    default:
      break;
  }
  // The floor comes last and keeps the drive positive for the unsigned cast below.
  if (l.drive > ls[LAMP_DRIVE_MAX]) l.drive = ls[LAMP_DRIVE_MAX];
  if (l.drive < static_cast<int32_t>(HWM_ANLG_OUTP_MIN)) l.drive = HWM_ANLG_OUTP_MIN;
  set_outp(HWM_ANLG_LAMP_DRIVE, static_cast<uint32_t>(l.drive), 0);
}

// The caller passes its own line, so the report points at the call that got the bad channel.
bool chnl_ok(uint32_t ch, uint32_t line) {
  if (ch < HWM_ANLG_OUTP_CNT) return true;
  UTL_rpt_err(SRC, line, UTL_RPT_FATAL, "analog output channel");
  return false;
}

}  // namespace

// ---- calls ----

extern "C" int32_t HWM_pvg_set_anlg_outp(uint32_t ch, uint32_t level, uint32_t flags) {
  if (!chnl_ok(ch, __LINE__)) return ERR_INVAL;
  // ENBL_ONLY lies above the maximum but is let through: it changes the enable and keeps the
  // level.
  if (level > HWM_ANLG_OUTP_MAX && level != HWM_ANLG_OUTP_ENBL_ONLY) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "analog output level");
    return ERR_INVAL;
  }
  if ((flags & HWM_ANLG_FLAG_DSBL) && !cnfg_or_test_mode()) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "analog output disabled outside configuration");
    return ERR_PERM;
  }
  set_outp(ch, level, flags);
  return ERR_OK;
}

extern "C" uint16_t HWM_pvg_get_anlg_outp(uint32_t ch) {
  if (!chnl_ok(ch, __LINE__)) return HWM_ANLG_OUTP_OFF;
  return enabled(ch) ? g_chnl[ch].outp : static_cast<uint16_t>(HWM_ANLG_OUTP_OFF);
}

extern "C" void hwm_anlg_outp_set_lmt(uint32_t ch, uint32_t limit) {
  if (!chnl_ok(ch, __LINE__)) return;
  if (limit > HWM_ANLG_OUTP_MAX) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "analog output limit");
    return;
  }
  if (limit < HWM_ANLG_OUTP_MIN && !cnfg_or_test_mode()) {
    UTL_rpt_err(SRC, __LINE__, 0, "analog output limit raised");
    limit = HWM_ANLG_OUTP_MIN;
  }
  chnl_state& c = g_chnl[ch];
  // The level is set again if the new limit cuts it, or if a raised limit frees a request that was
  // held down. With 9000 requested, a limit of 6000 gives 6000, then 8000 gives 8000, and 10000
  // gives 9000 again.
  uint16_t old = c.lmt;
  c.lmt = static_cast<uint16_t>(limit);
  if (limit < c.outp || (limit > old && c.rqst > c.outp)) {
    uint16_t rqst = c.rqst;
    apply_level(ch, rqst < limit ? rqst : limit, 0);
    // apply_level recorded the limited level as the request, so the real one is put back.
    c.rqst = rqst;
  }
}

extern "C" void hwm_anlg_outp_off(void) { set_enable(HWM_ANLG_DSPL_BKLT, false); }

extern "C" void hwm_anlg_outp_on(void) { set_enable(HWM_ANLG_DSPL_BKLT, true); }

extern "C" int32_t HWM_pvg_dspl_bklt_set_cnfg(const void* cnfg, const void* man, uint32_t unit) {
  HWM_dspl_bklt_cnfg_type c;
  HWM_dspl_bklt_ram_cnfg_type m;
  // Both records are copied before anything changes, so a bad pointer leaves the running state and
  // the registry as they were.
  if ((cnfg && mem_copy_from_user(&c, cnfg, sizeof c) != 0) || (man && mem_copy_from_user(&m, man, sizeof m) != 0)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "backlight record");
    return ERR_FAULT;
  }
  const unit_row& r = row_of(unit);
  // Records for another unit go to the registry under that unit's tags and leave this display's
  // running state alone.
  bool own = is_own_unit(unit);
  int32_t res = ERR_OK;
  if (cnfg) {
    if (own) {
      uint32_t s = tsk_lock();
      g_cnfg = c;
      tsk_unlock(s);
    }
    res = REG_write_and_bkup(r.cnfg_tag, &c, sizeof c);
  }
  // The manual record is skipped when storing the configuration failed; unlike the configuration
  // it is written without a backup.
  if (man && res == ERR_OK) {
    if (own) {
      uint32_t s = tsk_lock();
      g_man = m;
      tsk_unlock(s);
    }
    res = REG_write(r.man_tag, &m, sizeof m);
  }
  return res;
}

extern "C" void HWM_pvg_dspl_bklt_set_xfill_cnfg(uint32_t tag) {
  const unit_row& r = row_of(0);
  if (tag == r.cnfg_tag) {
    HWM_dspl_bklt_cnfg_type c;
    if (REG_read_or_assert(tag, &c, sizeof c) != ERR_OK) return;
    uint32_t s = tsk_lock();
    g_cnfg = c;
    tsk_unlock(s);
  } else if (tag == r.man_tag) {
    HWM_dspl_bklt_ram_cnfg_type m;
    if (REG_read_or_assert(tag, &m, sizeof m) != ERR_OK) return;
    g_man = m;
    // The next control cycle sees this mode and loads the stored records, so no level is set here.
    if (m.entry[OUT_DSPL].mode >= HWM_BKLT_MODE_UNINIT) return;
    static const uint32_t CH[2] = {HWM_ANLG_DSPL_BKLT, HWM_ANLG_KEY_BKLT};
    // Manual levels are sent at once because the control cycle skips manual outputs. The range
    // test matters: set_outp does no checking and would take 0xFFFE as enable only.
    for (uint32_t i = 0; i < 2; ++i)
      if (m.entry[i].mode == HWM_BKLT_MODE_MANUAL && m.entry[i].lvl <= HWM_ANLG_OUTP_MAX)
        set_outp(CH[i], m.entry[i].lvl, 0);
  }
}

extern "C" uint32_t hwm_light_level(void) {
  int32_t v = (frmt_adc(0) + frmt_adc(1)) / 2;
  if (v < 0) v = 0;
  if (v > static_cast<int32_t>(HWM_ANLG_OUTP_MAX)) v = HWM_ANLG_OUTP_MAX;
  return hwm_light_curve(hwm_unit_model(), static_cast<uint32_t>(v));
}

extern "C" uint32_t hwm_get_photo_lvl(void) { return hwm_light_level(); }

extern "C" void hwm_disp_adjust(void) {
  int32_t photo = static_cast<int32_t>(hwm_light_level());
  // While the registry is busy the cycle ends here and the outputs keep their levels.
  if (g_man.entry[OUT_DSPL].mode >= HWM_BKLT_MODE_UNINIT && !load_stored(static_cast<uint32_t>(photo))) return;
  // The flag may come from the load just done or from a bad curve met in the previous cycle. The
  // defaults replace both the stored record and its backup.
  if (g_cnfg_invalid) {
    hwm_bklt_dflt_cnfg(&g_cnfg);
    REG_write_and_bkup(row_of(0).cnfg_tag, &g_cnfg, sizeof g_cnfg);
    g_cnfg_invalid = false;
  }
  static const uint32_t CH[2] = {HWM_ANLG_DSPL_BKLT, HWM_ANLG_KEY_BKLT};
  for (uint32_t out = 0; out < 2; ++out) {
    if (g_man.entry[out].mode == HWM_BKLT_MODE_MANUAL) continue;
    // The lamp step comes before the new level is sent, so it regulates for the previous one; a
    // manual display entry skips it as well.
    if (out == OUT_DSPL) lamp_step();
    int32_t lvl = output_step(out, photo);
    set_outp(CH[out], static_cast<uint32_t>(lvl), 0);
    // The record follows the automatic level in memory only; the registry is not written each
    // cycle.
    g_man.entry[out].lvl = static_cast<uint16_t>(lvl);
  }
}

extern "C" void hwm_disp_adj_init(void) {
  for (chnl_state& c : g_chnl) c = {HWM_ANLG_OUTP_OFF, 0, HWM_ANLG_OUTP_MAX, 1};
  g_enbl_01 = false;
  g_enbl_3_bits = 0;
  memset(g_ctrl, 0, sizeof g_ctrl);
  memset(&g_lamp, 0, sizeof g_lamp);
  g_cnfg_invalid = false;
}

extern "C" void hwm_pal_init(void) {
  // The lamp settings must be in place before the first set_outp, because apply_level adds the
  // display's level offset from them.
  memcpy(g_lamp_set, hwm_bklt_limits(hwm_unit_model()), sizeof g_lamp_set);
  set_outp(HWM_ANLG_DSPL_BKLT, HWM_ANLG_OUTP_MIN, 0);
  set_outp(HWM_ANLG_KEY_BKLT, HWM_ANLG_OUTP_MIN, 0);
  hwm_pal_reset();
  memset(&g_lamp, 0, sizeof g_lamp);
  // The levels were set above while the outputs were still off, so enabling starts them at the
  // minimum.
  set_outp(HWM_ANLG_DSPL_BKLT, HWM_ANLG_OUTP_MIN, HWM_ANLG_FLAG_ENBL);
  set_outp(HWM_ANLG_KEY_BKLT, HWM_ANLG_OUTP_MIN, HWM_ANLG_FLAG_ENBL);
  set_outp(HWM_ANLG_LAMP_DRIVE, HWM_ANLG_OUTP_MAX, HWM_ANLG_FLAG_ENBL);
  for (ctrl_state& c : g_ctrl) {
    // The filter and its history start at the same level, so the first cycle sees no earlier
    // change to hold back.
    c.fltr = {TCONST_COEF[TCONST_DFLT], HWM_ANLG_OUTP_MIN};
    c.last_fltr = c.last_sent = HWM_ANLG_OUTP_MIN;
  }
  // This mode makes the first control cycle load the stored records.
  for (auto& e : g_man.entry) e.mode = HWM_BKLT_MODE_UNINIT;
  set_outp(HWM_ANLG_DSPL_BKLT, HWM_ANLG_OUTP_MIN, 0);
  g_cnfg_invalid = false;
  // The full drive set above exceeds any smaller maximum, so setting the limit also lowers the
  // drive at once.
  hwm_anlg_outp_set_lmt(HWM_ANLG_LAMP_DRIVE, g_lamp_set[LAMP_DRIVE_MAX]);
}

// ---- read-back ----

extern "C" const HWM_dspl_bklt_cnfg_type* hwm_bklt_cnfg(void) { return &g_cnfg; }
extern "C" const HWM_dspl_bklt_ram_cnfg_type* hwm_bklt_man(void) { return &g_man; }
extern "C" const hwm_lamp_state* hwm_lamp(void) { return &g_lamp; }
extern "C" uint16_t hwm_anlg_outp_lmt(uint32_t ch) { return ch < HWM_ANLG_OUTP_CNT ? g_chnl[ch].lmt : 0; }
extern "C" bool hwm_bklt_cnfg_invalid(void) { return g_cnfg_invalid; }
extern "C" uint32_t hwm_bklt_cnfg_tag(uint32_t unit) { return row_of(unit).cnfg_tag; }
extern "C" uint32_t hwm_bklt_man_tag(uint32_t unit) { return row_of(unit).man_tag; }

extern "C" void hwm_bklt_dflt_cnfg(HWM_dspl_bklt_cnfg_type* out) {
  dflt_curve(&out->curve[OUT_DSPL], false);
  dflt_curve(&out->curve[OUT_KEYS], true);
}
