// Records the aviation database's region reads that a piece of code makes (offset and length of
// each), so that a benchmark's floor can pread(2) the very same byte ranges. The program links
// with -Wl,--wrap=HWM_pvg_read_rgn; include this header in one source file of the program.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "adb_hdr.h"

namespace adb_read_rec {

struct rd {
  uint32_t ofst, len;
};

inline bool g_rec = false;
inline std::vector<rd> g_reads;

// The region reads that fn makes.
template <typename Fn>
std::vector<rd> reads_of(Fn&& fn) {
  g_reads.clear();
  g_rec = true;
  std::forward<Fn>(fn)();
  g_rec = false;
  return g_reads;
}

}  // namespace adb_read_rec

extern "C" uint16_t __real_HWM_pvg_read_rgn(uint32_t rgn, uint32_t ofst, uint32_t len, void* buf);
extern "C" uint16_t __wrap_HWM_pvg_read_rgn(uint32_t rgn, uint32_t ofst, uint32_t len, void* buf) {
  if (adb_read_rec::g_rec && rgn == ADB_RGN) adb_read_rec::g_reads.push_back({ofst, len});
  return __real_HWM_pvg_read_rgn(rgn, ofst, len, buf);
}
