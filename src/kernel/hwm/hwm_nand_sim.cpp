// The simulated system flash chip: the address and command latches, the data port and the host
// file that holds the chip's main area, its spare area and a trailer with the chip identifier
// and the list of bad blocks. Programming only clears bits; listed blocks fail their erases; a
// page program and the first program of a spare usually invert one bit, so that the reader's
// error correction is exercised on every write.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hwm_krnl.h"
#include "plat_path.h"
#include "sim_host.h"
#include "utl_err.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_nand_sim";

namespace {

enum : uint32_t {
  TRAILER = 328,
  BAD_LIST_BYTES = 320,
  MAGIC = 0x32679431u,
  DFLT_ID = 0x00007600u,
  ST_READY = 0xC0,
  ST_FAIL = 0xC1,
  BAD_MARKED = 0x8000,
};

struct sim_state {
  uint8_t cmd;
  uint8_t ptr_cmd;
  uint8_t status;
  bool ale;
  bool cle;
  bool spare;
  uint32_t bad_cnt;
  uint32_t blocks;
  uint32_t ppb;
  uint32_t main_size;
  uint32_t page_size;
  uint32_t spare_size;
  uint32_t page_shift;
  uint32_t addr;
  uint32_t page;
  int fd;
  uint8_t* view;
  size_t view_size;
  const uint8_t* params;
  uint8_t* bad;          // the bad-block list inside the view
  uint32_t id;
};

sim_state g_sim{0, 0, ST_READY, false, false, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, nullptr, 0, nullptr, nullptr, 0};
uint32_t g_rand = 1;
std::string g_path_override;
int64_t g_cut_left = -1;   // array changes until the power cut; -1 none
uint32_t g_tear;           // eighths of the change at the cut that still reach the array
uint32_t g_changes;

uint32_t next_rand() {
  uint32_t x = g_rand ? g_rand : 0x9E3779B9u;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  g_rand = x;
  return x;
}

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) { return get16(p) | static_cast<uint32_t>(get16(p + 2)) << 16; }
void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}

void report(uint32_t line, const char* text) { UTL_rpt_err(SRC, line, 1, text); }

// Flushing a changed range: the view is a shared mapping, so every store is in the host file the
// moment it is made (another reader of the file sees it, and it outlives this process); what is
// left is the host's write-out to its disk, which the host schedules by itself. The ranges are
// therefore only noted, and the whole noted span is written out and waited for when the file is
// closed, instead of a system call per page.
struct dirty_span {
  size_t lo, hi;   // byte offsets in the view; lo >= hi when nothing changed
};
dirty_span g_dirty{SIZE_MAX, 0};

void flush(const uint8_t* p, size_t len) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(p), view = reinterpret_cast<uintptr_t>(g_sim.view);
  if (!g_sim.view || !len || at < view || at - view >= g_sim.view_size) return;   // not in the file
  const size_t off = at - view;
  g_dirty.lo = std::min(g_dirty.lo, off);
  g_dirty.hi = std::max(g_dirty.hi, std::min(off + len, g_sim.view_size));
}

void write_out_dirty() {
  if (!g_sim.view || g_dirty.lo >= g_dirty.hi) return;
  const size_t lo = g_dirty.lo & ~static_cast<size_t>(4095);
  msync(g_sim.view + lo, g_dirty.hi - lo, MS_SYNC);
  g_dirty = dirty_span{SIZE_MAX, 0};
}

// The eighths of the next change that reach the array: 8 while the power is on, 0 once it is
// gone, and the torn share for the change that the power fails in.
uint32_t power_share() {
  ++g_changes;
  if (g_cut_left < 0) return 8;
  if (g_cut_left == 0) {
    uint32_t torn = g_tear;
    g_tear = 0;
    return torn;
  }
  --g_cut_left;
  return 8;
}

// The offset of the first word whose program would set a bit that is 0 (the three words of the
// obsolete mark excepted), or count when every word programs. Eight bytes at a time first: a
// program that sets no bit at all is the common case.
uint32_t first_refused_word(const uint8_t* dst, const uint8_t* src, uint32_t count) {
  uint64_t sets = 0;
  uint32_t off = 0;
  for (; off + 8 <= count; off += 8) {
    uint64_t o, nw;
    memcpy(&o, dst + off, 8);
    memcpy(&nw, src + off, 8);
    sets |= nw & ~o;
  }
  if (off < count) sets |= get32(src + off) & ~get32(dst + off);
  if (!sets) return count;
  for (off = 0; off < count; off += 4) {
    const uint32_t old = get32(dst + off), nw = get32(src + off);
    if ((nw & ~old) && nw != 0x7FFFFFFFu && nw != 0xFFFF0000u && nw != 0xFFFFFFFFu) return off;
  }
  return count;
}

// Programming clears bits only: each stored byte becomes itself AND the new one.
void and_words(uint8_t* dst, const uint8_t* src, uint32_t count) {
  uint32_t off = 0;
  for (; off + 8 <= count; off += 8) {
    uint64_t o, nw;
    memcpy(&o, dst + off, 8);
    memcpy(&nw, src + off, 8);
    o &= nw;
    memcpy(dst + off, &o, 8);
  }
  for (; off < count; ++off) dst[off] &= src[off];
}

uint8_t* main_at(uint32_t addr) { return g_sim.view + addr; }
uint8_t* spare_of(uint32_t page) { return g_sim.view + g_sim.main_size + static_cast<size_t>(page) * g_sim.spare_size; }

// The list entry of a block: -1 when not listed, else its value. The list is read from the host
// file every time: a block that fails in service is one whose entry appears there.
int32_t listed(uint32_t block) {
  for (uint32_t i = 0; i < g_sim.bad_cnt; ++i) {
    uint16_t e = get16(g_sim.bad + 2 * i);
    if ((e & 0x7FFFu) == block) return e;
  }
  return -1;
}

void close_file() {
  if (g_sim.view) {
    write_out_dirty();
    munmap(g_sim.view, g_sim.view_size);
  }
  if (g_sim.fd >= 0) close(g_sim.fd);
  g_sim = sim_state{0, 0, ST_READY, false, false, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, nullptr, 0, nullptr, nullptr, 0};
}

std::string file_path() {
  if (!g_path_override.empty()) return g_path_override;
  std::string dir = sim_host_text(SIM_RQST_NONVOL_PATH);
  return plat_host_path((dir + "sys_nand0").c_str());
}

void set_geometry(const uint8_t* p) {
  g_sim.params = p;
  g_sim.main_size = 1u << p[0];
  g_sim.blocks = 1u << (p[0] - p[2]);
  g_sim.bad_cnt = (g_sim.blocks >> 8) * 5;
  g_sim.ppb = 1u << (p[2] - p[3]);
  g_sim.page_shift = p[3];
  g_sim.page_size = 1u << p[3];
  g_sim.spare_size = 1u << p[4];
}

void format() {
  g_rand = static_cast<uint32_t>(time(nullptr)) | 1u;
  for (uint32_t i = 0; i < g_sim.bad_cnt; ++i) {
    uint32_t v = next_rand();
    put16(g_sim.bad + 2 * i, (v % g_sim.blocks) | ((v & 1) ? uint32_t{BAD_MARKED} : 0u));
  }
  for (uint32_t b = 0; b < g_sim.blocks; ++b) hwm_nand_sim_erase_block(b, false);
  g_sim.status = ST_READY;
  msync(g_sim.view, g_sim.view_size, MS_SYNC);
  uint8_t* end = g_sim.view + g_sim.view_size;
  put32(end - 8, g_sim.id);
  put32(end - 4, MAGIC);
  msync(g_sim.view, g_sim.view_size, MS_SYNC);
}

void port_address(const uint8_t* bytes, uint32_t count) {
  if (count > 4) {
    report(__LINE__, "more than four address bytes");
    count = 4;
  }
  uint32_t b = 0;
  for (uint32_t i = 0; i < count; ++i) b |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  g_sim.status = ST_READY;
  g_sim.spare = false;
  g_sim.addr = g_sim.cmd == 0x60 ? b * 512 : b * 2;
  g_sim.page = g_sim.addr >> g_sim.page_shift;
  if (g_sim.addr & (g_sim.page_size - 1)) report(__LINE__, "address not on a page");
  if (g_sim.ptr_cmd == 0x01) {
    g_sim.addr += g_sim.page_size / 2;
    report(__LINE__, "second half page not supported");
  }
  if (g_sim.ptr_cmd == 0x50) g_sim.spare = true;
}

void port_command(const uint8_t* bytes, uint32_t count) {
  if (count != 1) {
    report(__LINE__, "a command is one byte");
    if (!count) return;
  }
  uint8_t c = bytes[0];
  if (c == 0x00 || c == 0x01 || c == 0x50) g_sim.ptr_cmd = c;
  if (c == 0xD0) {
    if (g_sim.cmd != 0x60)
      report(__LINE__, "erase confirmation without erase");
    else
      hwm_nand_sim_erase_block(g_sim.addr / (g_sim.ppb * g_sim.page_size), true);
  }
  g_sim.cmd = c;
}

bool in_main(uint32_t addr, uint32_t count) { return addr < g_sim.main_size && count <= g_sim.main_size - addr; }
bool in_spare(uint32_t page) { return page < g_sim.blocks * g_sim.ppb; }

void port_data(const uint8_t* bytes, uint32_t count) {
  if (g_sim.cmd != 0x80) {
    report(__LINE__, "data without program command");
    return;
  }
  if (g_sim.spare) {
    if (count != g_sim.spare_size) report(__LINE__, "spare transfer of a wrong size");
    if (in_spare(g_sim.page) && count <= g_sim.spare_size)
      hwm_nand_sim_program(g_sim.page / g_sim.ppb, spare_of(g_sim.page), bytes, count & ~3u);
    if (g_sim.ptr_cmd != 0x50) g_sim.spare = false;
    ++g_sim.page;
    return;
  }
  if (count != g_sim.page_size) report(__LINE__, "page transfer of a wrong size");
  if (in_main(g_sim.addr, count))
    hwm_nand_sim_program(g_sim.addr / (g_sim.ppb * g_sim.page_size), main_at(g_sim.addr), bytes, count & ~3u);
  g_sim.addr += count;
  g_sim.spare = true;
}

void read_spare(uint8_t* buf, uint32_t count) {
  if (count != g_sim.spare_size) report(__LINE__, "spare transfer of a wrong size");
  if (in_spare(g_sim.page) && count <= g_sim.spare_size)
    memcpy(buf, spare_of(g_sim.page), count);
  else
    memset(buf, 0xFF, count);
  ++g_sim.page;
}

}  // namespace

extern "C" void hwm_nand_sim_set_ale(bool on) {
  if (on && g_sim.cle) report(__LINE__, "address latch set while command latch is set");
  if (on == g_sim.ale) report(__LINE__, "address latch already in that state");
  g_sim.ale = on;
}

extern "C" void hwm_nand_sim_set_cle(bool on) {
  if (on && g_sim.ale) report(__LINE__, "command latch set while address latch is set");
  if (on == g_sim.cle) report(__LINE__, "command latch already in that state");
  g_sim.cle = on;
}

extern "C" void hwm_nand_sim_write(uint32_t, const void* bytes, uint32_t count) {
  if (!g_sim.view) return;
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  if (g_sim.ale)
    port_address(b, count);
  else if (g_sim.cle)
    port_command(b, count);
  else
    port_data(b, count);
}

extern "C" void hwm_nand_sim_read(void* buffer, uint32_t, uint32_t count) {
  uint8_t* buf = static_cast<uint8_t*>(buffer);
  if (!g_sim.view) {
    memset(buf, 0xFF, count);
    return;
  }
  switch (g_sim.cmd) {
    case 0x00:
      if (g_sim.addr % 512) report(__LINE__, "read not on a page");
      if (g_sim.spare) {
        read_spare(buf, count);
        if (g_sim.ptr_cmd != 0x50) g_sim.spare = false;
      } else {
        if (count != g_sim.page_size) report(__LINE__, "page transfer of a wrong size");
        if (in_main(g_sim.addr, count))
          memcpy(buf, main_at(g_sim.addr), count);
        else
          memset(buf, 0xFF, count);
        g_sim.addr += count;
        g_sim.spare = true;
      }
      break;
    case 0x50:
      if (!g_sim.spare) {
        report(__LINE__, "spare read outside the spare phase");
        memset(buf, 0xFF, count);
        break;
      }
      read_spare(buf, count);
      break;
    case 0x70:
      if (count) buf[0] = g_sim.status;
      g_sim.status = ST_READY;
      break;
    case 0x90:
      if (g_sim.addr != 0) report(__LINE__, "identifier read at a nonzero address");
      if (count != 2) report(__LINE__, "identifier read of a wrong size");
      if (count >= 1) buf[0] = static_cast<uint8_t>(g_sim.id);
      if (count >= 2) buf[1] = static_cast<uint8_t>(g_sim.id >> 8);
      break;
    default:
      report(__LINE__, "read after an unsupported command");
      memset(buf, 0xFF, count);
      break;
  }
}

extern "C" void hwm_nand_sim_erase_block(uint32_t block, bool do_flush) {
  if (!g_sim.view || block >= g_sim.blocks) {
    g_sim.status = ST_FAIL;
    return;
  }
  uint32_t share = power_share();
  if (!share) return;
  // An erase cut part-way has cleared its first pages only.
  uint32_t pages = g_sim.ppb * share / 8;
  uint8_t* m = main_at(block * g_sim.ppb * g_sim.page_size);
  uint8_t* s = spare_of(block * g_sim.ppb);
  uint32_t bytes = pages * g_sim.page_size;
  uint32_t sbytes = pages * g_sim.spare_size;
  int32_t e = listed(block);
  bool ok = e < 0;
  if (e >= 0 && (e & BAD_MARKED)) {
    memset(m, 0x00, bytes);
    memset(s, 0x00, sbytes);
  } else {
    memset(m, 0xFF, bytes);
    memset(s, 0xFF, sbytes);
    if (e >= 0 && pages) {
      for (uint32_t i = 0; i < 4; ++i) put32(m + 4 * i, next_rand());
      for (uint32_t i = 0; i < 4; ++i) put32(s + 4 * i, next_rand());
    }
  }
  if (do_flush) {
    flush(m, bytes);
    flush(s, sbytes);
  }
  if (!ok) g_sim.status = ST_FAIL;
}

extern "C" uint32_t hwm_nand_sim_program(uint32_t block, void* destination, const void* source, uint32_t count) {
  uint8_t* dst = static_cast<uint8_t*>(destination);
  const uint8_t* src = static_cast<const uint8_t*>(source);
  if (reinterpret_cast<uintptr_t>(dst) % 4) report(__LINE__, "program destination not on a word");
  if (reinterpret_cast<uintptr_t>(src) % 4) report(__LINE__, "program source not on a word");
  if (count % 4) report(__LINE__, "program count not in words");
  count &= ~3u;
  if (!g_sim.view || !count) return count;
  uint32_t share = power_share();
  if (!share) return 0;
  // A program cut part-way has set its first words only.
  if (share < 8) count = count * share / 8 & ~3u;
  if (listed(block) >= 0) {
    bool zeros = true;
    for (uint32_t i = 0; i < 8 && i < count; ++i)
      if (src[i]) zeros = false;
    if (!zeros) {
      g_sim.status = ST_FAIL;
      return count;
    }
  }
  int64_t n = -1;
  if (count == 512 || (count == 16 && get32(dst) == 0xFFFFFFFFu)) n = next_rand() % (count + 1);
  const uint32_t stop = first_refused_word(dst, src, count);
  and_words(dst, src, stop);
  // The drawn error falls in the word holding byte n, when that word was written and its new
  // value is not zero.
  if (n >= 0 && static_cast<uint32_t>(n & ~3) < stop && get32(src + (n & ~3))) {
    uint8_t* w = dst + (n & ~3);
    put32(w, get32(w) ^ 1u << (8 * (n & 3) + next_rand() % 8));
  }
  flush(dst, count);
  if (stop < count) {
    g_sim.status = ST_FAIL;
    return count - stop;
  }
  return 0;
}

extern "C" void hwm_nand_sim_open(void) {
  close_file();
  std::string path = file_path();
  int fd = path.empty() ? -1 : open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    report(__LINE__, "flash simulation file not opened");
    return;
  }
  g_sim.fd = fd;
  bool fmt = false;
  uint8_t tr[TRAILER];
  off_t end = lseek(fd, 0, SEEK_END);
  uint32_t id = DFLT_ID;
  if (end >= static_cast<off_t>(TRAILER) && pread(fd, tr, TRAILER, end - TRAILER) == static_cast<ssize_t>(TRAILER) &&
      get32(tr + TRAILER - 4) == MAGIC) {
    id = get32(tr + TRAILER - 8);
  } else {
    fmt = true;
  }
  const uint8_t* p = hwm_nand_chip_params(id >> 8);
  if (!p) {
    report(__LINE__, "unknown chip in the flash simulation file");
    fmt = true;
    id = DFLT_ID;
    p = hwm_nand_chip_params(id >> 8);
  }
  g_sim.id = id;
  set_geometry(p);
  size_t size = static_cast<size_t>(g_sim.main_size) + static_cast<size_t>(g_sim.blocks) * g_sim.ppb * g_sim.spare_size +
                TRAILER;
  if (end != static_cast<off_t>(size)) {
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) report(__LINE__, "flash simulation file not resized");
    fmt = true;
  }
  void* v = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (v == MAP_FAILED) {
    report(__LINE__, "flash simulation file not mapped");
    close(fd);
    g_sim.fd = -1;
    return;
  }
  g_sim.view = static_cast<uint8_t*>(v);
  g_sim.view_size = size;
  g_sim.bad = g_sim.view + size - TRAILER;
  if (fmt) format();
}

extern "C" void hwm_nand_sim_close(void) { close_file(); }
extern "C" bool hwm_nand_sim_ready(void) { return g_sim.view != nullptr; }
extern "C" void hwm_nand_sim_set_path(const char* path) { g_path_override = path ? path : ""; }
extern "C" bool hwm_nand_sim_on_test_image(void) { return !g_path_override.empty(); }
extern "C" void hwm_nand_sim_seed(uint32_t seed) { g_rand = seed | 1u; }
extern "C" void hwm_nand_sim_cut_after(int64_t changes) {
  g_cut_left = changes;
  g_tear = 0;
}
extern "C" void hwm_nand_sim_tear_after(int64_t changes, uint32_t eighths) {
  g_cut_left = changes;
  g_tear = eighths < 8 ? eighths : 8;
}
extern "C" uint32_t hwm_nand_sim_changes(void) { return g_changes; }
