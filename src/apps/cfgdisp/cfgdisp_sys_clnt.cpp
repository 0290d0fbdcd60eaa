// Client calls of the system pages: the name texts of the product-data slots that this build
// knows (the three display units, by port id and by product-data slot), the UTC date and time
// sent to the satellite receivers as I/O process C's date-time packet, and the user settings of
// SYSTEM SETUP that live in single registry tags.
#include <cstring>

#include "adb_sua.h"
#include "cfgdisp_pages.h"
#include "nav_sync.h"
#include "tsk_usr.h"
#include "iohub_pkt_intf.h"
#include "iop_aud_msg_intf.h"
#include "prx_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "utl_rpt.h"
#include "utl.h"

namespace {

// Thin adapters turn a page's call into a registry access, a message to another task or hub, or a
// call to another module under a different name. No function here keeps state between calls, so a
// setting lives wholly in the registry or in the module called. Several setters check the index
// first, and a bad one is reported and changes nothing. Failed lookups return a fixed fallback
// value.
const char SRC[] = "cfgdisp_sys_clnt";

enum : uint32_t { PKT_DATE_TIME = 5, PKT_SIZE = 8, KRNL_DAY_1 = 86400 };
enum : uint32_t { TAG_DATA_BAR = 3040, TAG_CDI_SYNC = 3190, TAG_BARO_ALRT = 3192, TAG_BARO_ALT = 3193, BAR_FIELDS = 4 };
constexpr float BARO_ALT_DFLT = 5486.4f;
enum : uint32_t { TAWS_ALERTS = 13, AUD_MSG_SIZE = 1316, AUD_TEST_MSG = 0x801E };
enum : uint32_t { BARO_SYNC_MSG = 0x8061, BARO_SYNC_TASK = 11, BARO_SYNC_MS = 60000 };
enum : uint16_t { TXT_MFD1 = 2788, TXT_PFD1 = 3163, TXT_PFD2 = 3165, TXT_NONE = 0xFFFF };

struct slot_name {
  uint8_t slot;
  uint16_t text;
};
// Port ids 12..14 and product-data slots 73..75 of the display units.
constexpr slot_name NAMES[] = {{12, TXT_PFD1}, {13, TXT_MFD1}, {14, TXT_PFD2},
                               {73, TXT_PFD1}, {74, TXT_MFD1}, {75, TXT_PFD2}};

}  // namespace

extern "C" {

// The whole 32-bit slot is compared, so 268 does not pass for 12. Slots 12 and 73 both give 3163.
uint16_t iop_get_unit_name_txt(uint32_t slot) {
  for (const slot_name& n : NAMES)
    if (n.slot == slot) return n.text;
  return TXT_NONE;
}

// Unit 1 gives slot 73, which iop_get_unit_name_txt turns into 3163. The failure result 0 is in
// neither table, so there it yields TXT_NONE.
uint32_t iohub_cdu_unit_to_prod_slot(int32_t unit) {
  constexpr uint8_t SLOT[] = {74, 73, 75};   // MFD 1, PFD 1, PFD 2
  if (unit >= 0 && unit < int32_t(sizeof SLOT)) return SLOT[unit];
  UTL_rpt_err(SRC, __LINE__, 0, "display unit index");
  return 0;
}

uint64_t iohub_c_utc_date_time_word(uint32_t seconds) {
  // The kernel's date routines count from 1989-12-31; these seconds from 1990-01-01.
  const date_type dt = utl_secs_to_date(seconds + KRNL_DAY_1);
  // The extra day is left out here because whole days do not alter the time of day.
  const utl_tod_type t = utl_secs_to_time(seconds);
  // Each mask keeps a field out of its neighbour's bits; the low 26 bits stay 0.
  return uint64_t(dt.year & 0xFFF) << 52 | uint64_t(dt.month & 0xF) << 48 | uint64_t(dt.day & 0x1F) << 43 |
         uint64_t(t.hour & 0x1F) << 38 | uint64_t(t.minute & 0x3F) << 32 | uint64_t(t.second & 0x3F) << 26;
}

void iohub_c_set_utc_date_time(uint32_t seconds) {
  const uint64_t v = iohub_c_utc_date_time_word(seconds);
  uint8_t pkt[PKT_SIZE];
  // Lowest byte first, whatever the host's byte order: at 12:34:56, pkt[3] is 0xE0 (56 << 2) and
  // pkt[4] is 0x22 (34, with the hour's two low bits 0).
  for (uint32_t i = 0; i < PKT_SIZE; ++i) pkt[i] = uint8_t(v >> (8 * i));
  iohub_c_pkt_send(PKT_DATE_TIME, pkt, 0, PKT_SIZE, 1);
  iohub_c_pkt_rqst(PKT_DATE_TIME, IOP_TX_ALL_UNITS);
}

uint8_t SYS_get_wght_units(void) { return SYS_get_wt_units(); }
void SYS_set_wght_units(uint8_t code) { SYS_set_wt_units(code); }

void usr_set_set_data_bar(uint32_t n, uint8_t code) {
  if (n >= BAR_FIELDS) {
    UTL_rpt_err(SRC, __LINE__, 0, "data-bar field");
    return;
  }
  // Each field has its own one-byte tag, 3040 to 3043.
  REG_write(TAG_DATA_BAR + n, &code, 1);
}

uint8_t usr_set_get_baro_alrt(void) {
  uint8_t v = 0;
  return REG_read(TAG_BARO_ALRT, &v, 1) < 0 ? 0 : v;
}

float usr_set_get_baro_alt(void) {
  float v = BARO_ALT_DFLT;
  // A failed read returns the default itself, so nothing the call may have left in v gets out.
  return REG_read(TAG_BARO_ALT, &v, sizeof v) < 0 ? BARO_ALT_DFLT : v;
}

void usr_set_set_baro_alrt(uint8_t on) { REG_write(TAG_BARO_ALRT, &on, 1); }
void usr_set_set_baro_alt(float metres) { REG_write(TAG_BARO_ALT, &metres, sizeof metres); }
// The two arguments change places on the way through.
uint32_t prx_intf_set_nrst_crit(uint8_t surface, float min_len) { return prx_intf_set_alt_buf(min_len, surface); }
uint32_t prx_intf_set_sua_alrt(const uint8_t* groups8, float buffer) { return prx_intf_set_ref(groups8, buffer); }

void usr_set_set_cdi_sync(uint8_t on) { REG_write(TAG_CDI_SYNC, &on, 1); }

uint32_t usr_set_set_baro_sync(uint8_t on) {
  uint8_t m[CDP_MSG_SIZE] = {};
  const uint16_t code = BARO_SYNC_MSG;
  memcpy(m, &code, 2);
  // Bytes 2, 3 and those after 4 stay 0. Any nonzero value is sent as 1, whereas
  // usr_set_set_cdi_sync stores its byte as given.
  m[4] = on ? 1 : 0;
  return tsk_usr_send_msg(BARO_SYNC_TASK, m, BARO_SYNC_MS, 1);
}

uint32_t nav_intf_set_arvl_alrt(uint8_t on, float metres) {
  uint8_t rec[NAV_RQST_8004_SIZE] = {};
  rec[0] = on ? 1 : 0;
  // The float fills bytes 4 to 7; bytes 1 to 3 stay 0.
  memcpy(rec + 4, &metres, sizeof metres);
  return nav_intf_rqst_8004(rec);
}

uint32_t ADB_get_sua_group_cnt(void) { return adb_sua_group_cnt(); }

// Alerts count from 1; 0 or 14 reads as 0 without the report that the setter makes.
uint8_t iop_aud_taws_get_var(uint32_t alert) { return alert >= 1 && alert <= TAWS_ALERTS ? iop_aud_msg_opt_get(alert) : 0; }

void iop_aud_taws_set_var(uint32_t alert, uint8_t variant) {
  if (alert < 1 || alert > TAWS_ALERTS) {
    UTL_rpt_err(SRC, __LINE__, 0, "terrain-awareness alert");
    return;
  }
  iop_aud_msg_opt_set(alert, variant ? 1 : 0);
}

void iop_aud_msg_test(uint32_t n, uint32_t voice, uint8_t atten1, uint8_t atten2) {
  uint8_t slot = 0;
  if (!iop_aud_msg_get_slot(n, voice, &slot)) {
    UTL_rpt_err(SRC, __LINE__, 0, "aural message without a slot");
    return;
  }
  uint8_t m[AUD_MSG_SIZE];
  // Bytes not set below go out as 0xFF, including 2 and 3.
  memset(m, 0xFF, sizeof m);
  const uint16_t code = AUD_TEST_MSG;
  memcpy(m, &code, 2);
  m[4] = slot;
  m[5] = atten1;
  m[6] = atten2;
  iohub_b_send_msg(m);
}

}  // extern "C"
