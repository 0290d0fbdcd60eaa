// The flash file system's chunk maps: ten chunks in the file record itself (name node,
// attribute node, data chunks 0 to 7), the rest in translation pages of 128 page numbers.
#include "fil_jffs.h"
#include "utl_rpt.h"

static const char SRC[] = "fil_jffs_translation";

uint32_t* fil_jffs_chunk_slot(fil_jffs_rec* r, uint32_t index, bool create) {
  if (!r || index >= JFFS_CHUNKS) return nullptr;
  if (index < JFFS_L1_CHUNKS) return &r->l1[index];
  uint32_t k = index - JFFS_L1_CHUNKS;
  fil_jffs_tpage*& t = r->l2[k / JFFS_TPAGE_CNT];
  if (!t) {
    if (!create) return nullptr;
    t = fil_jffs_alloc_tpage();
    if (!t) return nullptr;
  }
  return &t->page[k % JFFS_TPAGE_CNT];
}

void fil_jffs_chunk_clear(fil_jffs_rec* r, uint32_t first, uint32_t count) {
  if (!r) return;
  if (first + count > JFFS_CHUNKS) {
    UTL_rpt_err(SRC, __LINE__, 1, "chunk range beyond the map");
    count = first < JFFS_CHUNKS ? JFFS_CHUNKS - first : 0;
  }
  for (uint32_t i = first; i < first + count; ++i) {
    if (i < JFFS_L1_CHUNKS) {
      r->l1[i] = JFFS_UNSET;
      continue;
    }
    uint32_t k = i - JFFS_L1_CHUNKS;
    fil_jffs_tpage*& t = r->l2[k / JFFS_TPAGE_CNT];
    if (!t) continue;
    if (k % JFFS_TPAGE_CNT == 0 && first + count >= i + JFFS_TPAGE_CNT) {
      // Clearing covers the whole page: the page goes.
      fil_jffs_free_tpage(t);
      t = nullptr;
      i += JFFS_TPAGE_CNT - 1;
      continue;
    }
    t->page[k % JFFS_TPAGE_CNT] = JFFS_UNSET;
  }
}
