// The kernel services that the map container reader and the map database call, as mapdump stands
// in for them in a plain process: the image file as flash region 7 or 25, semaphores that are
// always free (one thread), a registry that holds nothing (so the map database list is built from
// the container), fault reports on the standard error and no resource texts (a feature's category
// text, which mapdump never asks for, reads empty).
#include "mapdump_host.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "hwm_pvg.h"
#include "reg_pvg.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

namespace {

std::vector<uint8_t> g_img;
uint32_t g_rgn = 7;
uint32_t g_faults;

}  // namespace

bool mapdump_load_region(const char* path, uint32_t rgn) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  g_img.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  g_rgn = rgn;
  return true;
}

uint32_t mapdump_fault_cnt() { return g_faults; }

extern "C" {

uint16_t HWM_pvg_read_rgn(uint32_t rgn, uint32_t ofst, uint32_t len, void* buf) {
  if (rgn != g_rgn || uint64_t{ofst} + len > g_img.size()) return 1;
  memcpy(buf, g_img.data() + ofst, len);
  return 0;
}

uint16_t HWM_pvg_rgn_status(uint32_t rgn, uint32_t* size, uint8_t* kind) {
  if (size) *size = rgn == g_rgn ? static_cast<uint32_t>(g_img.size()) : 0;
  if (kind) *kind = 2;
  return rgn == g_rgn ? 0 : 1;
}

int32_t REG_read(uint32_t, void*, uint32_t) { return -1; }
int32_t REG_write(uint32_t, const void*, uint32_t) { return 0; }

uint32_t TSK_pvg_reserve_smphr(uint32_t, int32_t) { return TSK_OK; }
uint32_t TSK_pvg_release_smphr(uint32_t) { return TSK_OK; }

const char* TXT_get_string(uint16_t) { return ""; }

void UTL_rpt_err(const char* file, uint32_t line, uint32_t flags, const char* msg) {
  ++g_faults;
  fprintf(stderr, "mapdump: %s %u (flags %u): %s\n", file, static_cast<unsigned>(line), static_cast<unsigned>(flags),
          msg ? msg : "");
}

}  // extern "C"
