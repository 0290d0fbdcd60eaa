// The FAT file system of the data cards: mounting (the boot sector checked before any of its
// values is used), FAT entry access with every FAT copy kept equal, cluster chains with a
// contiguous run and a one-entry cache, allocation and freeing of clusters (written to the card
// in an order that a power cut leaves at worst with lost clusters), the inodes of files and
// directories, and the volume controls.
#include "fil_fat.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "mem_krnl.h"
#include "utl.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

static const char SRC[] = "fil_fat";

namespace {

enum : uint32_t {
  FAT12_MAX_CLUSTERS = 4085,
  FSINFO_SIG1 = 0x41615252,
  FSINFO_SIG2 = 0x61417272,
  FSINFO_FREE = 488,
  SCAN_YIELD = 1024,
  ROOT_INO = 1,
};

fat_vol g_vol[FIL_SB_CNT];
fat_ino g_ino[FIL_INODE_CNT];
char g_msg[512];

uint32_t eoc_mark(const fat_vol* v) { return v->fat_bits == 32 ? 0x0FFFFFF8u : v->fat_bits == 16 ? 0xFFF8u : 0xFF8u; }
bool valid_cluster(const fat_vol* v, uint32_t c) { return c >= 2 && c - 2 < v->clusters; }
uint32_t clus_bytes(const fat_vol* v) { return 1u << v->clus_bits; }

// The allocation of a file of the given size: whole sectors, as the block check counts them.
uint64_t alloc_for(const fat_vol* v, uint64_t size) { return (size + v->sect_size - 1) & ~uint64_t{v->sect_size - 1}; }

bool pow2(uint32_t x) { return x && !(x & (x - 1)); }
uint32_t log2_of(uint32_t x) {
  uint32_t b = 0;
  while ((1u << b) < x) ++b;
  return b;
}

struct fat_hold {
  mem_hold h{FAT_SEM, false};
  bool ok;
  fat_hold() { ok = mem_hold_take(&h, -1); }
  ~fat_hold() { mem_hold_give(&h); }
  void yield() {
    mem_hold_give(&h);
    ok = mem_hold_take(&h, -1);
  }
};

// FSInfo's free count rewritten (only when both signatures are there).
void write_fsinfo(fat_vol* v) {
  if (v->fat_bits != 32 || v->free_cnt < 0) return;
  hwm_buf_head* bh = hwm_bread(v->dev, v->fsinfo, v->sect_size);
  if (!bh) return;
  if (utl_get_le32(bh->data) == FSINFO_SIG1 && utl_get_le32(bh->data + 484) == FSINFO_SIG2) {
    utl_put_le32(bh->data + FSINFO_FREE, static_cast<uint32_t>(v->free_cnt));
    hwm_buf_mark_dirty(bh);
  }
  hwm_brelse(bh);
}

// Every dirty buffer of the card written to it now. The order of the card's writes is what
// keeps a power cut harmless: a cluster is marked used on the card, in every FAT, before an
// entry or a chain reaches it, and no longer reached by any entry or chain on the card before
// it is marked free. A cut then loses at worst clusters that nothing reaches.
int32_t write_card_now(const fat_vol* v) { return hwm_buf_sync_dev(v->sb->dev); }

// The FAT sectors (first and last) that hold entry n.
void fat_sectors_of(const fat_vol* v, uint32_t n, uint32_t* lo, uint32_t* hi) {
  uint32_t off = v->fat_bits == 32 ? n * 4 : v->fat_bits == 16 ? n * 2 : n + n / 2;
  uint32_t last = off + (v->fat_bits == 32 ? 3 : 1);
  *lo = off >> v->sect_bits;
  *hi = last >> v->sect_bits;
}
bool same_fat_sector(const fat_vol* v, uint32_t a, uint32_t b) {
  uint32_t alo, ahi, blo, bhi;
  fat_sectors_of(v, a, &alo, &ahi);
  fat_sectors_of(v, b, &blo, &bhi);
  return alo == ahi && blo == bhi && alo == blo;
}

}  // namespace

fat_vol* fat_vol_of(const fil_super_blk* sb) { return sb ? static_cast<fat_vol*>(sb->priv) : nullptr; }
fat_ino* fat_i(const fil_inode_obj* i) {
  uint32_t k = fil_inode_index(i);
  return k < FIL_INODE_CNT ? &g_ino[k] : nullptr;
}
bool fat_is_root(const fil_inode_obj* i) { return fat_i(i)->root; }

void fat_set_attr(fil_inode_obj* i, uint32_t attr) {
  fat_i(i)->attr = static_cast<uint8_t>(attr);
  i->priv[0] = attr & 0xFF;   // the attribute byte that the file status reports
}

void fat_msg(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(g_msg, sizeof g_msg, fmt, ap);
  va_end(ap);
}
const char* fat_last_msg(void) { return g_msg; }

uint32_t fat_date_to_time(uint16_t date, uint16_t time) {
  uint32_t t = 0;
  return utl_fat_to_secs(date, time, &t) == 0 ? t : fil_now();
}

void fat_time_to_date(uint32_t t, uint16_t* date, uint16_t* time) { utl_secs_to_fat(t, date, time); }

uint32_t fat_entry_start(const fat_vol* v, const uint8_t* de) {
  uint32_t lo = utl_get_le16(de + 26);
  return v->fat_bits == 32 ? (utl_get_le16(de + 20) << 16) | lo : lo;
}

// ---- FAT entries ----

int32_t fat_access(fat_vol* v, uint32_t n, int64_t value) {
  if (n < 2 || n - 2 >= v->clusters) return ERR_INVAL;
  uint32_t off = v->fat_bits == 32 ? n * 4 : v->fat_bits == 16 ? n * 2 : n + n / 2;
  uint32_t sect = v->fat_start + (off >> v->sect_bits);
  uint32_t at = off & (v->sect_size - 1);
  hwm_buf_head* bh = hwm_bread(v->dev, sect, v->sect_size);
  if (!bh) return ERR_IO;
  hwm_buf_head* bh2 = nullptr;
  bool straddle = v->fat_bits == 12 && at == v->sect_size - 1;
  if (straddle && !(bh2 = hwm_bread(v->dev, sect + 1, v->sect_size))) {
    hwm_brelse(bh);
    return ERR_IO;
  }
  uint8_t* p0 = bh->data + at;
  uint8_t* p1 = straddle ? bh2->data : p0 + 1;
  uint32_t old;
  if (v->fat_bits == 32) {
    old = utl_get_le32(p0) & 0x0FFFFFFF;
    if (old >= 0x0FFFFFF7) old = FAT_EOC;
  } else if (v->fat_bits == 16) {
    old = utl_get_le16(p0);
    if (old >= 0xFFF7) old = FAT_EOC;
  } else {
    uint32_t w = p0[0] | (uint32_t{p1[0]} << 8);
    old = (n & 1) ? w >> 4 : w & 0xFFF;
    if (old >= 0xFF7) old = FAT_EOC;
  }
  if (value >= 0) {
    uint32_t nv = static_cast<uint32_t>(value);
    if (v->fat_bits == 32) {
      utl_put_le32(p0, nv);
    } else if (v->fat_bits == 16) {
      utl_put_le16(p0, nv);
    } else if (n & 1) {
      p0[0] = static_cast<uint8_t>((p0[0] & 0x0F) | ((nv & 0x0F) << 4));
      p1[0] = static_cast<uint8_t>(nv >> 4);
    } else {
      p0[0] = static_cast<uint8_t>(nv);
      p1[0] = static_cast<uint8_t>((p1[0] & 0xF0) | ((nv >> 8) & 0x0F));
    }
    hwm_buf_mark_dirty(bh);
    if (bh2) hwm_buf_mark_dirty(bh2);
    // Every further FAT gets the changed sector(s) whole.
    for (uint32_t f = 1; f < v->fats; ++f) {
      hwm_buf_head* src[2] = {bh, bh2};
      bool stop = false;
      for (uint32_t k = 0; k < 2 && src[k] && !stop; ++k) {
        hwm_buf_head* c = hwm_bread(v->dev, sect + k + f * v->fat_len, v->sect_size);
        if (!c) {
          stop = true;
          break;
        }
        memcpy(c->data, src[k]->data, v->sect_size);
        hwm_buf_mark_dirty(c);
        hwm_brelse(c);
      }
      if (stop) break;
    }
  }
  hwm_brelse(bh);
  if (bh2) hwm_brelse(bh2);
  return static_cast<int32_t>(old);
}

// ---- chains ----

uint32_t fat_cluster_of(fil_inode_obj* i, uint32_t k) {
  fat_vol* v = fat_vol_of(i->sb);
  fat_ino* fi = fat_i(i);
  if (!fi->start || k == 0) return fi->start;
  if (k <= fi->run) return fi->start + k;
  uint32_t idx, c;
  bool from_run;
  if (fi->cache_idx >= 0 && static_cast<uint32_t>(fi->cache_idx) <= k) {
    if (static_cast<uint32_t>(fi->cache_idx) == k) return fi->cache_clus;
    idx = static_cast<uint32_t>(fi->cache_idx);
    c = fi->cache_clus;
    from_run = false;
  } else {
    idx = fi->run;
    c = fi->start + fi->run;
    from_run = true;
  }
  for (uint32_t steps = 0; idx < k; ++steps) {
    if (steps > v->clusters) return 0;   // a chain that loops
    int32_t nxt = fat_access(v, c, -1);
    if (nxt <= 0) return 0;
    if (static_cast<uint32_t>(nxt) == FAT_EOC) return FAT_EOC;
    if (from_run && idx == fi->run && static_cast<uint32_t>(nxt) == c + 1) ++fi->run;
    c = static_cast<uint32_t>(nxt);
    ++idx;
  }
  fi->cache_idx = static_cast<int32_t>(k);
  fi->cache_clus = c;
  return c;
}

static bool root_area(const fil_inode_obj* i, const fat_vol* v) {
  return v->fat_bits != 32 && fil_is_dir(i) && fat_i(i)->start == 0;
}

uint32_t fat_bmap(fil_inode_obj* i, uint32_t s) {
  fat_vol* v = fat_vol_of(i->sb);
  fat_ino* fi = fat_i(i);
  if (root_area(i, v)) return s < v->root_entries / v->dir_per_sect ? v->root_start + s : 0;
  if (s >= (fi->alloc + v->sect_size - 1) / v->sect_size) return 0;
  uint32_t per_bits = v->clus_bits - v->sect_bits;
  uint32_t c = fat_cluster_of(i, s >> per_bits);
  if (!valid_cluster(v, c)) return 0;
  return v->data_start + (c - 2) * v->sec_per_clus + (s & (v->sec_per_clus - 1));
}

int32_t fat_get_block(fil_inode_obj* i, uint32_t block, hwm_buf_head* bh, uint32_t create) {
  fat_vol* v = fat_vol_of(i->sb);
  fat_ino* fi = fat_i(i);
  uint32_t phys = fat_bmap(i, block);
  if (phys) {
    bh->state |= HWM_BH_MAPPED;
    bh->dev = i->sb->dev;
    bh->block = phys;
    return ERR_OK;
  }
  if (!create) return ERR_IO;
  if (block != fi->alloc >> v->sect_bits) return ERR_INVAL;
  if ((block & (v->sec_per_clus - 1)) == 0) {
    int32_t c = fat_add_cluster(i);
    if (c < 0) return c;
  }
  fi->alloc += v->sect_size;
  phys = fat_bmap(i, block);
  if (!phys) return ERR_IO;
  hwm_bforget(v->dev, phys, v->sect_size);
  bh->state |= HWM_BH_MAPPED | HWM_BH_NEW;
  bh->dev = i->sb->dev;
  bh->block = phys;
  return ERR_OK;
}

// The cluster the walk to a file's last one starts from, and its index: the farther of the
// contiguous run's end and the lookup cache that lies before index last, else the chain's start.
// A file growing cluster by cluster finds its last one there, so its n-th cluster costs one step
// of the chain, not n.
static uint32_t walk_start(const fat_ino* fi, uint32_t last, uint32_t* idx) {
  uint32_t at = fi->run < last ? fi->run : last;
  uint32_t c = fi->start + at;
  if (fi->cache_idx >= 0 && static_cast<uint32_t>(fi->cache_idx) > at && static_cast<uint32_t>(fi->cache_idx) <= last) {
    at = static_cast<uint32_t>(fi->cache_idx);
    c = fi->cache_clus;
  }
  *idx = at;
  return c;
}

// The last cluster of a file whose allocation covers nclus clusters; 0 after a diagnostic.
static uint32_t last_cluster(fil_inode_obj* i, uint32_t nclus) {
  fat_vol* v = fat_vol_of(i->sb);
  fat_ino* fi = fat_i(i);
  if (nclus - 1 <= fi->run) return fi->start + nclus - 1;
  uint32_t from = 0;
  uint32_t c = walk_start(fi, nclus - 1, &from);
  for (uint32_t idx = from + 1;; ++idx) {
    int32_t nxt = fat_access(v, c, -1);
    if (nxt < 0 || (static_cast<uint32_t>(nxt) != FAT_EOC && !valid_cluster(v, static_cast<uint32_t>(nxt)))) {
      fat_msg("File without EOF");
      return 0;
    }
    if (static_cast<uint32_t>(nxt) == FAT_EOC) {
      if (idx == nclus) return c;
      fat_msg("inode %lu: bad cluster counts", static_cast<unsigned long>(i->ino));
      return 0;
    }
    if (idx >= nclus) {
      fat_msg("inode %lu: bad cluster counts", static_cast<unsigned long>(i->ino));
      return 0;
    }
    c = static_cast<uint32_t>(nxt);
  }
}

// A free cluster found and marked as the end of a chain of its own: the cluster, or an error.
static int32_t alloc_cluster(fat_vol* v) {
  fat_hold h;
  if (!h.ok) return ERR_LOCK_FAILED;
  if (v->free_cnt == 0) return ERR_NOSPC;
  uint32_t start = v->next_free, found = 0, k = 0;
  for (k = 0; k < v->clusters; ++k) {
    if (k && k % SCAN_YIELD == 0) {
      h.yield();
      if (!h.ok) return ERR_LOCK_FAILED;
      if (v->free_cnt == 0) return ERR_NOSPC;
      if (v->next_free != start) {
        start = v->next_free;
        k = 0;
      }
    }
    uint32_t c = (start + k) % v->clusters + 2;
    int32_t e = fat_access(v, c, -1);
    if (e < 0) return ERR_IO;
    if (e == 0) {
      found = c;
      break;
    }
  }
  if (!found) {
    v->free_cnt = 0;
    return ERR_NOSPC;
  }
  fat_access(v, found, eoc_mark(v));
  v->next_free = (start + k + 1) % v->clusters;
  if (v->free_cnt > 0) --v->free_cnt;
  write_fsinfo(v);
  return static_cast<int32_t>(found);
}

// The sectors that hold FAT entry n, in every FAT, written to the card now.
static int32_t write_fat_entry_now(fat_vol* v, uint32_t n) {
  uint32_t lo, hi;
  fat_sectors_of(v, n, &lo, &hi);
  for (uint32_t f = 0; f < v->fats; ++f) {
    for (uint32_t s = lo; s <= hi; ++s) {
      hwm_buf_head* bh = hwm_bread(v->dev, v->fat_start + f * v->fat_len + s, v->sect_size);
      if (!bh) return ERR_IO;
      int32_t r = fat_write_buffer(bh);
      hwm_brelse(bh);
      if (r != ERR_OK) return ERR_IO;
    }
  }
  return ERR_OK;
}

// The cluster freed again after its file could not take it.
static void unalloc_cluster(fat_vol* v, uint32_t c) {
  fat_hold h;
  fat_access(v, c, 0);
  if (v->free_cnt >= 0) ++v->free_cnt;
}

// The allocated cluster put behind the file's last one (or made its start).
static int32_t link_cluster(fil_inode_obj* i, uint32_t found) {
  fat_vol* v = fat_vol_of(i->sb);
  fat_ino* fi = fat_i(i);
  uint32_t nclus = static_cast<uint32_t>((fi->alloc + clus_bytes(v) - 1) >> v->clus_bits);
  if (fi->start == 0 || nclus == 0) {
    fi->start = fi->stored_start = found;
    fi->run = 0;
    fi->cache_idx = -1;
    fil_mark_inode_dirty(i);
  } else {
    uint32_t last = last_cluster(i, nclus);
    if (!last) {
      unalloc_cluster(v, found);
      return ERR_INVAL;
    }
    // The new cluster's end mark is on the card before the chain on the card leads to it.
    if (!same_fat_sector(v, last, found) && write_fat_entry_now(v, found) != ERR_OK) {
      unalloc_cluster(v, found);
      return ERR_IO;
    }
    fat_access(v, last, found);
    if (found == fi->start + nclus && fi->run == nclus - 1) ++fi->run;
    fi->cache_idx = static_cast<int32_t>(nclus);
    fi->cache_clus = found;
  }
  i->blocks += clus_bytes(v) >> 9;
  return static_cast<int32_t>(found);
}

int32_t fat_add_cluster(fil_inode_obj* i) {
  int32_t c = alloc_cluster(fat_vol_of(i->sb));
  return c < 0 ? c : link_cluster(i, static_cast<uint32_t>(c));
}

hwm_buf_head* fat_zeroed_cluster(fat_vol* v, uint32_t* cluster, int32_t* err) {
  *err = ERR_OK;
  int32_t c = alloc_cluster(v);
  if (c < 0) {
    *err = c;
    return nullptr;
  }
  uint32_t sect = v->data_start + (static_cast<uint32_t>(c) - 2) * v->sec_per_clus;
  hwm_buf_head* first = nullptr;
  for (uint32_t k = 0; k < v->sec_per_clus; ++k) {
    hwm_buf_head* bh = hwm_bgetblk(v->dev, sect + k, v->sect_size);
    if (!bh) {
      *err = ERR_IO;
      break;
    }
    memset(bh->data, 0, v->sect_size);
    bh->state |= HWM_BH_UPTODATE;
    hwm_buf_mark_dirty(bh);
    if (k == 0)
      first = bh;
    else
      hwm_brelse(bh);
  }
  if (*err != ERR_OK) {
    hwm_brelse(first);
    fat_free_cluster(v, static_cast<uint32_t>(c));
    return nullptr;
  }
  *cluster = static_cast<uint32_t>(c);
  return first;
}

void fat_free_cluster(fat_vol* v, uint32_t c) { unalloc_cluster(v, c); }
int32_t fat_write_card(fat_vol* v) { return write_card_now(v); }

int32_t fat_write_buffer(hwm_buf_head* bh) {
  if (!bh) return ERR_INVAL;
  mem_hold h{HWM_SEM_BUFFERS, false};
  mem_hold_take(&h, -1);
  int32_t r = (bh->state & HWM_BH_DIRTY) ? hwm_buf_write_batch(&bh, 1) : ERR_OK;
  mem_hold_give(&h);
  return r;
}

hwm_buf_head* fat_extend_dir(fil_inode_obj* dir, int32_t* err) {
  fat_vol* v = fat_vol_of(dir->sb);
  fat_ino* fi = fat_i(dir);
  *err = ERR_OK;
  if (v->fat_bits != 32 && fi->root) {
    *err = ERR_NOSPC;
    return nullptr;
  }
  if (dir->size & (v->sect_size - 1)) {
    fat_msg("Odd directory size");
    dir->size = (dir->size + v->sect_size - 1) & ~uint64_t{v->sect_size - 1};
  }
  fi->alloc = dir->size;
  uint32_t c = 0;
  hwm_buf_head* first = fat_zeroed_cluster(v, &c, err);
  if (!first) return nullptr;
  // The zeroed cluster is on the card before the directory's chain leads to it: a cut never
  // leaves old bytes to be read as entries.
  *err = write_card_now(v);
  if (*err == ERR_OK) {
    int32_t l = link_cluster(dir, c);
    if (l < 0) *err = l;
  } else {
    unalloc_cluster(v, c);
  }
  if (*err != ERR_OK) {
    hwm_brelse(first);
    return nullptr;
  }
  dir->size += clus_bytes(v);
  fi->alloc = dir->size;
  return first;
}

int32_t fat_free_from(fil_inode_obj* i, uint32_t keep) {
  fat_vol* v = fat_vol_of(i->sb);
  fat_ino* fi = fat_i(i);
  if (fi->run >= keep) fi->run = keep ? keep - 1 : 0;
  if (fi->cache_idx >= 0 && static_cast<uint32_t>(fi->cache_idx) >= keep) fi->cache_idx = -1;
  if (fi->start == 0) return ERR_OK;
  uint32_t last = 0;
  if (keep) {
    last = fat_cluster_of(i, keep - 1);
    if (last == FAT_EOC || last == 0) return last == 0 ? ERR_IO : ERR_OK;   // nothing beyond the chain's end
  }
  // Nothing beyond the last kept cluster: nothing to free.
  if (keep) {
    int32_t nxt = fat_access(v, last, -1);
    if (nxt < 0) return ERR_IO;
    if (static_cast<uint32_t>(nxt) == FAT_EOC) return ERR_OK;
  }
  // First the entry with its new size and start (or its removal) reaches the card, then the
  // chain's new end, and only then is any cluster behind it marked free: a cut between them
  // leaves clusters that nothing reaches, never an entry or chain that leads to a free one.
  uint32_t c = fi->start;
  if (!keep) {
    fi->start = fi->stored_start = 0;
    fi->run = 0;
    fi->cache_idx = -1;
    fil_mark_inode_dirty(i);
  }
  int32_t w = fat_write_inode(i, 0);
  if (w == ERR_OK) w = write_card_now(v);
  if (w != ERR_OK) return w;   // the clusters stay used: lost at worst
  if (keep) {
    int32_t nxt;
    {
      fat_hold h;
      if (!h.ok) return ERR_LOCK_FAILED;
      nxt = fat_access(v, last, eoc_mark(v));
    }
    if (nxt < 0) return ERR_IO;
    if (static_cast<uint32_t>(nxt) == FAT_EOC) return ERR_OK;
    c = static_cast<uint32_t>(nxt);
    if (write_card_now(v) != ERR_OK) return ERR_IO;
  }
  fat_hold h;
  if (!h.ok) return ERR_LOCK_FAILED;
  for (uint32_t steps = 0; steps <= v->clusters; ++steps) {
    int32_t nxt = fat_access(v, c, 0);
    if (nxt <= 0) {
      fat_msg("fat_free: deleting beyond EOF or no EOF");
      break;
    }
    if (v->free_cnt >= 0) ++v->free_cnt;
    uint32_t b = clus_bytes(v) >> 9;
    i->blocks = i->blocks > b ? i->blocks - b : 0;
    if (static_cast<uint32_t>(nxt) == FAT_EOC) break;
    c = static_cast<uint32_t>(nxt);
  }
  write_fsinfo(v);
  return ERR_OK;
}

int32_t fat_truncate(fil_inode_obj* i) {
  fat_vol* v = fat_vol_of(i->sb);
  fat_ino* fi = fat_i(i);
  fi->alloc = alloc_for(v, i->size);
  uint32_t keep = static_cast<uint32_t>((i->size + clus_bytes(v) - 1) >> v->clus_bits);
  int32_t r = fat_free_from(i, keep);
  fat_set_attr(i, fi->attr | FAT_ATTR_ARCH);
  i->mtime = i->ctime = fil_now();
  fil_mark_inode_dirty(i);
  return r;
}

int32_t fat_count_free(fat_vol* v) {
  fat_hold h;
  if (!h.ok) return ERR_LOCK_FAILED;
  if (v->free_cnt >= 0) return v->free_cnt;
  for (uint32_t restarts = 0; restarts < 4; ++restarts) {
    uint32_t start = v->next_free, cnt = 0;
    bool moved = false;
    for (uint32_t k = 0; k < v->clusters; ++k) {
      if (k && k % SCAN_YIELD == 0) {
        h.yield();
        if (!h.ok) return ERR_LOCK_FAILED;
        if (v->next_free != start) {
          moved = true;
          break;
        }
      }
      int32_t e = fat_access(v, (start + k) % v->clusters + 2, -1);
      if (e < 0) return ERR_IO;
      if (e == 0) ++cnt;
    }
    if (!moved) {
      v->free_cnt = static_cast<int32_t>(cnt);
      return v->free_cnt;
    }
  }
  return ERR_AGAIN;
}

// ---- inodes ----

static int32_t fat_prepare(fil_file* f, mem_page* pg, uint32_t from, uint32_t to) {
  fil_inode_obj* i = pg->owner->host;
  fat_ino* fi = fat_i(i);
  // A write that starts beyond the end of the data zeros from that end on, also in the rest of
  // the last sector, which may hold what a truncation cut off.
  uint64_t pos = uint64_t{pg->index} * MEM_PAGE + from;
  const uint64_t alloc_before = fi->alloc;
  const uint32_t blocks_before = i->blocks;
  if (pos > i->size && fi->alloc == alloc_for(fat_vol_of(i->sb), i->size)) fi->alloc = i->size;
  int32_t r = hwm_buffers_expand(f, pg, from, to, fat_get_block, &fi->alloc);
  // A write that ends here takes none of the sectors it mapped behind the size; the write drops
  // their buffers. Within the last cluster they are simply no longer allocated, so that a later
  // write zeros them again (the clusters a failed write added are freed by the write itself).
  if (r != ERR_OK && i->blocks == blocks_before) fi->alloc = alloc_before;
  return r;
}
static int32_t fat_readpage(fil_file* f, mem_page* pg) { return hwm_buffers_read_page(f, pg, fat_get_block); }
static const mem_page_ops FAT_PAGE_OPS = {fat_readpage, nullptr, nullptr, fat_prepare, hwm_buffers_commit_size, nullptr};

static int32_t fat_setattr(fil_dentry* d, const fil_iattr* a);
static const fil_inode_ops FAT_FILE_IOPS = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, fat_truncate, nullptr,
                                            nullptr, fat_setattr, nullptr, nullptr, nullptr, nullptr, nullptr};
static const fil_file_ops FAT_FILE_FOPS = {fil_generic_llseek, fil_generic_read, fil_generic_write, nullptr, fat_ioctl,
                                           mem_file_mmap,      nullptr,          nullptr,           nullptr};

// Size of a directory from its chain, at most 2 MB.
static uint64_t chain_size(fil_inode_obj* i) {
  fat_vol* v = fat_vol_of(i->sb);
  fat_ino* fi = fat_i(i);
  if (!valid_cluster(v, fi->start)) return 0;
  uint64_t size = clus_bytes(v);
  uint32_t c = fi->start;
  for (uint32_t steps = 0; steps <= v->clusters; ++steps) {
    int32_t nxt = fat_access(v, c, -1);
    if (nxt < 0 || static_cast<uint32_t>(nxt) == FAT_EOC || !valid_cluster(v, static_cast<uint32_t>(nxt))) break;
    if (size + clus_bytes(v) > FAT_DIR_MAX) {
      fat_msg("Directory %ld: exceeded the maximum size of directory", static_cast<long>(i->ino));
      return FAT_DIR_MAX;
    }
    size += clus_bytes(v);
    c = static_cast<uint32_t>(nxt);
  }
  return size;
}

static void init_rec(fil_inode_obj* i) {
  fat_ino* fi = fat_i(i);
  memset(fi, 0, sizeof *fi);
  fi->cache_idx = -1;
}

static void set_dir_ops(fil_inode_obj* i) {
  i->i_op = &fat_dir_iops;
  i->f_op = &fat_dir_fops;
}

fil_inode_obj* fat_fill_inode(fat_vol* v, const uint8_t* de, uint32_t pos) {
  // An inode already in use for the same entry is shared, so that the file has one size and
  // one set of pages.
  for (mem_list* n = v->sb->inodes.next; pos && n != &v->sb->inodes; n = n->next) {
    fil_inode_obj* o = FIL_ENTRY(n, fil_inode_obj, list);
    if (o->count > 0 && !(o->state & FIL_I_FREEING) && fat_i(o)->pos == pos) {
      ++o->count;
      return o;
    }
  }
  for (mem_list* n = v->sb->dirty.next; pos && n != &v->sb->dirty; n = n->next) {
    fil_inode_obj* o = FIL_ENTRY(n, fil_inode_obj, list);
    if (o->count > 0 && !(o->state & FIL_I_FREEING) && fat_i(o)->pos == pos) {
      ++o->count;
      return o;
    }
  }
  fil_inode_obj* i = fil_new_inode(v->sb);
  if (!i) return nullptr;
  init_rec(i);
  fat_ino* fi = fat_i(i);
  fi->pos = pos;
  fi->stored_start = fat_entry_start(v, de);
  fi->start = fi->stored_start;
  mem_mapping_init(&i->data, i, &FAT_PAGE_OPS, 0);
  i->blksize = v->sect_size;
  if ((de[11] & FAT_ATTR_DIR) && de[0]) {
    i->mode = FIL_S_IFDIR | 0x777;
    set_dir_ops(i);
    if (v->fat_bits == 32 && fi->start == 0 && !memcmp(de, "..         ", 11)) fi->start = v->root_cluster;   // ".." of a top directory
    i->size = chain_size(i);
    fi->alloc = i->size;
    i->nlink = fat_subdirs(i);
  } else {
    i->mode = FIL_S_IFREG | 0x777;
    i->i_op = &FAT_FILE_IOPS;
    i->f_op = &FAT_FILE_FOPS;
    i->size = utl_get_le32(de + 28);
    fi->alloc = alloc_for(v, i->size);
  }
  fat_set_attr(i, de[11] & FAT_ATTR_KEEP);
  i->blocks = static_cast<uint32_t>(((i->size + clus_bytes(v) - 1) >> v->clus_bits) * (clus_bytes(v) >> 9));
  i->mtime = i->atime = fat_date_to_time(utl_get_le16(de + 24), utl_get_le16(de + 22));
  i->ctime = fat_date_to_time(utl_get_le16(de + 16), utl_get_le16(de + 14));
  fi->ctime_cs = de[13];
  return i;
}

static void fat_fill_root(fil_inode_obj* i, fat_vol* v) {
  init_rec(i);
  fat_ino* fi = fat_i(i);
  fi->root = true;
  i->mode = FIL_S_IFDIR;
  set_dir_ops(i);
  mem_mapping_init(&i->data, i, &FAT_PAGE_OPS, 0);
  i->blksize = v->sect_size;
  if (v->fat_bits == 32) {
    fi->start = fi->stored_start = v->root_cluster;
    i->size = chain_size(i);
  } else {
    i->size = uint64_t{v->root_entries} * FAT_ENTRY;
  }
  fi->alloc = i->size;
  i->nlink = fat_subdirs(i) + 2;
  i->atime = i->mtime = i->ctime = fil_now();
}

int32_t fat_write_inode(fil_inode_obj* i, uint32_t) {
  fat_vol* v = fat_vol_of(i->sb);
  fat_ino* fi = fat_i(i);
  if (!v || fi->root || !fi->pos) return ERR_OK;
  hwm_buf_head* bh = hwm_bread(v->dev, fi->pos >> v->dir_per_sect_bits, v->sect_size);
  if (!bh) {
    fat_msg("msdos_write_inode: unable to read i-node block");
    return ERR_IO;
  }
  uint8_t* de = bh->data + (fi->pos & (v->dir_per_sect - 1)) * FAT_ENTRY;
  bool dir = fil_is_dir(i);
  uint32_t size = dir ? 0 : static_cast<uint32_t>(i->size), start = fi->stored_start;
  // A new start or size points at clusters and data: those reach the card first.
  if ((size != utl_get_le32(de + 28) || start != fat_entry_start(v, de)) && write_card_now(v) != ERR_OK) {
    hwm_brelse(bh);
    return ERR_IO;
  }
  de[11] = static_cast<uint8_t>((dir ? FAT_ATTR_DIR : 0) | fi->attr);
  utl_put_le32(de + 28, size);
  utl_put_le16(de + 26, start & 0xFFFF);
  if (v->fat_bits == 32) utl_put_le16(de + 20, start >> 16);
  uint16_t d, t;
  fat_time_to_date(i->mtime, &d, &t);
  utl_put_le16(de + 22, t);
  utl_put_le16(de + 24, d);
  fat_time_to_date(i->ctime, &d, &t);
  utl_put_le16(de + 14, t);
  utl_put_le16(de + 16, d);
  de[13] = fi->ctime_cs;
  hwm_buf_mark_dirty(bh);
  hwm_brelse(bh);
  return ERR_OK;
}

static void fat_delete_inode(fil_inode_obj* i) {
  if (fat_i(i)->root) return;
  i->size = 0;
  fat_truncate(i);
  fat_i(i)->pos = 0;
}

static int32_t fat_setattr(fil_dentry* d, const fil_iattr* a) {
  fil_inode_obj* i = d->inode;
  if ((a->valid & FIL_ATTR_SIZE) && a->size > i->size) return ERR_PERM;
  if ((a->valid & FIL_ATTR_MODE) && (a->mode & ~0x3777u)) return ERR_PERM;
  int32_t r = fil_inode_setattr(i, a);
  if (fil_is_dir(i)) i->mode |= 0x111;
  return r;
}

// ---- volume controls ----

int32_t fat_ioctl(fil_inode_obj* i, fil_file*, uint32_t cmd, uintptr_t arg, uint32_t size) {
  if (cmd < FAT_IOCTL_VOLUME || cmd > FAT_IOCTL_SPACE) return ERR_NOT_SUPPORTED;
  fat_vol* v = fat_vol_of(i->sb);
  void* user = reinterpret_cast<void*>(arg);
  if (cmd == FAT_IOCTL_SPACE) {
    if (size != FAT_SPACE_LEN) return ERR_INVAL;
    int32_t free_cnt = fat_count_free(v);
    if (free_cnt < 0) return free_cnt;
    uint8_t rec[FAT_SPACE_LEN] = {};
    utl_put_le32(rec, v->clusters);
    utl_put_le32(rec + 8, static_cast<uint32_t>(free_cnt));
    utl_put_le32(rec + 16, v->sec_per_clus);
    utl_put_le32(rec + 20, v->sect_size);
    if (mem_copy_to_user(user, rec, sizeof rec)) {
      UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "space record not writable");
      return ERR_FAULT;
    }
    return ERR_OK;
  }
  if (size != FAT_VOLUME_LEN) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "volume record of a wrong size");
    return ERR_INVAL;
  }
  uint8_t rec[FAT_VOLUME_LEN] = {};
  if (cmd == FAT_IOCTL_SET_VOLUME) {
    if (mem_copy_from_user(rec, user, sizeof rec)) {
      UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "volume record not readable");
      return ERR_FAULT;
    }
    char name[31];
    memcpy(name, rec + 4, 30);
    name[30] = 0;
    if (strcmp(name, i->sb->dev_name) != 0) {
      UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "volume record of another device");
      return ERR_INVAL;
    }
    hwm_buf_head* bh = hwm_bread(v->dev, 0, v->sect_size);
    if (!bh) return ERR_IO;
    v->serial = utl_get_le32(rec);
    utl_put_le32(bh->data + (v->fat_bits == 32 ? 67 : 39), v->serial);
    hwm_buf_mark_dirty(bh);
    hwm_brelse(bh);
    return ERR_OK;
  }
  utl_put_le32(rec, v->serial);
  UTL_strncpy(reinterpret_cast<char*>(rec + 4), i->sb->dev_name, 30);
  char label[12];
  memcpy(label, v->label, sizeof label);
  // A volume-label entry in the root overrides the boot sector's label.
  fil_inode_obj* root = i->sb->root ? i->sb->root->inode : nullptr;
  uint32_t pos = 0, ipos = 0;
  hwm_buf_head* bh = nullptr;
  uint8_t* de = nullptr;
  for (uint32_t n = 0; root && n < FAT_DIR_MAX / FAT_ENTRY && fat_get_entry(root, &pos, &bh, &de, &ipos) == 0; ++n) {
    if (de[0] == 0) break;
    if (de[11] == FAT_ATTR_VOLUME && de[0] != 0xE5) {
      memcpy(label, de, 11);
      label[11] = 0;
      break;
    }
  }
  hwm_brelse(bh);
  for (int k = 10; k >= 0 && (label[k] == ' ' || label[k] == 0); --k) label[k] = 0;
  memcpy(rec + 34, label, 11);
  if (mem_copy_to_user(user, rec, sizeof rec)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "volume record not writable");
    return ERR_FAULT;
  }
  return ERR_OK;
}

// ---- mounting ----

// The boot sector's geometry, every value checked against the others and against the device
// before the volume uses it: a card that fails a check is refused whole.
static int32_t read_geometry(fat_vol* v, const uint8_t* b, uint64_t dev_size) {
  uint32_t ss = utl_get_le16(b + 11), spc = b[13], rsvd = utl_get_le16(b + 14), fats = b[16];
  uint32_t root_ent = utl_get_le16(b + 17), tot16 = utl_get_le16(b + 19), fat16 = utl_get_le16(b + 22);
  uint32_t spt = utl_get_le16(b + 24), heads = utl_get_le16(b + 26), tot32 = utl_get_le32(b + 32);
  if (!rsvd || !fats || !spt || !heads || !pow2(ss) || !pow2(spc)) return ERR_GENERIC;
  if (ss < 512 || ss > MEM_PAGE) return ERR_GENERIC;
  v->sect_size = ss;
  v->sect_bits = log2_of(ss);
  v->sec_per_clus = spc;
  v->clus_bits = log2_of(spc * ss);
  v->fats = fats;
  v->fat_start = rsvd;
  v->fat_bits = 0;
  v->free_cnt = -1;
  v->next_free = 0;
  v->dir_per_sect = ss / FAT_ENTRY;
  v->dir_per_sect_bits = log2_of(v->dir_per_sect);
  v->fat_len = fat16;
  if (fat16 == 0 && utl_get_le32(b + 36) != 0) {
    v->fat_bits = 32;
    v->fat_len = utl_get_le32(b + 36);
    v->root_cluster = utl_get_le32(b + 44);
    v->fsinfo = utl_get_le16(b + 48);
    if (v->fsinfo == 0) v->fsinfo = 1;
    if (root_ent != 0 || v->fsinfo >= rsvd) return ERR_GENERIC;
  }
  if (!v->fat_len || root_ent % v->dir_per_sect) return ERR_GENERIC;
  v->root_entries = root_ent;
  v->total_sectors = tot16 ? tot16 : tot32;
  uint64_t dev_sectors = dev_size >> v->sect_bits;
  uint64_t root_start = uint64_t{rsvd} + uint64_t{fats} * v->fat_len;
  uint64_t data_start = root_start + uint64_t{root_ent} * FAT_ENTRY / ss;
  if (v->total_sectors > dev_sectors || data_start >= v->total_sectors) return ERR_GENERIC;
  v->root_start = static_cast<uint32_t>(root_start);
  v->data_start = static_cast<uint32_t>(data_start);
  uint64_t count = (v->total_sectors - data_start) / spc;
  if (v->fat_bits != 32) v->fat_bits = count < FAT12_MAX_CLUSTERS ? 12 : 16;
  uint64_t cap = uint64_t{v->fat_len} * ss * 8 / v->fat_bits;
  if (cap < 3) return ERR_GENERIC;
  if (count > cap - 2) count = cap - 2;
  if (count == 0 || count > 0x0FFFFFF5) return ERR_GENERIC;
  v->clusters = static_cast<uint32_t>(count);
  if (v->fat_bits == 32 && !valid_cluster(v, v->root_cluster)) return ERR_GENERIC;
  v->serial = utl_get_le32(b + (v->fat_bits == 32 ? 67 : 39));
  memcpy(v->label, b + (v->fat_bits == 32 ? 71 : 43), 11);
  v->label[11] = 0;
  return ERR_OK;
}

static const fil_super_ops FAT_SOPS = {nullptr, fat_write_inode, fat_delete_inode, nullptr, nullptr, nullptr};

static int32_t fat_fill_super(fil_super_blk* sb, void*, uint32_t) {
  fat_vol* v = nullptr;
  for (auto& x : g_vol)
    if (!x.used || x.sb == sb) {
      v = &x;
      break;
    }
  if (!v || !sb->dev_inode) return ERR_NOMEM;
  memset(v, 0, sizeof *v);
  v->sb = sb;
  v->dev = sb->dev_inode;
  sb->priv = v;
  hwm_buf_head* bh = hwm_bread(v->dev, 0, sb->blk_size);
  if (!bh) return ERR_IO;
  uint8_t boot[512];
  memcpy(boot, bh->data, sizeof boot);
  hwm_brelse(bh);
  int32_t r = read_geometry(v, boot, v->dev->size);
  if (r != ERR_OK) return r;
  if (v->sect_size < sb->blk_size) return ERR_IO;
  if (v->sect_size > sb->blk_size && fil_set_blocksize(sb, v->sect_size) != ERR_OK) return ERR_IO;
  if (v->fat_bits == 32) {
    hwm_buf_head* fs = hwm_bread(v->dev, v->fsinfo, v->sect_size);
    if (!fs) return ERR_IO;
    if (utl_get_le32(fs->data) == FSINFO_SIG1 && utl_get_le32(fs->data + 484) == FSINFO_SIG2) {
      uint32_t n = utl_get_le32(fs->data + FSINFO_FREE);
      if (n <= v->clusters) v->free_cnt = static_cast<int32_t>(n);   // 0xFFFFFFFF: unknown
    }
    hwm_brelse(fs);
  }
  sb->ops = &FAT_SOPS;
  sb->max_size = FIL_MAX_FILE;
  fil_inode_obj* root = fil_new_inode(sb);
  if (!root) return ERR_IO;
  root->ino = ROOT_INO;
  fat_fill_root(root, v);
  sb->root = fil_d_alloc_root(root);
  if (!sb->root) {
    root->nlink = 0;
    fil_iput(root);
    return ERR_NOMEM;
  }
  sb->root->d_op = &fat_dentry_ops;
  v->used = true;
  return ERR_OK;
}

static fil_super_blk* fat_get_sb(fil_fs_type* t, uint32_t flags, const char* dev, void* data) {
  fil_super_blk* sb = fil_get_sb_bdev(t, flags, dev, data, fat_fill_super);
  if (fil_is_err(sb)) {
    for (auto& x : g_vol)
      if (x.sb && !x.used) x.sb = nullptr;
  }
  return sb;
}

fil_fs_type fil_fat_type = {"fat", fat_get_sb, nullptr, {nullptr, nullptr}, 0};

int32_t fil_fat_register(void) {
  memset(static_cast<void*>(g_vol), 0, sizeof g_vol);
  fil_fat_type.next = nullptr;
  return fil_register_fs(&fil_fat_type);
}
