// The stormscope and GPS screen: the lightning sensor's antenna mounting from its configuration
// word, and its fault code set again at every refresh, once with a code the client refuses and
// twice with the one it takes (without and with confirmation). SKEY1 has the test runner hold the
// sensor's semaphore while the sensor's reads give up; SKEY2 reads a receiver past the last.
#include "iop_gps_intf.h"
#include "iop_vld_intf.h"
#include "iop_tcas_intf.h"
#include "iop_test.h"
#include "tsk_usr.h"

namespace {

enum : int16_t { LINE_X = 100 };
enum : uint32_t { CNFG_TOP_MOUNT = 1u << 17 };
enum : uint8_t { FAULT_BAD = 21, FAULT_OK = 20 };
enum : uint8_t { RUNNER_HOLD_STRM = 21, RUNNER_FREE_STRM = 22 };
enum : uint32_t { HOLD_WAIT_MS = 1000, GPS_PAST_LAST = 2 };

// A fault-code request: the code in byte 0, the confirmation in byte 4.
void set_fault(uint8_t code, uint8_t confirm) {
  const uint8_t rqst[8] = {code, 0, 0, 0, confirm, 0, 0, 0};
  (void)iop_strm_set_fault_code(rqst);
}

}  // namespace

extern "C" void iop_test_scrn_strm(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, LINE_X, 100, iop_test_scrn_name(16));
  iop_test_text(c, font, LINE_X, 120, "SKEY 1 -- Stormscope");
  iop_test_text(c, font, LINE_X, 140, "SKEY 2 -- GPS");
  uint32_t cnfg = 0;
  if (!iop_strm_intf_get_cnfg(&cnfg)) cnfg = 0;
  iop_test_text(c, font, LINE_X, 160, (cnfg & CNFG_TOP_MOUNT) ? "Antenna mount Top" : "Antenna mount Bottom");
  iop_test_text(c, font, LINE_X, 180, "Stormscope Tests--Setting Invalid fault code");
  set_fault(FAULT_BAD, 0);
  iop_test_text(c, font, LINE_X, 200, "Stormscope Tests--Setting Valid fault code confirm F");
  set_fault(FAULT_OK, 0);
  iop_test_text(c, font, LINE_X, 220, "Stormscope Tests--Setting Valid fault code confirm T");
  set_fault(FAULT_OK, 1);
}

extern "C" void iop_test_key_strm(uint16_t key) {
  if (key == IOP_KEY_SKEY1) {
    iop_test_runner_cmd(RUNNER_HOLD_STRM);
    (void)tsk_usr_suspend(HOLD_WAIT_MS);
    uint8_t rec[IOP_STRM_REC_SIZE] = {};
    (void)iop_strm_get_rec_after(0, rec);
    set_fault(FAULT_OK, 0);
    iop_test_runner_cmd(RUNNER_FREE_STRM);
  } else if (key == IOP_KEY_SKEY1 + 1) {
    IOP_gps_pvt_fde_status_type fde = {};
    (void)iop_gps_get_fde_status(GPS_PAST_LAST, &fde);
    alignas(4) uint8_t rec[IOP_GPS_RCV_STATE_SIZE] = {};
    (void)iop_gps_get_state(GPS_PAST_LAST, rec);
    (void)iop_gps_get_rcv_state(GPS_PAST_LAST, rec);
    uint32_t sts = 0;
    (void)iop_gps_get_status(GPS_PAST_LAST, &sts);
  }
}
