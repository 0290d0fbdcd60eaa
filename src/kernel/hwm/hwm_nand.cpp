// The system flash driver: command sequences of a small-page NAND chip written byte by byte to
// the chip's data port with its command and address latches, the chip table, the flash
// description through which the flash file system reaches the chip, and device class 4
// "sys_nand0".
#include <cstring>

#include "fil_krnl.h"
#include "hwm_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_err.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_nand";

namespace {

enum : uint32_t {
  DATA_PORT = 0xF0170000u,
  NAND_MAJOR = 4,
  SELECT_MS = 5000,
  SELECT_FAIL_IO = 13,
  IOCTL_ERASE_ALL = 101,
  PAGE_SHIFT_SMALL = 9,
  ERASE_MS = 2,
};

enum : uint8_t {
  CMD_READ0 = 0x00,
  CMD_READ_SPARE = 0x50,
  CMD_PROGRAM = 0x80,
  CMD_PROGRAM_GO = 0x10,
  CMD_ERASE = 0x60,
  CMD_ERASE_GO = 0xD0,
  CMD_STATUS = 0x70,
  CMD_READ_ID = 0x90,
  CMD_RESET = 0xFF,
  ST_FAILED = 0x01,
};

// Parameters: log2 chip bytes, 0, log2 block bytes, log2 page bytes, log2 spare bytes, 1,
// address bytes of an erase, address bytes of a read or program.
const uint8_t P_A0020[8] = {0, 0, 0, 0, 0, 0, 0, 0};
const uint8_t P_E6[8] = {23, 0, 13, 9, 4, 1, 2, 3};
const uint8_t P_73[8] = {24, 0, 14, 9, 4, 1, 2, 3};
const uint8_t P_75[8] = {25, 0, 14, 9, 4, 1, 2, 3};
const uint8_t P_76[8] = {26, 0, 14, 9, 4, 1, 3, 4};
const uint8_t P_79[8] = {27, 0, 14, 9, 4, 1, 3, 4};

struct chip_row {
  uint32_t code;
  const uint8_t* params;
  char part[12];
};
const chip_row CHIPS[7] = {
    {0x122DA, P_A0020, "A0020-N8"}, {0xE6, P_E6, "NAND 8MB"},   {0x73, P_73, "NAND 16MB"},
    {0x75, P_75, "NAND 32MB"},      {0x76, P_76, "NAND 64MB"},  {0x79, P_79, "NAND 128MB"},
    {0xFFFFFFFFu, nullptr, ""},
};

const char* const NAMES[1] = {"sys_nand0"};

hwm_flash_info g_flash;
hwm_nand_minor g_minor;
bool g_detected;

// Holds the chip select (semaphore 85 while the scheduler runs) for one command sequence.
class chip_select {
 public:
  chip_select() : s_(TSK_HWM_NAND_CS_SMPHR, SELECT_MS) {}
  bool ok() const { return s_.ok(); }

 private:
  tsk_task_smphr s_;
};

bool wait_ready() { return true; }

void port_out(const void* bytes, uint32_t count) { hwm_nand_sim_write(DATA_PORT, bytes, count); }
void port_in(void* buf, uint32_t count) { hwm_nand_sim_read(buf, DATA_PORT, count); }

uint8_t read_status() {
  hwm_nand_send_cmd(CMD_STATUS);
  uint8_t st = 0;
  port_in(&st, 1);
  return st;
}

uint32_t block_bytes(const uint8_t* p) { return 1u << p[2]; }
uint32_t page_bytes(const uint8_t* p) { return 1u << p[3]; }
uint32_t spare_bytes(const uint8_t* p) { return 1u << p[4]; }

int32_t flash_reset(hwm_flash_info*, uint32_t flags) {
  if (flags & 0xFF) return ERR_INVAL;
  return hwm_nand_reset(0);
}

int32_t flash_erase(hwm_flash_info* f, hwm_flash_erase_rqst* r) {
  for (uint32_t guard = 0; r && guard < 0x10000; r = r->next, ++guard) {
    int32_t e = hwm_nand_erase(f, r->addr, r->wait);
    if (e != ERR_OK) return e;
  }
  return ERR_OK;
}

int32_t flash_read(hwm_flash_info* f, uint32_t addr, uint32_t len, void* buf) {
  int32_t e = hwm_nand_read(f, addr, len, buf, nullptr);
  if (e != ERR_OK && buf) memset(buf, 0, len);
  return e;
}

int32_t flash_read_oob(hwm_flash_info* f, hwm_flash_xfer* x) {
  return hwm_nand_read(f, x->addr, x->len, x->data, x->spare);
}

int32_t flash_write_oob(hwm_flash_info* f, hwm_flash_xfer* x) {
  return hwm_nand_program(f, x->addr, x->len, x->data, x->spare);
}

int32_t dev_open(uint8_t minor) { return hwm_nand_dev_open(hwm_devno(NAND_MAJOR, minor)); }

int32_t dev_ctrl(uint8_t minor, uint32_t code, void* arg) {
  return hwm_nand_dev_ctrl(hwm_devno(NAND_MAJOR, minor), code, arg);
}

const hwm_dev_ops NAND_OPS = {dev_open, nullptr, dev_ctrl};

}  // namespace

extern "C" const uint8_t* hwm_nand_chip_params(uint32_t code) {
  for (const chip_row& r : CHIPS) {
    if (r.code == 0xFFFFFFFFu) return nullptr;
    if (r.code == code && r.code != 0x122DA) return r.params;
  }
  return nullptr;
}

extern "C" void hwm_nand_send_cmd(uint8_t byte) {
  hwm_nand_sim_set_cle(true);
  port_out(&byte, 1);
  hwm_nand_sim_set_cle(false);
}

extern "C" void hwm_nand_send_addr(uint32_t addr, const uint8_t* params, uint32_t count) {
  uint32_t word = addr;
  if (params[3] == PAGE_SHIFT_SMALL) word = (addr / 512) * 256 + (addr & 0xFF);
  uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16),
                      static_cast<uint8_t>(word >> 24)};
  uint32_t first = params[7] >= count ? params[7] - count : 0;
  if (first + count > 4) count = 4 - first;
  hwm_nand_sim_set_ale(true);
  port_out(bytes + first, count);
  hwm_nand_sim_set_ale(false);
}

extern "C" int32_t hwm_nand_reset(uint32_t) {
  chip_select cs;
  if (!cs.ok()) {
    UTL_rpt_err(SRC, __LINE__, 1, "flash chip not selected");
    return ERR_LOCK_FAILED;
  }
  if (!hwm_nand_sim_ready()) return ERR_IO;
  hwm_nand_send_cmd(CMD_RESET);
  return wait_ready() ? ERR_OK : ERR_BUSY;
}

extern "C" uint32_t hwm_nand_read_id(uint32_t) {
  chip_select cs;
  if (!cs.ok()) {
    UTL_rpt_err(SRC, __LINE__, 1, "flash chip not selected");
    return 0;
  }
  if (!hwm_nand_sim_ready()) return 0;
  hwm_nand_send_cmd(CMD_READ_ID);
  uint8_t zero = 0;
  hwm_nand_sim_set_ale(true);
  port_out(&zero, 1);
  hwm_nand_sim_set_ale(false);
  uint8_t id[2] = {0, 0};
  port_in(id, 2);
  return id[1];
}

extern "C" int32_t hwm_nand_erase(hwm_flash_info* f, uint32_t addr, uint32_t wait) {
  const uint8_t* p = f ? f->params : nullptr;
  if (!p || addr >= f->size || (addr & (block_bytes(p) - 1))) return ERR_INVAL;
  chip_select cs;
  if (!cs.ok()) return ERR_LOCK_FAILED;
  if (!hwm_nand_sim_ready()) return ERR_IO;
  hwm_nand_send_cmd(CMD_ERASE);
  hwm_nand_send_addr(addr, p, p[6]);
  hwm_nand_send_cmd(CMD_ERASE_GO);
  if (!wait) return ERR_OK;
  // An erase takes about 2 ms on the chip: other tasks run meanwhile.
  if (tsk_caller_is_sched_task()) TSK_pvg_suspend(ERASE_MS);
  if (!wait_ready()) return ERR_BUSY;
  return (read_status() & ST_FAILED) ? ERR_IO : ERR_OK;
}

extern "C" int32_t hwm_nand_program(hwm_flash_info* f, uint32_t addr, uint32_t len, const void* data,
                                    const void* spare) {
  const uint8_t* p = f ? f->params : nullptr;
  if (!p || (addr >> p[2]) >= (f->size >> p[2]) || (!data && !spare)) return ERR_INVAL;
  uint32_t step = (data ? page_bytes(p) : 0) + (spare ? spare_bytes(p) : 0);
  if (len % step) return ERR_INVAL;
  if ((addr >> p[3]) + len / step > (f->size >> p[3])) return ERR_INVAL;
  chip_select cs;
  if (!cs.ok()) return SELECT_FAIL_IO;
  if (!hwm_nand_sim_ready()) return ERR_IO;
  const uint8_t* d = static_cast<const uint8_t*>(data);
  const uint8_t* s = static_cast<const uint8_t*>(spare);
  while (len) {
    hwm_nand_send_cmd(d ? CMD_READ0 : CMD_READ_SPARE);
    hwm_nand_send_cmd(CMD_PROGRAM);
    hwm_nand_send_addr(addr, p, p[7]);
    if (d) {
      port_out(d, page_bytes(p));
      d += page_bytes(p);
      len -= page_bytes(p);
    }
    if (s) {
      port_out(s, spare_bytes(p));
      s += spare_bytes(p);
      len -= spare_bytes(p);
    }
    hwm_nand_send_cmd(CMD_PROGRAM_GO);
    if (!wait_ready()) return ERR_BUSY;
    if (read_status() & ST_FAILED) return ERR_IO;
    addr += page_bytes(p);
  }
  return ERR_OK;
}

extern "C" int32_t hwm_nand_read(hwm_flash_info* f, uint32_t addr, uint32_t len, void* data, void* spare) {
  const uint8_t* p = f ? f->params : nullptr;
  if (!p || (!data && !spare)) return ERR_INVAL;
  uint64_t pages = f->size >> p[3];
  uint64_t limit = f->size + pages * spare_bytes(p);
  if (static_cast<uint64_t>(addr) + len > limit) return ERR_INVAL;
  uint32_t step = (data ? page_bytes(p) : 0) + (spare ? spare_bytes(p) : 0);
  if (len % step || (addr & (page_bytes(p) - 1)) || (addr >> p[3]) + len / step > pages) return ERR_INVAL;
  chip_select cs;
  if (!cs.ok()) return SELECT_FAIL_IO;
  if (!hwm_nand_sim_ready()) return ERR_IO;
  uint8_t* d = static_cast<uint8_t*>(data);
  uint8_t* s = static_cast<uint8_t*>(spare);
  if (d && s) {
    hwm_nand_send_cmd(CMD_READ0);
    hwm_nand_send_addr(addr, p, p[7]);
    if (!wait_ready()) return ERR_BUSY;
    for (; len; len -= step, d += page_bytes(p), s += spare_bytes(p)) {
      port_in(d, page_bytes(p));
      port_in(s, spare_bytes(p));
    }
  } else if (d) {
    for (; len; len -= step, d += page_bytes(p), addr += page_bytes(p)) {
      hwm_nand_send_cmd(CMD_READ0);
      hwm_nand_send_addr(addr, p, p[7]);
      if (!wait_ready()) return ERR_BUSY;
      port_in(d, page_bytes(p));
    }
  } else {
    hwm_nand_send_cmd(CMD_READ_SPARE);
    hwm_nand_send_addr(addr, p, p[7]);
    if (!wait_ready()) return ERR_BUSY;
    for (; len; len -= step, s += spare_bytes(p)) port_in(s, spare_bytes(p));
  }
  return ERR_OK;
}

extern "C" int32_t hwm_nand_erase_all(uint32_t) {
  if (!g_detected) return ERR_IO;
  for (uint32_t a = 0; a < g_flash.size; a += 1u << g_flash.erase_shift) hwm_nand_erase(&g_flash, a, 0);
  return ERR_OK;
}

extern "C" int32_t hwm_nand_dev_open(uint16_t devno) {
  if (devno != hwm_devno(NAND_MAJOR, 0)) {
    UTL_rpt_err(SRC, __LINE__, 1, "no such flash device");
    return ERR_NODEV;
  }
  return ERR_OK;
}

// Erasing every block is for a test image only: on the unit it would take the system flash.
extern "C" int32_t hwm_nand_dev_ctrl(uint16_t devno, uint32_t code, void*) {
  if (devno != hwm_devno(NAND_MAJOR, 0)) {
    UTL_rpt_err(SRC, __LINE__, 1, "no such flash device");
    return ERR_NODEV;
  }
  if (code != IOCTL_ERASE_ALL) return ERR_NOT_SUPPORTED;
  if (!hwm_nand_sim_on_test_image()) {
    UTL_rpt_err(SRC, __LINE__, 1, "erase of the system flash refused");
    return ERR_PERM;
  }
  return hwm_nand_erase_all(0);
}

extern "C" int32_t hwm_nand_detect(void) {
  g_detected = false;
  fil_jffs_set_flash(nullptr);
  if (hwm_nand_reset(0) != ERR_OK) return ERR_IO;
  uint32_t code = hwm_nand_read_id(0);
  const uint8_t* p = hwm_nand_chip_params(code);
  if (!p) {
    UTL_rpt_err(SRC, __LINE__, 1, "unknown flash chip");
    return ERR_NODEV;
  }
  g_minor.size = 1u << p[0];
  g_minor.sector_shift = p[3];
  g_flash.size = 1u << p[0];
  g_flash.erase_shift = p[2];
  g_flash.page_shift = p[3];
  g_flash.spare_size = 1u << p[4];
  g_flash.reset = flash_reset;
  g_flash.erase = flash_erase;
  g_flash.read = flash_read;
  g_flash.read_oob = flash_read_oob;
  g_flash.write_oob = flash_write_oob;
  g_flash.params = p;
  g_detected = true;
  fil_jffs_set_flash(&g_flash);
  return ERR_OK;
}

extern "C" void hwm_nand_register(void) {
  // Opening the simulation starts it with both latches cleared.
  hwm_nand_sim_open();
  g_flash = hwm_flash_info{};
  g_minor = hwm_nand_minor{};
  g_detected = false;
  fil_jffs_set_flash(nullptr);
  hwm_dev_register(NAND_MAJOR, NAMES, 1, &NAND_OPS, &g_minor);
}

extern "C" hwm_flash_info* hwm_nand_flash_info(void) { return g_detected ? &g_flash : nullptr; }
extern "C" const hwm_nand_minor* hwm_nand_minor_rec(void) { return &g_minor; }
