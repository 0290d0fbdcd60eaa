// The buffers of a zip entry that a test opens through the zip library, and the entry's
// parameters over them.
#pragma once
#include <cstdint>
#include <vector>

#include "fil_zip.h"

struct zip_bufs {
  std::vector<uint8_t> io = std::vector<uint8_t>(4096);
  std::vector<uint8_t> work;
  char name[168]{};
  std::vector<uint8_t> extra;

  explicit zip_bufs(size_t work_size = 512 * 1024, size_t extra_size = 256) : work(work_size), extra(extra_size) {}

  // An entry deflated at `level` (window 15, memory level 8) with the given options and password.
  fil_zip_open_prm prm(uint32_t opts = 0, uint8_t level = 6, const char* pw = nullptr) {
    fil_zip_open_prm p{};
    p.opts = opts;
    p.name_buf = name;
    p.name_size = sizeof name;
    p.password = pw;
    p.extra_buf = extra.data();
    p.extra_size = static_cast<uint16_t>(extra.size());
    p.io_buf = io.data();
    p.io_size = static_cast<uint32_t>(io.size());
    p.work = work.data();
    p.work_size = static_cast<uint32_t>(work.size());
    p.window_bits = 15;
    p.level = level;
    p.mem_level = 8;
    return p;
  }
};
