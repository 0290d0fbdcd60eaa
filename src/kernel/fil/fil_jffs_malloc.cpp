// The flash file system's fixed pools: 200 file records, 300 translation pages of the chunk
// maps, 4096 words for the per-block records, and the one volume.
#include <cstring>

#include "fil_jffs.h"
#include "utl_rpt.h"

// Hands out the flash file system's objects from fixed static arrays, so its memory use is
// bounded. Records, translation pages and the volume are marked by used flags and can be given
// back and reused. Words are cut from the front of one array and are not returned singly.
// fil_jffs_pools_init must run first, and running it again drops whatever is still held. An empty
// pool gives null.
static const char SRC[] = "fil_jffs_malloc";

static fil_jffs_rec g_recs[JFFS_REC_POOL];
static fil_jffs_tpage g_tpages[JFFS_TPAGE_POOL];
static bool g_tpage_used[JFFS_TPAGE_POOL];
static uint32_t g_words[JFFS_WORD_POOL];
static uint32_t g_words_used;
static fil_jffs_vol g_vol;

void fil_jffs_pools_init(void) {
  memset(static_cast<void*>(g_recs), 0, sizeof g_recs);
  memset(g_tpages, 0, sizeof g_tpages);
  memset(g_tpage_used, 0, sizeof g_tpage_used);
  memset(g_words, 0, sizeof g_words);
  g_words_used = 0;
  memset(static_cast<void*>(&g_vol), 0, sizeof g_vol);
}

fil_jffs_rec* fil_jffs_alloc_rec(void) {
  for (auto& r : g_recs) {
    if (r.used) continue;
    memset(static_cast<void*>(&r), 0, sizeof r);
    r.used = true;
    // Zero would read as a page number, so the map starts out as JFFS_UNSET.
    for (uint32_t& p : r.l1) p = JFFS_UNSET;
    return &r;
  }
  return nullptr;
}

void fil_jffs_free_rec(fil_jffs_rec* r) {
  if (r) memset(static_cast<void*>(r), 0, sizeof *r);
}

fil_jffs_tpage* fil_jffs_alloc_tpage(void) {
  for (uint32_t i = 0; i < JFFS_TPAGE_POOL; ++i) {
    if (g_tpage_used[i]) continue;
    g_tpage_used[i] = true;
    for (uint32_t& p : g_tpages[i].page) p = JFFS_UNSET;
    return &g_tpages[i];
  }
  return nullptr;
}

void fil_jffs_free_tpage(fil_jffs_tpage* t) {
  if (!t) return;
  // A pointer from before the array becomes a huge unsigned index, which the range check drops.
  uint32_t i = static_cast<uint32_t>(t - g_tpages);
  if (i >= JFFS_TPAGE_POOL) return;
  memset(t, 0, sizeof *t);
  g_tpage_used[i] = false;
}

uint32_t* fil_jffs_alloc_words(uint32_t n) {
  // Subtracting avoids overflow in the sum: with 4000 of 4096 words used, 96 still fit and 97
  // fail.
  if (n > JFFS_WORD_POOL - g_words_used) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "flash file system word pool exhausted");
    return nullptr;
  }
  uint32_t* p = g_words + g_words_used;
  g_words_used += n;
  return p;
}

fil_jffs_vol* fil_jffs_alloc_vol(void) {
  if (g_vol.used) return nullptr;
  memset(static_cast<void*>(&g_vol), 0, sizeof g_vol);
  g_vol.used = true;
  return &g_vol;
}

void fil_jffs_free_vol(fil_jffs_vol* v) {
  if (v == &g_vol) g_vol.used = false;
}

uint32_t fil_jffs_recs_used(void) {
  uint32_t n = 0;
  for (const auto& r : g_recs) n += r.used;
  return n;
}

uint32_t fil_jffs_tpages_used(void) {
  uint32_t n = 0;
  for (bool u : g_tpage_used) n += u;
  return n;
}
