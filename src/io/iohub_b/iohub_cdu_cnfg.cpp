// The display units' own configuration (see iohub_cdu_cnfg.h). The records are registry items
// that all displays share, so any display may configure any unit.
#include "iohub_cdu_cnfg.h"

#include <cstring>

#include "hwm_pvg.h"
#include "hwm_uart_pvg.h"
#include "iohub_b.h"
#include "iohub_cdu_cnfg_intf.h"
#include "iohub_cdu_unit_intf.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_cnfg_mngr.h"
#include "iop_arfrm_cnfg.h"
#include "iop_arnc.h"
#include "iop_kvr_cnfg_ini_file_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iohub_cdu_cnfg";

// The LINE_ values go to the error reports. In a unit's record, byte 0 is the SDI, and 4-byte
// entries follow: ARINC from 4, serial ports from 12, discretes from 20. That leaves room for two
// ARINC entries and two ports before the next block begins.
enum : uint32_t {
  LINE_ENTRY_GET = 591,
  LINE_ARNC_FMT = 638,
  LINE_ENTRY_SET = 833,
  LINE_DSCRT_IDX = 914,
  LINE_DIR = 1122,
  LINE_PORT = 1123,
  UNITS = 3,
  OFS_SDI = 0,
  OFS_ARNC = 4,
  OFS_PORT = 12,
  OFS_DSCRT = 20,
  ENTRY_SIZE = 4,
  FMT_MAX = 7,
  UART_FLAGS = 7,
  MODE_CNFG = 2,
  MODE_TEST = 8,
  BIT_MFD1 = 4,
  DSPL_SIZE_B = 2,
  AC_TYPE_FMT2 = 38,
  BKLT_LEVEL_MAX = 10000,
  BKLT_RESP_MAX = 9,
  BKLT_SRC_MAX = 8,
};

enum : uint8_t { CT_PORT_PAIR = 0, CT_ARNC = 2, CT_DSCRT = 3, CT_SDI = 7, CT_RS232 = 12, CT_BKLT = 15 };

// How a serial format occupies its port.
enum fmt_kind { PER_DIR, PAIRED, NO_DIR };

// Formats 1..7 take both directions of a port, 0 stands for a single direction, and higher numbers
// belong to neither kind.
fmt_kind kind_of(uint8_t fmt) { return fmt == 0 ? PER_DIR : fmt <= FMT_MAX ? PAIRED : NO_DIR; }

// The serial format table: baud-rate and parity codes of the kernel's driver.
void fmt_codes(uint8_t fmt, uint8_t* baud, uint8_t* parity) {
  // Indexed by format: format 2 gives codes 8 and 4, the pair that iohub_cdu_rs232_port_init also
  // passes directly. Formats above 7 get 14 and 5.
  static const uint8_t BAUD[FMT_MAX + 1] = {6, 12, 8, 8, 8, 8, 8, 12};
  *baud = fmt <= FMT_MAX ? BAUD[fmt] : 14;
  *parity = fmt <= FMT_MAX ? 4 : 5;
}

// A negative answer becomes a very large unsigned number, -1 for example 4294967295, so the
// callers' single test against UNITS rejects it.
uint32_t unit_of(uint8_t prod) { return static_cast<uint32_t>(iohub_cdu_unit_from_iop_id(prod)); }

bool is_own(uint32_t unit) { return static_cast<int32_t>(unit) == iohub_cdu_unit_get_own(); }

// The edits below read the whole record, change a few bytes and write it all back, so they start
// from this copy. Zeroing it first keeps stack contents out of what may be stored.
void read_rec(uint32_t unit, uint8_t* rec) {
  memset(rec, 0, CDU_REC_SIZE);
  iohub_cnfg_file_read_kvr_cnfg(static_cast<uint8_t>(unit), rec);
}

// Tells the configuration manager how the request ended; loads and sends report through it on
// every way out.
void finish(bool ok) { cnfg_mngr_set_state(ok ? CNFG_ST_DONE : CNFG_ST_FAILED); }

bool is_fmt_2_or_4(uint8_t f) { return f == 2 || f == 4; }

}  // namespace

extern "C" void iohub_cdu_cnfg_init(void) {}

// Stores the record and nothing more: telling the packet side and setting up hardware are left to
// the callers.
extern "C" void iohub_cdu_cnfg_write(uint32_t unit, const uint8_t* rec) {
  if (unit >= UNITS || !rec) return;
  REG_write_and_bkup(iohub_cnfg_file_get_unit_tag(static_cast<uint8_t>(unit), IOHUB_CNFG_KIND_CNFG), rec,
                     CDU_REC_SIZE);
}

// ---- backlight ----

extern "C" bool iohub_cdu_bklt_curve_chk(const uint8_t* p, uint8_t form) {
  if (!p) return false;
  const uint8_t x1 = p[0], y1 = p[1], x2 = p[2], y2 = p[3], x3 = p[4], y3 = p[5], x4 = p[6], y4 = p[7];
  // The curve must start on an axis, with x or y at 0: (0,20) and (10,0) pass, (10,5) does not.
  if (x1 != 0 && y1 != 0) return false;
  const uint8_t y_end = form == CDU_CURVE_FALLING_END ? 0 : 100;
  // Likewise the last point needs x = 100 or the end level, which is 0 for a falling end and 100
  // otherwise.
  if (x4 != 100 && y4 != y_end) return false;
  // Strictly rising x rules out two points at the same place on the input axis.
  if (!(x1 < x2 && x2 < x3 && x3 < x4)) return false;
  if (!(y1 <= y2 && y2 <= y3)) return false;
  // With a falling end, the last level may drop below the third; otherwise it must not.
  return form == CDU_CURVE_FALLING_END || y3 <= y4;
}

extern "C" bool iohub_cdu_bklt_apply(uint32_t unit, const uint8_t* rec) {
  // An out-of-range unit gets bit 0 and is refused together with a unit that has no bit.
  const uint32_t bit = unit < UNITS ? iohub_cdu_unit_to_lru_ofst(static_cast<int32_t>(unit)) : 0;
  if (!rec || !bit) return false;
  // The record has two halves of 24 bytes with the same layout: level at 0, a curve at 2, two
  // limited codes at 10 and 11, a second curve at 12 and a signed level at 20. Bytes up to 45 are
  // read, so rec must hold at least 46.
  for (uint32_t half = 0; half < 2; ++half) {
    const uint8_t* h = rec + half * 24;
    const uint16_t min = static_cast<uint16_t>(h[0] | h[1] << 8);
    const int16_t ovrd = static_cast<int16_t>(h[20] | h[21] << 8);
    // The cast keeps the comparison signed. Against the unsigned constant, a level of -1 would
    // turn into 4294967295 and be refused; as written, negative values pass.
    if (min > BKLT_LEVEL_MAX || h[10] > BKLT_RESP_MAX || h[11] > BKLT_SRC_MAX || ovrd > static_cast<int32_t>(BKLT_LEVEL_MAX)) return false;
    if (!iohub_cdu_bklt_curve_chk(h + 2, CDU_CURVE_NORMAL)) return false;
    if (!iohub_cdu_bklt_curve_chk(h + 12, half == 0 ? CDU_CURVE_NORMAL : CDU_CURVE_FALLING_END)) return false;
  }
  // The driver is called once both halves have passed, so a bad second half does not leave the
  // first one applied.
  return HWM_pvg_dspl_bklt_set_cnfg(rec, nullptr, bit) == 0;
}

// ---- load ----

extern "C" uint8_t iohub_cdu_cnfg_load(uint8_t prod, const char* file) {
  uint8_t bklt[CDU_BKLT_SIZE] = {};
  const uint32_t unit = unit_of(prod);
  if (unit >= UNITS) {
    finish(false);
    return 0;
  }
  uint8_t rec[CDU_REC_SIZE];
  // The loader is handed the unit's current values as its starting content.
  read_rec(unit, rec);
  // If the current backlight record cannot be read, the file's backlight part is skipped and the
  // rest still loads.
  const bool bklt_read = iohub_cdu_cnfg_get_lru_rec(static_cast<uint8_t>(unit), 0, bklt);

  uint8_t err = 0;
  const bool rec_found = iop_kvr_cnfg_ini_load(file, prod, KVR_KIND_CNFG, rec, sizeof rec, &err);
  if (err) {
    finish(false);
    return 0;
  }
  bool bklt_found = false;
  if (bklt_read) {
    bklt_found = iop_kvr_cnfg_ini_load(file, prod, KVR_KIND_BKLT, bklt, sizeof bklt, &err);
    if (err) {
      finish(false);
      return 0;
    }
  }
  // Storing waits until both parts have been parsed, so an error in the backlight part leaves the
  // stored record as it was.
  if (rec_found) iohub_cdu_cnfg_write(unit, rec);
  if (bklt_found) bklt_found = iohub_cdu_bklt_apply(unit, bklt);
  // One part taking effect is enough: a stored record with a refused backlight curve still reports
  // success.
  const bool ok = rec_found || bklt_found;
  finish(ok);
  return ok ? 1 : 0;
}

// ---- edits ----

extern "C" bool iohub_cdu_arnc_entry_set(uint32_t unit, uint32_t entry, const uint8_t* e) {
  if (entry >= CDU_ARNC_ENTRIES || unit >= UNITS || !e) {
    UTL_rpt_err(SRC, LINE_ENTRY_SET, 0, "entry");
    return false;
  }
  uint8_t rec[CDU_REC_SIZE];
  read_rec(unit, rec);
  // One input source is listened to on one port only.
  if (e[1] != 0)
    for (uint32_t k = 0; k < CDU_ARNC_ENTRIES; ++k) {
      uint8_t* o = rec + OFS_ARNC + k * ENTRY_SIZE;
      // Setting source 3 on entry 1 while entry 0 has it zeroes the first two bytes of entry 0.
      // The loop also passes over the entry being set, so the new bytes must be copied in after
      // it.
      if (o[1] == e[1]) o[0] = o[1] = 0;
    }
  memcpy(rec + OFS_ARNC + entry * ENTRY_SIZE, e, ENTRY_SIZE);
  iohub_cdu_cnfg_write(unit, rec);
  iohub_b_pkt_cnfg_notify(0);
  // Another display's record is only stored here; the hardware call concerns this display's own
  // port.
  if (is_own(unit)) iohub_cdu_arnc_setup(entry, e, rec[OFS_SDI]);
  return true;
}

extern "C" bool iohub_cdu_dscrt_set(uint32_t unit, uint32_t index, const uint8_t* data) {
  // There is a single discrete entry, so 0 is the one index accepted.
  if (index != 0 || unit >= UNITS || !data) {
    UTL_rpt_err(SRC, LINE_DSCRT_IDX, 0, "index");
    return false;
  }
  uint8_t rec[CDU_REC_SIZE];
  read_rec(unit, rec);
  memcpy(rec + OFS_DSCRT, data, ENTRY_SIZE);
  iohub_cdu_cnfg_write(unit, rec);
  iohub_b_pkt_cnfg_notify(0);
  return true;
}

// The SDI is stored without touching a port; it reaches the hardware when an ARINC set-up next
// reads the record.
extern "C" void iohub_cdu_sdi_set(uint32_t unit, uint8_t sdi) {
  if (unit >= UNITS) return;
  uint8_t rec[CDU_REC_SIZE];
  read_rec(unit, rec);
  rec[OFS_SDI] = sdi;
  iohub_cdu_cnfg_write(unit, rec);
}

extern "C" bool iohub_cdu_rs232_port_set(uint32_t unit, uint32_t port, uint8_t dir, uint8_t fmt) {
  if (dir > 1) {
    UTL_rpt_err(SRC, LINE_DIR, 0, "direction");
    return false;
  }
  if (port >= CDU_PORTS || unit >= UNITS) {
    UTL_rpt_err(SRC, LINE_PORT, 0, "port");
    return false;
  }
  uint8_t rec[CDU_REC_SIZE];
  read_rec(unit, rec);
  uint8_t e[ENTRY_SIZE];
  memcpy(e, rec + OFS_PORT + port * ENTRY_SIZE, sizeof e);
  const uint8_t cur = dir == 0 ? e[0] : e[1];
  // Format 0 clears. If the direction now holds a paired format, the clearing must cover both: a
  // port at {2, 2} cleared in direction 0 becomes {0, 0}, not {0, 2}.
  const fmt_kind kind = (fmt == 0 && cur <= FMT_MAX) ? kind_of(cur) : kind_of(fmt);
  if (kind != PAIRED) {
    if (dir == 0 && e[1] > FMT_MAX) e[1] = 0;
    if (dir == 1 && e[0] > FMT_MAX) e[0] = 0;
  }
  if (kind == PAIRED)
    e[0] = e[1] = fmt;
  else if (kind == PER_DIR)
    e[dir] = fmt;
  fmt_codes(fmt, &e[2], &e[3]);
  if (fmt != 0)
    for (uint32_t q = 0; q < CDU_PORTS; ++q) {
      uint8_t* o = rec + OFS_PORT + q * ENTRY_SIZE;
      if (o[0] == e[0]) o[0] = 0;
      if (o[1] == e[1]) o[1] = 0;
      // Formats 2 and 4 also exclude each other across ports: setting 4 on port 1 clears a 2 on
      // port 0.
      if (is_fmt_2_or_4(fmt)) {
        if (is_fmt_2_or_4(o[0])) o[0] = 0;
        if (is_fmt_2_or_4(o[1])) o[1] = 0;
      }
    }
  // Copied in after the loop, which also runs over this port and would otherwise clear the new
  // format.
  memcpy(rec + OFS_PORT + port * ENTRY_SIZE, e, sizeof e);
  iohub_cdu_cnfg_write(unit, rec);
  iohub_b_pkt_cnfg_notify(0);
  if (is_own(unit)) HWM_pvg_set_uart(port, e[2], e[3], UART_FLAGS);
  return true;
}

extern "C" uint8_t iohub_cdu_cnfg_send(uint8_t prod, uint8_t, uint8_t cnfg_type, const uint8_t* sel,
                                       const uint8_t* data, uint32_t len) {
  const uint32_t unit = unit_of(prod);
  // The selector's first byte is the ARINC entry, the discrete index or the serial port, depending
  // on the type; without a selector it is 0.
  const uint8_t idx = sel ? sel[0] : 0;
  bool ok = false;
  if (unit < UNITS && data) {
    switch (cnfg_type) {
      // The length is tested first, so a short message fails before the setter reads its bytes.
      case CT_ARNC: ok = len >= ENTRY_SIZE && iohub_cdu_arnc_entry_set(unit, idx, data); break;
      case CT_DSCRT: ok = len >= ENTRY_SIZE && iohub_cdu_dscrt_set(unit, idx, data); break;
      case CT_SDI:
        // The SDI setter returns nothing, so the length alone decides the result.
        ok = len >= 1;
        if (ok) iohub_cdu_sdi_set(unit, data[0]);
        break;
      case CT_RS232: ok = len >= 2 && iohub_cdu_rs232_port_set(unit, idx, data[0], data[1]); break;
      case CT_BKLT: ok = len >= CDU_BKLT_SIZE && iohub_cdu_bklt_apply(unit, data); break;
      default: break;
    }
  }
  finish(ok);
  return ok ? 1 : 0;
}

// ---- set-up of this display's ports ----

extern "C" bool iohub_cdu_arnc_entry_get(uint32_t unit, uint32_t entry, uint8_t* out) {
  if (entry >= CDU_ARNC_ENTRIES) {
    UTL_rpt_err(SRC, LINE_ENTRY_GET, UTL_RPT_FATAL, "entry");
    return true;
  }
  uint8_t rec[CDU_REC_SIZE];
  read_rec(unit, rec);
  if (out) memcpy(out, rec + OFS_ARNC + entry * ENTRY_SIZE, ENTRY_SIZE);
  return true;
}

extern "C" void iohub_cdu_arnc_setup(uint32_t port, const uint8_t* entry, uint8_t sdi) {
  if (!entry) return;
  // Byte 1 of the entry selects the source: 0 leaves the port alone, 1 and 2 set up an AHRS, 3 and
  // 4 an ADC. Other values are reported and set up nothing.
  switch (entry[1]) {
    case 0: break;
    case 1: case 2: iop_arnc_ahrs_setup(port, entry, sdi); break;
    case 3: case 4: iop_arnc_adc_setup(port, entry, sdi); break;
    default: UTL_rpt_err(SRC, LINE_ARNC_FMT, 0, "format"); break;
  }
}

extern "C" void iohub_cdu_rs232_port_init(uint32_t port, const uint8_t* e) {
  if (!e || port >= CDU_PORTS) return;
  const bool used = e[0] != 0 || e[1] != 0;
  // Port 1 is set up in any mode, whereas port 0 is left alone in test and configuration mode.
  if (port == 1) {
    if (used) HWM_pvg_set_uart(port, e[2], e[3], UART_FLAGS);
    return;
  }
  const uint8_t mode = SYS_get_mode();
  if (used && mode != MODE_TEST && mode != MODE_CNFG) HWM_pvg_set_uart(port, e[2], e[3], UART_FLAGS);
  // The large multi-function display of airframe 38 always talks format 2 on its first port.
  if (SYS_get_this_lru() == BIT_MFD1 && SYS_get_dspl_size() == DSPL_SIZE_B && iop_arfrm_cnfg &&
      iop_arfrm_cnfg[0] == AC_TYPE_FMT2) {
    // This rewrites the stored record and can clear a format 2 or 4 on port 1, which is why the
    // caller must read the record again before the next port.
    iohub_cdu_rs232_port_set(0, 0, 0, 2);
    HWM_pvg_set_uart(0, 8, 4, UART_FLAGS);
  }
}

extern "C" void iohub_b_cdu_cnfg_apply(void) {
  // Neither serial nor ARINC ports are set up in test mode.
  if (SYS_get_mode() == MODE_TEST) return;
  const int32_t own = iohub_cdu_unit_get_own();
  if (own < 0 || own >= static_cast<int32_t>(UNITS)) return;
  uint8_t rec[CDU_REC_SIZE];
  // Read again for each port: the set-up of port 0 may store a new record.
  for (uint32_t p = 0; p < CDU_PORTS; ++p) {
    read_rec(static_cast<uint32_t>(own), rec);
    iohub_cdu_rs232_port_init(p, rec + OFS_PORT + p * ENTRY_SIZE);
  }
  read_rec(static_cast<uint32_t>(own), rec);
  // Entry k lies at 4 + 4 * k, and the record's one SDI is passed with each of them.
  for (uint32_t k = 0; k < CDU_ARNC_ENTRIES; ++k) iohub_cdu_arnc_setup(k, rec + OFS_ARNC + k * ENTRY_SIZE, rec[OFS_SDI]);
}
