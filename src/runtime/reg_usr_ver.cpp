// A registry read that also gives the item's 16-bit version from its record header, kept apart
// from the test application's other stubs so that a task reading items with their versions
// needs nothing else of them.
#include "tst_usr_stubs.h"

#include "utl_bytes.h"

extern "C" int32_t REG_read_w_version(uint32_t tag, void* buf, uint32_t size, uint16_t* version) {
  uint8_t hdr[REG_HDR_SIZE] = {};
  const int32_t r = reg_read(tag, buf, size, hdr);
  if (version) *version = utl_get_le16(hdr + REG_HDR_VERSION);
  return r;
}
