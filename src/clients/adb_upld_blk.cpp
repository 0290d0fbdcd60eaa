// The aviation database's upload block (section 76), read in place from region 6 through the
// directory the header client keeps.
#include "adb_upld_blk.h"

#include "adb_hdr.h"
#include "hwm_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  UPLD_SEC = 76,
  HEAD_SIZE = 52,
};

// Word i (little-endian, 4 bytes each) of the section's head; false when the section or its head
// is missing or cannot be read.
bool head_word(uint32_t i, uint32_t* out) {
  const adb_sec_ent* dir = adb_hdr_get_sec(1);
  const adb_sec_ent* s = adb_hdr_get_sec(UPLD_SEC);
  if (!out || !dir || !s || dir->count < UPLD_SEC || s->count == 0) return false;
  if (uint64_t{s->rec_size} * s->count < HEAD_SIZE) return false;
  uint8_t head[HEAD_SIZE];
  if (hwm_usr_read_rgn(ADB_RGN, s->ofst, sizeof head, head) != 0) return false;
  *out = utl_get_le32(head + 4 * i);
  return true;
}

}  // namespace

extern "C" bool adb_sec76_word1(uint32_t* out) { return head_word(1, out); }

extern "C" bool adb_sec76_word11(uint32_t* out) { return head_word(11, out); }
