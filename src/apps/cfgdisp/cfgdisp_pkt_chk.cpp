// Checked reads of the unit packets that the configuration pages take whole: the weather radar's
// packet 291 of I/O process C (the catalogue's "DRU_AHRS", the attitude the radar receives, read
// whole as iohub_dru_get_cnfg_pkt and field by field as iohub_dru_get_att; the radar's
// configuration itself is packet 292), a display unit's data packet (338..340 of I/O
// process D) and a flight-control unit's status (289 / 290 of I/O process C). Each packet passes
// its validator before it is used; the validators here check that the stored packet holds every
// byte its store declares for it, and the radar's attitude record also that its source lies within
// its type's range (the display-unit and flight-control packets have no catalogued type, their
// fields' ranges being the unit's). With them, the CRC of the weather radar's configuration,
// stored or as the radar reports it.
#include <cstring>

#include "cfgdisp_variants.h"
#include "cfgdisp_wx.h"
#include "hwm_hsdb_pvg.h"
#include "hwm_usr.h"
#include "iohub_pkt_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "iop_vrfy.h"
#include "utl_crc.h"

namespace {

enum : uint16_t { DRU_CNFG_PKT = 291, DRU_CRC_PKT = 293 };
enum : uint32_t { DRU_UNIT = 19, DRU_CNFG_SIZE = 60, DRU_ONLINE = 0x400, SIM_REG = 1 };
constexpr uint32_t CRC_START = 0xFFFFFFFFu;
enum : uint32_t { VERIFY_OK = 0, VERIFY_NO_PKT = 1, VERIFY_SIZE = 2, VERIFY_RANGE = 3 };

constexpr uint16_t KVR_PKTS[3] = {338, 339, 340};   // display units 0, 1, 2 (unit ids 3, 4, 5)
constexpr uint16_t KVR_FALLBACK_PKT = 339;
constexpr uint32_t KVR_FIRST_ID = 3;
constexpr uint16_t MOQ_STS_PKTS[2] = {289, 290};

uint32_t size_verify(const void* pkt, uint16_t len, uint16_t size) {
  if (!pkt) return VERIFY_NO_PKT;
  return len == size && size != 0 ? VERIFY_OK : VERIFY_SIZE;
}

struct store_calls {
  bool (*info)(uint16_t, iohub_pkt_desc*);
  bool (*status)(uint16_t, iohub_pkt_slot_sts*);
  uint8_t (*get)(uint16_t, void*);
};
constexpr store_calls STORE_C = {iohub_c_pkt_get_info, iohub_c_pkt_get_status, iohub_c_pkt_get};
constexpr store_calls STORE_D = {iohub_d_pkt_get_info, iohub_d_pkt_get_status, iohub_d_pkt_get};

typedef uint32_t (*pkt_verify)(const void* pkt, uint16_t len, uint16_t size);

// Reads the packet into a buffer of the largest packet size and hands the caller the packet's
// declared bytes, at most cap of them; false when it is not stored, not valid, fails its check or
// does not fit the caller's buffer.
bool read_checked(const store_calls& s, uint16_t id, pkt_verify verify, void* out, uint16_t cap) {
  iohub_pkt_desc d;
  iohub_pkt_slot_sts st;
  if (!out || !s.info(id, &d) || !s.status(id, &st)) return false;
  if (d.size > IOP_PKT_DATA_MAX || d.size > cap) return false;
  uint8_t buf[IOP_PKT_DATA_MAX];
  if (s.get(id, buf) != 1) return false;
  if (verify(buf, st.cur_size, d.size) != VERIFY_OK) return false;
  memcpy(out, buf, d.size);
  return true;
}

}  // namespace

extern "C" {

// Packet 291 holds the attitude record the radar receives (IOP_dru_ahrs_data_type).
uint32_t iohub_dru_cnfg_verify(const void* pkt, uint16_t len, uint16_t size) {
  uint32_t r = size_verify(pkt, len, size);
  if (r != VERIFY_OK) return r;
  if (len < iop_dru_ahrs_data_type_size) return VERIFY_SIZE;
  return iop_dru_ahrs_data_type_chk(pkt) == 0 ? VERIFY_OK : VERIFY_RANGE;
}
uint32_t iop_kvr_data_pkt_verify(const void* pkt, uint16_t len, uint16_t size) { return size_verify(pkt, len, size); }
uint32_t iop_moq_status_verify(const void* pkt, uint16_t len, uint16_t size) { return size_verify(pkt, len, size); }

bool iohub_dru_get_cnfg_pkt(void* buf, uint16_t cap) {
  return read_checked(STORE_C, DRU_CNFG_PKT, iohub_dru_cnfg_verify, buf, cap);
}

bool iohub_dru_get_att(uint32_t* source, int16_t* pitch, int16_t* roll) {
  uint8_t pkt[IOP_PKT_DATA_MAX] = {};
  if (!source || !pitch || !roll || !iohub_dru_get_cnfg_pkt(pkt, sizeof pkt)) return false;
  memcpy(source, pkt, 4);
  memcpy(pitch, pkt + 4, 2);
  memcpy(roll, pkt + 6, 2);
  return true;
}

// The CRC register as the kernel's CRC helper leaves it (started at 0xFFFFFFFF, not inverted).
bool iohub_dru_stored_cnfg_crc(uint32_t* out) {
  uint8_t rec[DRU_CNFG_SIZE];
  if (!out || !iohub_dru_cnfg_get_stored(DRU_UNIT, rec)) return false;
  *out = utl_crc32_calc(rec, sizeof rec, CRC_START);
  return true;
}

// On a unit with simulated units (hardware register 1 at 1) whose radar is not online, the
// stored configuration stands for the radar's own.
bool iohub_dru_cnfg_crc(uint32_t* out) {
  if (!out) return false;
  if (hwm_usr_read_reg(SIM_REG) == 1 && !(HWM_pvg_hsdb_get_lrus_online() & DRU_ONLINE))
    return iohub_dru_stored_cnfg_crc(out);
  uint32_t v = 0;
  if (iohub_c_pkt_get_part(DRU_CRC_PKT, 0, sizeof v, &v) != 1) return false;
  *out = v;
  return true;
}

bool iop_kvr_unit_has_data(uint32_t unit_id, void* buf, uint16_t cap) {
  const uint32_t i = unit_id - KVR_FIRST_ID;
  const uint16_t id = unit_id >= KVR_FIRST_ID && i < 3 ? KVR_PKTS[i] : KVR_FALLBACK_PKT;
  return read_checked(STORE_D, id, iop_kvr_data_pkt_verify, buf, cap);
}

bool iop_moq_get_status(uint32_t unit, uint8_t* out) {
  if (!out || unit > 1) return false;
  uint8_t pkt[IOP_PKT_DATA_MAX];
  if (!read_checked(STORE_C, MOQ_STS_PKTS[unit], iop_moq_status_verify, pkt, sizeof pkt)) return false;
  *out = pkt[0];
  return true;
}

}  // extern "C"
