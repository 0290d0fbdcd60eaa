// Simulation files of the system flash made by the tests: a chip of a chosen identifier with a
// chosen bad-block list, erased the way the simulated chip erases (listed blocks with bit 15 all
// zero, the others with four random words at the start of their first page and spare).
#pragma once
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fil_krnl.h"
#include "hwm_krnl.h"

struct nand_geom {
  uint32_t main, blocks, ppb, spare_total;
  size_t file;
};

inline nand_geom nand_geom_of(uint32_t id) {
  const uint8_t* p = hwm_nand_chip_params(id >> 8);
  nand_geom g{};
  g.main = 1u << p[0];
  g.blocks = 1u << (p[0] - p[2]);
  g.ppb = 1u << (p[2] - p[3]);
  g.spare_total = g.blocks * g.ppb * (1u << p[4]);
  g.file = size_t{g.main} + g.spare_total + 328;
  return g;
}

// Writes the file; `bad` fills the list (repeated to its length; empty: a list naming block
// blocks-1 marked, so no block is listed by accident).
inline bool nand_make_chip(const std::string& path, uint32_t id, std::vector<uint16_t> bad) {
  nand_geom g = nand_geom_of(id);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(g.file)) != 0) return false;
  auto* m = static_cast<uint8_t*>(mmap(nullptr, g.file, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  close(fd);
  if (m == MAP_FAILED) return false;
  memset(m, 0xFF, g.file - 328);
  if (bad.empty()) bad.push_back(static_cast<uint16_t>((g.blocks - 1) | 0x8000));
  uint32_t cnt = (g.blocks >> 8) * 5;
  uint8_t* list = m + g.file - 328;
  memset(list, 0, 328);
  for (uint32_t i = 0; i < cnt; ++i) {
    uint16_t e = bad[i % bad.size()];
    list[2 * i] = static_cast<uint8_t>(e);
    list[2 * i + 1] = static_cast<uint8_t>(e >> 8);
    uint32_t b = e & 0x7FFF;
    uint8_t* main = m + size_t{b} * g.ppb * 512;
    uint8_t* spare = m + g.main + size_t{b} * g.ppb * 16;
    if (e & 0x8000) {
      memset(main, 0, g.ppb * 512);
      memset(spare, 0, g.ppb * 16);
    } else {
      for (uint32_t k = 0; k < 16; ++k) main[k] = spare[k] = static_cast<uint8_t>(0x5A + 13 * k);
    }
  }
  uint8_t* end = m + g.file;
  for (int k = 0; k < 4; ++k) end[-8 + k] = static_cast<uint8_t>(id >> (8 * k));
  const uint32_t magic = 0x32679431u;
  for (int k = 0; k < 4; ++k) end[-4 + k] = static_cast<uint8_t>(magic >> (8 * k));
  munmap(m, g.file);
  return true;
}

// A fresh directory under `root` (the temporary directory by default; a memory file system
// spares the many restarts of a power-cut test their writes to disk).
inline std::string nand_temp_dir(const std::string& root = "/tmp") {
  std::string tmpl = root + "/nand_test_XXXXXX";
  const char* d = mkdtemp(tmpl.data());
  return d ? d : "";
}
