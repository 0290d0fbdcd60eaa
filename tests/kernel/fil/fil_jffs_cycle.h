// One erase and program cycle of a flash block through the page layer: the block erased with
// verification, every page programmed with a pattern of the cycle under a block-mapped file's
// tag, and every page read back verified and compared.
#pragma once
#include <cstring>
#include <vector>

#include "fil_jffs.h"
#include "utl_err.h"

// ERR_OK, or the first error (ERR_INTEGRITY when a page reads back other bytes).
inline int32_t jffs_cycle_block(fil_jffs_vol* v, uint32_t block, uint32_t cycle) {
  int32_t r = fil_jffs_erase_block(v, block, true);
  if (r != ERR_OK) return r;
  const uint32_t first = block << v->blk_shift;
  const uint32_t group = JFFS_SCRATCH / JFFS_PAGE;
  std::vector<uint8_t> data(v->ppb * JFFS_PAGE), back(group * JFFS_PAGE);
  for (uint32_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 131u + cycle * 7u) >> 3);
  for (uint32_t k = 0; k < v->ppb; ++k) {
    fil_jffs_tag t{};
    t.magic = JFFS_MAGIC;
    t.seq = static_cast<uint8_t>(cycle);
    t.type = JFFS_T_BDATA;
    t.ino = 7;
    t.chunk = static_cast<uint16_t>(k + 2);
    t.crc = fil_jffs_crc(&data[k * JFFS_PAGE], JFFS_PAGE);
    t.ecc = fil_jffs_ecc16(JFFS_PAGE, &data[k * JFFS_PAGE]);
    fil_jffs_seal_tag(&t);
    if ((r = fil_jffs_write_page(v, &data[k * JFFS_PAGE], first + k, &t)) != ERR_OK) return r;
  }
  // Every page reads back whole, its inverted bit corrected.
  fil_jffs_tag tags[JFFS_SCRATCH / JFFS_PAGE];
  for (uint32_t k = 0; k < v->ppb; k += group) {
    if ((r = fil_jffs_read_verified(v, tags, back.data(), first + k, group)) != ERR_OK) return r;
    if (memcmp(back.data(), &data[k * JFFS_PAGE], group * JFFS_PAGE) != 0) return ERR_INTEGRITY;
  }
  return ERR_OK;
}
