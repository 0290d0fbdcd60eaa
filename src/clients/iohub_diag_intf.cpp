// The I/O diagnostics terminal: the commands of the diagnostics pages to task 29 and the text
// ring that its producer writes into "/shr_mem/iohub_diag_intf.shr" under semaphore 21.
#include "iohub_diag_intf.h"

#include <cstring>

#include "fil_usr_stubs.h"
#include "iohub_pkt_intf.h"
#include "mem_pvg.h"
#include "tsk_smphr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

// Filled in by mem_usr_share_attach through the descriptor below and cleared by
// iohub_diag_intf_reset_map; the code reads it through mapped().
void* g_diag;
const mem_usr_share_desc diag_desc = {"/shr_mem/iohub_diag_intf.shr", MEM_USR_SHARE_READER, IOHUB_DIAG_INTF_SIZE, 0,
                                      &g_diag};

// Shared by iohub_diag_intf_dump and iohub_diag_intf_save_text, so each replaces what the other
// wrote.
const char DUMP_PATH[] = "/mnt/card0/diag_buf.txt";
// Open for writing, created and truncated; the created file's mode bits.
enum : uint32_t { DUMP_OPEN = 14, DUMP_CREATE_MODE = 0x711 };

const uint8_t* mapped() {
  void* p = __atomic_load_n(&g_diag, __ATOMIC_ACQUIRE);
  uintptr_t v = reinterpret_cast<uintptr_t>(p);
  // Treats null, addresses in the lowest 4096 bytes and those above 0xFFFFEFFF as not mapped, so
  // that a small number or -1 in the pointer is never followed.
  return v < 4096 || v > 0xFFFFFFFFu - 4096 ? nullptr : static_cast<const uint8_t*>(p);
}

uint32_t command(uint16_t code, const void* payload, uint32_t len) {
  if (!iohub_diag_intf_attach()) return 0;
  // The code takes bytes 0 and 1 and the payload starts at byte 4, so len may be at most 12; the
  // caller has to keep to that.
  uint8_t m[16] = {};
  utl_put_le16(m, code);
  if (payload) memcpy(m + 4, payload, len);
  return iop_send_msg_tsk29(m);
}

}  // namespace

extern "C" bool iohub_diag_intf_attach(void) { return mem_usr_share_attach(&diag_desc) && mapped() != nullptr; }

extern "C" void iohub_diag_intf_reset_map(void) { __atomic_store_n(&g_diag, nullptr, __ATOMIC_RELEASE); }

extern "C" uint32_t iohub_diag_intf_send_8012(void) { return command(0x8012, nullptr, 0); }
extern "C" uint32_t iohub_diag_intf_send_800d(void) { return command(0x800D, nullptr, 0); }
extern "C" uint32_t iohub_diag_intf_cmd_800c(void) { return command(0x800C, nullptr, 0); }
extern "C" uint32_t iohub_diag_intf_send_8024(void) { return command(0x8024, nullptr, 0); }

extern "C" uint32_t iohub_diag_intf_set_mask(uint32_t mask) {
  uint8_t p[4];
  utl_put_le32(p, mask);
  return command(0x800E, p, sizeof p);
}

extern "C" uint32_t iohub_diag_intf_set_item(const uint8_t* item) {
  if (!item) return 0;
  return command(0x800F, item, IOHUB_DIAG_ITEM_SIZE);
}

extern "C" uint8_t iohub_diag_intf_get_sts(void) {
  if (!iohub_diag_intf_attach()) return 0;
  // This one byte is read without the semaphore; 0 also stands for a region that is not attached.
  return mapped()[0];
}

// The buffer must hold IOHUB_DIAG_RING_SIZE bytes. It becomes an empty string when the region is
// not attached or a position is out of range, but stays untouched when the semaphore is not
// obtained or nothing is unread, so callers clear it first. The read position is not advanced, so
// a second call can return the same text.
extern "C" void iohub_diag_intf_get_text(char* out) {
  if (!out) return;
  if (!iohub_diag_intf_attach()) {
    out[0] = 0;
    return;
  }
  if (tsk_usr_reserve_smphr(TSK_IOHUB_DIAG_SMPHR, IOHUB_DIAG_SMPHR_MS) != 0) return;
  // The positions and the unread text r .. w - 1 (across the end of the ring when w lies below
  // r) are copied while the producer is held off.
  const uint8_t* d = mapped();
  const uint8_t* ring = d + IOHUB_DIAG_RING_OFST;
  uint32_t r = utl_get_le32(d + IOHUB_DIAG_RD_OFST);
  uint32_t w = utl_get_le32(d + IOHUB_DIAG_WR_OFST);
  // Both positions are tested before any length is computed from them, since a position past the
  // ring would make the copies run outside it.
  bool bad = r >= IOHUB_DIAG_RING_SIZE || w >= IOHUB_DIAG_RING_SIZE;
  uint32_t n = 0;
  if (!bad && r < w) {
    n = w - r;
    memcpy(out, ring + r, n);
  } else if (!bad && r > w) {
    // In a ring of 8000 bytes, r = 7990 and w = 5 give a tail of 10 bytes, then 5 from the start,
    // so n = 15.
    uint32_t tail = IOHUB_DIAG_RING_SIZE - r;
    memcpy(out, ring + r, tail);
    memcpy(out + tail, ring, w);
    n = tail + w;
  }
  tsk_usr_release_smphr(TSK_IOHUB_DIAG_SMPHR);
  if (bad) {
    out[0] = 0;
    return;
  }
  if (r == w) return;
  out[n] = 0;   // n is at most 7999
}

extern "C" void iohub_diag_intf_dump(void) {
  // Static storage keeps this large buffer off the task's stack, but two tasks must not run the
  // function at once.
  static char text[IOHUB_DIAG_RING_SIZE];
  memset(text, 0, sizeof text);
  iohub_diag_intf_get_text(text);
  int32_t h = fil_usr_open(DUMP_PATH, DUMP_OPEN, DUMP_CREATE_MODE);
  if (h < 0) return;
  // Writes only up to the first zero byte, so with no unread text the file holds just the two line
  // breaks.
  fil_usr_write(h, text, static_cast<uint32_t>(strnlen(text, sizeof text)));
  fil_usr_write(h, "\n\n", 2);
  fil_usr_close(h);
}

extern "C" uint8_t iohub_diag_intf_is_logging(void) { return iohub_diag_intf_get_sts(); }

// Writes the same file as iohub_diag_intf_dump but tells the caller whether it could be opened:
// the negative result of the open call, else 0.
extern "C" int32_t iohub_diag_intf_save_text(void) {
  static char text[IOHUB_DIAG_RING_SIZE];
  memset(text, 0, sizeof text);
  iohub_diag_intf_get_text(text);
  const int32_t h = fil_usr_open(DUMP_PATH, DUMP_OPEN, DUMP_CREATE_MODE);
  if (h < 0) return h;
  fil_usr_write(h, text, static_cast<uint32_t>(strnlen(text, sizeof text)));
  fil_usr_write(h, "\n\n", 2);
  fil_usr_close(h);
  return 0;
}

extern "C" uint32_t iohub_diag_intf_tgl_log(void) { return iohub_diag_intf_send_8024(); }
