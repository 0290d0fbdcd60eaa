// The host's settings and data files and the feature set's chart item as the register and
// region tests set them.
#include <cstring>

#include "hwm_regs_fixture.h"
#include "sys_ftr_pvg.h"

// The bound keeps a request number from reading past the 64 settings.
uint32_t hwtest::host_rqst(uint32_t rqst) { return rqst < 64 ? g_rqst[rqst] : 204; }

extern "C" int32_t SIM_file_size(uint32_t idx) {
  if (idx >= hwtest::g_host_file.size() || !hwtest::g_host_has[idx]) return ERR_DONT_EXISTS;
  return static_cast<int32_t>(hwtest::g_host_file[idx].size());
}

extern "C" int32_t SIM_file_read(uint32_t idx, void* buf, uint32_t len, uint32_t offset) {
  if (idx >= hwtest::g_host_file.size() || !hwtest::g_host_has[idx]) return ERR_DONT_EXISTS;
  const std::string& f = hwtest::g_host_file[idx];
  // The offset is tested first so that the unsigned subtraction cannot wrap. No short reads: 16
  // bytes at 1230 of a 1234-byte file fail, as only 4 remain.
  if (offset > f.size() || len > f.size() - offset) return ERR_IO;
  memcpy(buf, f.data() + offset, len);
  return static_cast<int32_t>(len);
}

static const auto own_SYS_pvg_ftr_get = KRNL_OWN(SYS_pvg_ftr_get);
extern "C" int32_t SYS_pvg_ftr_get(uint32_t item, void* out) {
  if (!hwtest::g_ftr_stand_in) return own_SYS_pvg_ftr_get(item, out);
  // Clears four bytes even though item 61 fills one, so out must have room for four.
  memset(out, 0, 4);
  if (item == 61) *static_cast<uint8_t*>(out) = hwtest::g_charts_ftr;
  return 0;
}
