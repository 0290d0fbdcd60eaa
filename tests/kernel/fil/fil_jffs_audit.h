// What makes a flash volume whole, read from its records: every block's state counted in its
// volume's counters, and every block's count of valid pages equal to the pages its files' name,
// attribute and data entries name there (a block-mapped file's block counts whole). A page that
// no file owns, or an owned page counted obsolete, shows as a block whose counts differ. Also
// each file's translation entries, for comparison before and after a run.
#pragma once
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fil_jffs.h"

inline std::vector<fil_jffs_rec*> jffs_records(fil_jffs_vol* v) {
  std::vector<fil_jffs_rec*> out;
  for (uint32_t ino = 1; ino <= 0xFFFF; ++ino)
    if (fil_jffs_rec* r = fil_jffs_find_rec(v, ino)) out.push_back(r);
  return out;
}

// Empty when the volume is whole; otherwise one line per mismatch.
inline std::string jffs_audit(fil_jffs_vol* v) {
  std::ostringstream out;
  std::vector<uint32_t> owned(v->blocks, 0);
  auto own = [&](uint32_t page, uint32_t n, bool block) {
    uint32_t b = block ? page : page >> v->blk_shift;
    if (b < v->blocks)
      owned[b] += n;
    else
      out << "entry " << page << " beyond the volume\n";
  };
  for (fil_jffs_rec* r : jffs_records(v)) {
    for (uint32_t i = 0; i < JFFS_CHUNKS; ++i) {
      uint32_t* slot = fil_jffs_chunk_slot(r, i, false);
      if (!slot || *slot == JFFS_UNSET) continue;
      bool block = i >= 2 && (r->flags & JFFS_R_BLOCKS);
      own(*slot, block ? v->ppb : 1, block);
    }
  }
  std::map<uint8_t, uint32_t> states;
  for (uint32_t b = 0; b < v->blocks; ++b) {
    ++states[v->blk[b].state];
    if (v->blk[b].state == JFFS_B_BAD) continue;
    if (v->blk[b].valid != owned[b])
      out << "block " << b << " counts " << int{v->blk[b].valid} << " valid pages, files own " << owned[b] << "\n";
  }
  if (states[JFFS_B_FREE] != v->n_free) out << "free count " << v->n_free << " of " << states[JFFS_B_FREE] << "\n";
  if (states[JFFS_B_DIRTY] != v->n_dirty) out << "dirty count " << v->n_dirty << " of " << states[JFFS_B_DIRTY] << "\n";
  if (states[JFFS_B_PARTIAL] != v->n_partial)
    out << "partial count " << v->n_partial << " of " << states[JFFS_B_PARTIAL] << "\n";
  if (states[JFFS_B_BAD] != v->n_bad) out << "bad count " << v->n_bad << " of " << states[JFFS_B_BAD] << "\n";
  return out.str();
}

// A file's record as the volume holds it: size, flags and every translation entry.
inline std::vector<uint32_t> jffs_entries(fil_jffs_rec* r) {
  std::vector<uint32_t> out{r->size, r->flags, r->parent};
  for (uint32_t i = 0; i < JFFS_CHUNKS; ++i) {
    uint32_t* slot = fil_jffs_chunk_slot(r, i, false);
    out.push_back(slot ? *slot : JFFS_UNSET);
  }
  return out;
}
