// Least forms of services whose owners are not built yet: the display unit's video-input count
// (the trainer's display unit has no video input) and its device self-tests (the ARINC 429
// channels by their receive test, the EEPROM by opening the configuration module's device for
// reading and writing, as the kernel's own test does); and its Ethernet port count, as the
// kernel gives it by the unit's model.
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_variants.h"
#include "fil_pvg.h"
#include "hwm_ethr_pvg.h"
#include "hwm_pvg.h"

namespace {
enum : uint32_t { KIND_ARINC = 1, KIND_EEPROM = 3, ARINC_CHNLS = 2, OPEN_READ_WRITE = 0x6 };
enum : int32_t { ERR_KIND = -15, ERR_NO_DEVICE = -19 };
const char EEPROM_DEV[] = "/dev/eeprom0";

// The EEPROM device opens for reading and writing: 0, else the open's error.
int32_t eeprom_opens() {
  const int32_t h = FIL_vfs_open(EEPROM_DEV, OPEN_READ_WRITE, 0);
  if (h < 0) return h;
  FIL_vfs_close(h);
  return 0;
}
}  // namespace

extern "C" uint32_t hwm_usr_vid_in_count(void) { return 0; }

extern "C" uint32_t hwm_usr_ethr_port_cnt(void) { return HWM_pvg_ethr_port_cnt(); }

extern "C" uint32_t hwm_usr_reg_cnt(void) { return HWM_pvg_out_reg_cnt(); }

extern "C" int32_t hwm_usr_test_dev(uint32_t kind, uint32_t unit) {
  switch (kind) {
    case KIND_ARINC: return unit < ARINC_CHNLS ? hwm_arnc_chnl_test(static_cast<uint16_t>(unit << 8)) : ERR_NO_DEVICE;
    case KIND_EEPROM: return eeprom_opens();
    default: return ERR_KIND;
  }
}
