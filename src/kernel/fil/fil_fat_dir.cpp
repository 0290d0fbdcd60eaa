// FAT directories and long names: reading entries across sectors and clusters, finding a name
// without regard to case among short and long names, making short names for long ones, adding
// and removing entries, and the directory and entry operations of "fat" volumes.
#include <cstring>

#include "fil_fat.h"
#include "mem_krnl.h"
#include "tsk_krnl.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  LFN_CHARS = 13,
  LFN_SLOTS_MAX = 20,
  LFN_NAME_MAX = 255,
  UNITS_MAX = LFN_SLOTS_MAX * LFN_CHARS,
  LFN_LAST = 0x40,
  POS_MAX = 0x1FFFFF,
};

// Byte offsets of the 13 characters of a long-name slot.
const uint8_t LFN_OFS[LFN_CHARS] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

uint8_t lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c; }
uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

bool same_nocase(const char* a, const char* b, uint32_t n) {
  for (uint32_t k = 0; k < n; ++k)
    if (lower(static_cast<uint8_t>(a[k])) != lower(static_cast<uint8_t>(b[k]))) return false;
  return true;
}

// Length without trailing "." and " ".
uint32_t trimmed(const char* name, uint32_t len) {
  while (len && (name[len - 1] == '.' || name[len - 1] == ' ')) --len;
  return len;
}

// Short name as text: base, ".", extension, each without trailing spaces; with the case byte's
// lower-case marks applied when asked.
uint32_t short_text(const uint8_t* de, char* out, bool use_case) {
  uint32_t n = 0;
  uint32_t base = 8;
  while (base && de[base - 1] == ' ') --base;
  for (uint32_t k = 0; k < base; ++k) {
    uint8_t c = (k == 0 && de[0] == 0x05) ? 0xE5 : de[k];
    out[n++] = static_cast<char>(use_case && (de[12] & 0x08) ? lower(c) : c);
  }
  uint32_t ext = 3;
  while (ext && de[8 + ext - 1] == ' ') --ext;
  if (ext) {
    out[n++] = '.';
    for (uint32_t k = 0; k < ext; ++k) out[n++] = static_cast<char>(use_case && (de[12] & 0x10) ? lower(de[8 + k]) : de[8 + k]);
  }
  out[n] = 0;
  return n;
}

// Long-name collection while entries are decoded in order.
struct lfn_state {
  uint32_t expect;      // next ordinal wanted, 0 when no name is being collected
  uint32_t slots;
  uint8_t sum;
  uint32_t first_pos;   // position of the first slot
  uint16_t units[UNITS_MAX];
  void reset() { expect = 0; slots = 0; }
};

// One long-name slot at position pos: starts, continues or drops the name being collected.
void lfn_slot(lfn_state& s, const uint8_t* de, uint32_t pos) {
  uint32_t ord = de[0] & 0x3F;
  if (de[0] & LFN_LAST) {
    if (ord < 1 || ord > LFN_SLOTS_MAX) {
      s.reset();
      return;
    }
    s.expect = ord;
    s.slots = ord;
    s.sum = de[13];
    s.first_pos = pos;
    for (auto& u : s.units) u = 0xFFFF;
  } else if (!s.expect || ord != s.expect || de[13] != s.sum) {
    s.reset();
    return;
  }
  for (uint32_t k = 0; k < LFN_CHARS; ++k) s.units[(ord - 1) * LFN_CHARS + k] = static_cast<uint16_t>(utl_get_le16(de + LFN_OFS[k]));
  s.expect = ord - 1;
  if (s.expect == 0) s.expect = 0x100;   // complete: the short entry comes next
}

// The collected long name as bytes (units above 0xFF become "_"); its length, 0 when none.
uint32_t lfn_text(const lfn_state& s, char* out) {
  uint32_t n = 0;
  for (uint32_t k = 0; k < s.slots * LFN_CHARS && k < LFN_NAME_MAX; ++k) {
    uint16_t u = s.units[k];
    if (u == 0 || u == 0xFFFF) break;
    out[n++] = static_cast<char>(u > 0xFF ? '_' : u);
  }
  out[n] = 0;
  return n;
}

struct find_result {
  uint32_t slots;       // long slots in front of the short entry
  uint32_t pos;         // position of the short entry
  uint32_t first_pos;   // position of the first slot (= pos without slots)
  uint32_t i_pos;
  uint8_t de[32];
};

}  // namespace

uint8_t fat_checksum(const uint8_t* name11) {
  uint8_t sum = 0;
  for (uint32_t k = 0; k < 11; ++k) sum = static_cast<uint8_t>(((sum & 1) << 7 | sum >> 1) + name11[k]);
  return sum;
}

int32_t fat_get_entry(fil_inode_obj* dir, uint32_t* pos, hwm_buf_head** bh, uint8_t** de, uint32_t* i_pos) {
  fat_vol* v = fat_vol_of(dir->sb);
  if (*pos >= FAT_DIR_MAX) return -1;
  uint32_t phys = fat_bmap(dir, *pos >> v->sect_bits);
  if (!phys) return -1;
  if (!*bh || (*bh)->block != phys) {
    hwm_brelse(*bh);
    *bh = hwm_bread(v->dev, phys, v->sect_size);
    if (!*bh) return ERR_IO;
  }
  uint32_t off = *pos & (v->sect_size - 1);
  *de = (*bh)->data + off;
  *i_pos = (phys << v->dir_per_sect_bits) | (off >> 5);
  *pos += FAT_ENTRY;
  return ERR_OK;
}

uint32_t fat_subdirs(fil_inode_obj* dir) {
  uint32_t pos = 0, ipos = 0, n = 0;
  hwm_buf_head* bh = nullptr;
  uint8_t* de = nullptr;
  while (fat_get_entry(dir, &pos, &bh, &de, &ipos) == 0) {
    if (de[0] == 0) break;
    if (de[0] != 0xE5 && de[11] != FAT_ATTR_LFN && (de[11] & FAT_ATTR_DIR)) ++n;
  }
  hwm_brelse(bh);
  return n;
}

// Finds a name (trailing "." and " " ignored) as a short or long name, ignoring case: the
// number of slots + 1, 0 when not found, or a read error.
static int32_t vfat_find(fil_inode_obj* dir, const char* name, uint32_t len, find_result* res) {
  len = trimmed(name, len);
  lfn_state s;
  s.reset();
  uint32_t pos = 0, ipos = 0;
  hwm_buf_head* bh = nullptr;
  uint8_t* de = nullptr;
  char text[LFN_NAME_MAX + 1];
  int32_t found = 0;
  for (;;) {
    uint32_t here = pos;
    int32_t e = fat_get_entry(dir, &pos, &bh, &de, &ipos);
    if (e != 0) {
      if (e < -1) found = e;
      if (pos >= FAT_DIR_MAX) fat_msg("Directory %d: exceeded the maximum size of directory", static_cast<int>(dir->ino));
      break;
    }
    if (de[0] == 0) break;
    if (de[0] == 0xE5) {
      s.reset();
      continue;
    }
    if (de[11] == FAT_ATTR_LFN) {
      lfn_slot(s, de, here);
      continue;
    }
    if (de[11] & FAT_ATTR_VOLUME) {
      s.reset();
      continue;
    }
    bool has_lfn = s.expect == 0x100 && s.sum == fat_checksum(de);
    uint32_t n = short_text(de, text, false);
    bool match = n == len && same_nocase(text, name, len);
    if (!match && has_lfn) {
      n = lfn_text(s, text);
      match = n == len && same_nocase(text, name, len);
    }
    if (match) {
      res->slots = has_lfn ? s.slots : 0;
      res->pos = here;
      res->first_pos = has_lfn ? s.first_pos : here;
      res->i_pos = ipos;
      memcpy(res->de, de, 32);
      found = static_cast<int32_t>(res->slots + 1);
      break;
    }
    s.reset();
  }
  hwm_brelse(bh);
  return found;
}

// Writes 32 bytes at a directory position.
static int32_t put_entry(fil_inode_obj* dir, uint32_t pos, const uint8_t* rec, uint32_t* i_pos) {
  hwm_buf_head* bh = nullptr;
  uint8_t* de = nullptr;
  uint32_t ip = 0;
  int32_t e = fat_get_entry(dir, &pos, &bh, &de, &ip);
  if (e != 0) {
    hwm_brelse(bh);
    return e < -1 ? e : ERR_IO;
  }
  memcpy(de, rec, 32);
  hwm_buf_mark_dirty(bh);
  hwm_brelse(bh);
  if (i_pos) *i_pos = ip;
  return ERR_OK;
}

static int32_t vfat_remove_entries(fil_inode_obj* dir, const find_result& r) {
  int32_t err = ERR_OK;
  for (uint32_t pos = r.first_pos; pos <= r.pos; pos += FAT_ENTRY) {
    hwm_buf_head* bh = nullptr;
    uint8_t* de = nullptr;
    uint32_t p = pos, ip = 0;
    if (fat_get_entry(dir, &p, &bh, &de, &ip) == 0) {
      de[0] = 0xE5;
      if (pos != r.pos) de[11] = 0;
      hwm_buf_mark_dirty(bh);
    } else {
      err = ERR_IO;
    }
    hwm_brelse(bh);
  }
  dir->mtime = dir->atime = fil_now();
  fil_mark_inode_dirty(dir);
  return err;
}

static bool reserved_name(const char* name, uint32_t len) {
  static const char* const DEV3[] = {"con", "prn", "nul", "aux"};
  static const char* const DEV4[] = {"com", "lpt"};
  if (len < 3) return false;
  uint32_t base = 0;
  while (base < len && name[base] != '.') ++base;
  if (base == 3) {
    for (const char* d : DEV3)
      if (same_nocase(name, d, 3)) return true;
  } else if (base == 4 && name[3] >= '1' && name[3] <= '9') {
    for (const char* d : DEV4)
      if (same_nocase(name, d, 3)) return true;
  }
  return false;
}

static bool valid_name(const char* name, uint32_t len) {
  if (len == 0 || len >= 256 || reserved_name(name, len)) return false;
  for (uint32_t k = 0; k < len; ++k) {
    uint8_t c = static_cast<uint8_t>(name[k]);
    if (c < 32 || strchr("*?<>|\":/\\", c)) return false;
  }
  return true;
}

// Characters of a short-name part; lossy, lower and upper as the rules say.
static uint32_t short_part(const char* s, uint32_t n, uint8_t* out, uint32_t max, bool* lossy, bool* lo, bool* up) {
  uint32_t k = 0;
  for (uint32_t j = 0; j < n; ++j) {
    uint8_t c = static_cast<uint8_t>(s[j]);
    if (c == '.' || c == ' ') {
      *lossy = true;
      continue;
    }
    if (strchr("[];,+=", c)) {
      c = '_';
      *lossy = true;
    } else if (c > 126) {
      *lo = *up = false;
    } else if (c >= 'A' && c <= 'Z') {
      *lo = false;
    } else if (c >= 'a' && c <= 'z') {
      *up = false;
      c = upper(c);
    }
    if (k == max) {
      *lossy = true;
      break;
    }
    out[k++] = c;
  }
  return k;
}

static bool short_exists(fil_inode_obj* dir, const uint8_t* name11) {
  char text[16];
  uint8_t de[32] = {};
  memcpy(de, name11, 11);
  uint32_t n = short_text(de, text, false);
  find_result r;
  return vfat_find(dir, text, n, &r) > 0;
}

// The 11-byte short name of a long one; -11 when a plain short name exists already, -15 for an
// empty base. *only_short: the short entry alone is enough.
static int32_t vfat_create_shortname(fil_inode_obj* dir, const char* name, uint32_t len, uint8_t* out, bool* only_short) {
  memset(out, ' ', 11);
  int32_t dot = -1;
  for (uint32_t k = len; k-- > 0;)
    if (name[k] == '.') {
      dot = static_cast<int32_t>(k);
      break;
    }
  if (dot >= 0) {
    bool all_dots = true;
    for (int32_t k = 0; k < dot; ++k)
      if (name[k] != '.' && name[k] != ' ') all_dots = false;
    if (dot == 0 || all_dots) dot = -1;
  }
  uint32_t base_len = dot < 0 ? len : static_cast<uint32_t>(dot);
  bool lossy = false, b_lo = true, b_up = true, e_lo = true, e_up = true;
  uint8_t base[8], ext[3];
  uint32_t nb = short_part(name, base_len, base, 8, &lossy, &b_lo, &b_up);
  uint32_t ne = dot < 0 ? 0 : short_part(name + dot + 1, len - static_cast<uint32_t>(dot) - 1, ext, 3, &lossy, &e_lo, &e_up);
  if (nb == 0) return ERR_INVAL;
  if (base[0] == 0xE5) base[0] = 0x05;
  memcpy(out, base, nb);
  memcpy(out + 8, ext, ne);
  if (!lossy) {
    if (short_exists(dir, out)) return ERR_EXIST;
    *only_short = b_up && e_up;
    return ERR_OK;
  }
  *only_short = false;
  uint32_t keep = nb < 6 ? nb : 6;
  for (uint32_t t = 1; t <= 9; ++t) {
    memset(out, ' ', 8);
    memcpy(out, base, keep);
    out[keep] = '~';
    out[keep + 1] = static_cast<uint8_t>('0' + t);
    if (!short_exists(dir, out)) return ERR_OK;
  }
  keep = nb < 2 ? nb : 2;
  uint32_t timer = tsk_ms_counter;
  uint32_t hex = timer & 0xFFFF;
  for (uint32_t tries = 0; tries < 0x10000; ++tries, hex = (hex - 11) & 0xFFFF) {
    static const char HEX[] = "0123456789ABCDEF";
    memset(out, ' ', 8);
    memcpy(out, base, keep);
    for (uint32_t k = 0; k < 4; ++k) out[keep + k] = static_cast<uint8_t>(HEX[(hex >> (12 - 4 * k)) & 0xF]);
    out[keep + 4] = '~';
    out[keep + 5] = static_cast<uint8_t>('1' + ((timer >> 16) & 7));
    if (!short_exists(dir, out)) return ERR_OK;
  }
  return ERR_EXIST;
}

// Room for `count` entries: the position of the first, extending the directory when needed.
static int32_t find_room(fil_inode_obj* dir, uint32_t count, uint32_t* at) {
  uint32_t pos = 0, ipos = 0, run = 0, start = 0;
  hwm_buf_head* bh = nullptr;
  uint8_t* de = nullptr;
  for (;;) {
    uint32_t here = pos;
    int32_t e = fat_get_entry(dir, &pos, &bh, &de, &ipos);
    if (e < -1) {
      hwm_brelse(bh);
      return e;
    }
    if (e != 0) break;
    if (de[0] == 0 || de[0] == 0xE5) {
      if (!run) start = here;
      if (++run == count) {
        hwm_brelse(bh);
        if (start > POS_MAX) return ERR_NOSPC;
        *at = start;
        return ERR_OK;
      }
    } else {
      run = 0;
    }
  }
  hwm_brelse(bh);
  int32_t err = ERR_OK;
  uint64_t old_size = dir->size;
  if (old_size > POS_MAX) return ERR_NOSPC;
  hwm_buf_head* first = fat_extend_dir(dir, &err);
  if (!first) return err;
  hwm_brelse(first);
  // Free entries at the end of the old clusters are used first: an entry after a free one
  // whose first byte is 0 would lie beyond the end of the directory.
  *at = run ? start : static_cast<uint32_t>(old_size);
  return ERR_OK;
}

static void stamp_now(uint8_t* de) {
  uint16_t d, t;
  fat_time_to_date(fil_now(), &d, &t);
  utl_put_le16(de + 14, t);
  utl_put_le16(de + 16, d);
  utl_put_le16(de + 18, d);
  utl_put_le16(de + 22, t);
  utl_put_le16(de + 24, d);
}

// Adds a name: its long slots (when needed) and its short entry, which starts at `start` and
// gives `size` (both 0 for a new file). The short entry's position.
static int32_t vfat_add_entry(fil_inode_obj* dir, const char* name, uint32_t len, bool is_dir, uint32_t start,
                              uint32_t size, find_result* out) {
  len = trimmed(name, len);
  find_result r;
  int32_t f = vfat_find(dir, name, len, &r);
  if (f < 0) return f;
  if (f > 0) return ERR_EXIST;
  if (!valid_name(name, len)) return ERR_INVAL;
  uint16_t units[UNITS_MAX + LFN_CHARS];
  uint32_t n = 0;
  for (; n < len; ++n) units[n] = static_cast<uint8_t>(name[n]);
  if (n % LFN_CHARS) {
    units[n++] = 0;
    while (n % LFN_CHARS) units[n++] = 0xFFFF;
  }
  uint8_t sn[11];
  bool only_short = false;
  int32_t e = vfat_create_shortname(dir, name, len, sn, &only_short);
  if (e != ERR_OK) return e;
  uint32_t slots = only_short ? 0 : n / LFN_CHARS;
  uint8_t recs[(LFN_SLOTS_MAX + 1) * 32] = {};
  uint8_t sum = fat_checksum(sn);
  for (uint32_t k = slots, w = 0; k >= 1; --k, ++w) {
    uint8_t* s = recs + w * 32;
    s[0] = static_cast<uint8_t>(k | (w == 0 ? uint32_t{LFN_LAST} : 0u));
    for (uint32_t j = 0; j < LFN_CHARS; ++j) utl_put_le16(s + LFN_OFS[j], units[(k - 1) * LFN_CHARS + j]);
    s[11] = FAT_ATTR_LFN;
    s[13] = sum;
  }
  uint8_t* de = recs + slots * 32;
  memcpy(de, sn, 11);
  de[11] = is_dir ? FAT_ATTR_DIR : FAT_ATTR_ARCH;
  stamp_now(de);
  utl_put_le16(de + 26, start & 0xFFFF);
  if (fat_vol_of(dir->sb)->fat_bits == 32) utl_put_le16(de + 20, start >> 16);
  utl_put_le32(de + 28, size);
  uint32_t at = 0;
  e = find_room(dir, slots + 1, &at);
  if (e != ERR_OK) return e;
  for (uint32_t k = 0; k <= slots; ++k) {
    e = put_entry(dir, at + k * FAT_ENTRY, recs + k * 32, k == slots ? &out->i_pos : nullptr);
    if (e != ERR_OK) return e;
  }
  out->slots = slots;
  out->first_pos = at;
  out->pos = at + slots * FAT_ENTRY;
  memcpy(out->de, de, 32);
  dir->mtime = dir->atime = dir->ctime = fil_now();
  fil_mark_inode_dirty(dir);
  return ERR_OK;
}

// ---- directory operations ----

static int32_t fat_lookup(fil_inode_obj* dir, fil_dentry* d) {
  d->d_op = &fat_dentry_ops;
  find_result r;
  int32_t f = vfat_find(dir, d->name.name, d->name.len, &r);
  if (f < 0) return f;
  fil_inode_obj* i = nullptr;
  if (f > 0) {
    i = fat_fill_inode(fat_vol_of(dir->sb), r.de, r.i_pos);
    if (!i) return ERR_NOMEM;
  }
  fil_d_add(d, i);
  return ERR_OK;
}

static int32_t create_common(fil_inode_obj* dir, fil_dentry* d, bool is_dir, uint32_t start, fil_inode_obj** out,
                             find_result* r) {
  int32_t e = vfat_add_entry(dir, d->name.name, d->name.len, is_dir, start, 0, r);
  if (e != ERR_OK) return e;
  fil_inode_obj* i = fat_fill_inode(fat_vol_of(dir->sb), r->de, r->i_pos);
  if (!i) {
    vfat_remove_entries(dir, *r);
    return ERR_NOMEM;
  }
  i->atime = i->mtime = i->ctime = fil_now();
  *out = i;
  return ERR_OK;
}

static int32_t fat_create(fil_inode_obj* dir, fil_dentry* d, uint32_t) {
  find_result r;
  fil_inode_obj* i = nullptr;
  int32_t e = create_common(dir, d, false, 0, &i, &r);
  if (e != ERR_OK) return e;
  fil_d_instantiate(d, i);
  return ERR_OK;
}

static void dot_entry(uint8_t* de, const char* name, uint32_t start, bool fat32) {
  memset(de, 0, 32);
  memset(de, ' ', 11);
  memcpy(de, name, strlen(name));
  de[11] = FAT_ATTR_DIR;
  stamp_now(de);
  utl_put_le16(de + 26, start & 0xFFFF);
  if (fat32) utl_put_le16(de + 20, start >> 16);
}

// The new directory's cluster, with "." and "..", is on the card before the entry that leads
// to it: a cut leaves at worst a lost cluster.
static int32_t fat_mkdir(fil_inode_obj* dir, fil_dentry* d, uint32_t) {
  fat_vol* v = fat_vol_of(dir->sb);
  uint32_t c = 0;
  int32_t e = ERR_OK;
  hwm_buf_head* bh = fat_zeroed_cluster(v, &c, &e);
  if (!bh) return e;
  dot_entry(bh->data, ".", c, v->fat_bits == 32);
  uint32_t parent = fat_is_root(dir) ? 0 : fat_i(dir)->stored_start;
  dot_entry(bh->data + 32, "..", parent, v->fat_bits == 32);
  hwm_buf_mark_dirty(bh);
  hwm_brelse(bh);
  e = fat_write_card(v);
  find_result r;
  fil_inode_obj* i = nullptr;
  if (e == ERR_OK) e = create_common(dir, d, true, c, &i, &r);
  if (e != ERR_OK) {
    fat_free_cluster(v, c);
    return e;
  }
  i->nlink = 2;
  ++dir->nlink;
  fil_d_instantiate(d, i);
  return ERR_OK;
}

// Other cached names of an inode whose entry went or moved leave the cache, so that no lookup
// finds the old name again.
static void drop_other_aliases(fil_inode_obj* i, fil_dentry* keep) {
  if (!i) return;
  uint32_t n = 0;
  for (mem_list* l = i->aliases.next; l != &i->aliases && n < FIL_DENTRY_CNT; l = l->next, ++n) {
    fil_dentry* a = FIL_ENTRY(l, fil_dentry, alias);
    if (a != keep && a->hashed) fil_d_delete(a);
  }
}

static int32_t fat_unlink(fil_inode_obj* dir, fil_dentry* d) {
  find_result r;
  int32_t f = vfat_find(dir, d->name.name, d->name.len, &r);
  if (f < 0) return f;
  if (f == 0) return ERR_NOENT;
  int32_t e = vfat_remove_entries(dir, r);
  fil_inode_obj* i = d->inode;
  if (i) {
    drop_other_aliases(i, d);
    i->nlink = 0;
    fat_i(i)->pos = 0;   // the entry is gone: nothing is written back to it
    i->ctime = i->mtime = fil_now();
  }
  return e;
}

static bool dir_empty(fil_inode_obj* dir) {
  uint32_t pos = 0, ipos = 0;
  hwm_buf_head* bh = nullptr;
  uint8_t* de = nullptr;
  bool empty = true;
  while (empty && fat_get_entry(dir, &pos, &bh, &de, &ipos) == 0) {
    if (de[0] == 0) break;
    if (de[0] == 0xE5 || de[11] == FAT_ATTR_LFN) continue;
    if (!memcmp(de, ".          ", 11) || !memcmp(de, "..         ", 11)) continue;
    empty = false;
  }
  hwm_brelse(bh);
  return empty;
}

static int32_t fat_rmdir(fil_inode_obj* dir, fil_dentry* d) {
  if (!d->inode || !dir_empty(d->inode)) return ERR_NOT_EMPTY;
  int32_t e = fat_unlink(dir, d);
  if (e == ERR_OK && dir->nlink) --dir->nlink;
  return e;
}

// Points a moved directory's ".." entry at its new parent.
static void set_dotdot(fil_inode_obj* moved, fil_inode_obj* parent) {
  fat_vol* v = fat_vol_of(moved->sb);
  uint32_t pos = FAT_ENTRY, ipos = 0;
  hwm_buf_head* bh = nullptr;
  uint8_t* de = nullptr;
  if (fat_get_entry(moved, &pos, &bh, &de, &ipos) == 0 && !memcmp(de, "..         ", 11)) {
    uint32_t start = fat_is_root(parent) ? 0 : fat_i(parent)->stored_start;
    utl_put_le16(de + 26, start & 0xFFFF);
    if (v->fat_bits == 32) utl_put_le16(de + 20, start >> 16);
    hwm_buf_mark_dirty(bh);
  }
  hwm_brelse(bh);
}

// The sectors that hold a name's entries written to the card now.
static void write_entries_now(fil_inode_obj* dir, const find_result& r) {
  for (uint32_t pos = r.first_pos; pos <= r.pos; pos += FAT_ENTRY) {
    hwm_buf_head* bh = nullptr;
    uint8_t* de = nullptr;
    uint32_t p = pos, ip = 0;
    if (fat_get_entry(dir, &p, &bh, &de, &ip) == 0) fat_write_buffer(bh);
    hwm_brelse(bh);
  }
}

static int32_t fat_rename(fil_inode_obj* odir, fil_dentry* od, fil_inode_obj* ndir, fil_dentry* nd) {
  fil_inode_obj* moved = od->inode;
  if (!moved) return ERR_NOENT;
  bool is_dir = fil_is_dir(moved);
  find_result old_r;
  int32_t f = vfat_find(odir, od->name.name, od->name.len, &old_r);
  if (f < 0) return f;
  if (f == 0) return ERR_NOENT;
  fil_inode_obj* target = nd->inode;
  uint32_t new_pos = 0;
  if (!target) {
    // The new entry says at once where the file starts and how long it is, so that the same
    // sector never reaches the card with a new name that has lost the file's clusters.
    find_result r;
    uint32_t size = is_dir ? 0 : static_cast<uint32_t>(moved->size);
    int32_t e = vfat_add_entry(ndir, nd->name.name, nd->name.len, is_dir, fat_i(moved)->stored_start, size, &r);
    if (e != ERR_OK) return e;
    new_pos = r.i_pos;
  } else {
    if (is_dir && !dir_empty(target)) return ERR_NOT_EMPTY;
    new_pos = fat_i(target)->pos;
    if (target->nlink) --target->nlink;
    if (is_dir) target->nlink = 0;
    fat_i(target)->pos = 0;
    target->ctime = fil_now();
  }
  // The old name goes only after the new one exists.
  vfat_remove_entries(odir, old_r);
  // In another sector, the old name leaves the card before the new one reaches it: a cut leaves
  // the file under one of its names, or under none with its clusters lost, never under two
  // that share them.
  fat_vol* v = fat_vol_of(odir->sb);
  if (!target && (old_r.i_pos >> v->dir_per_sect_bits) != (new_pos >> v->dir_per_sect_bits))
    write_entries_now(odir, old_r);
  drop_other_aliases(moved, od);
  if (target) drop_other_aliases(target, nd);
  fat_i(moved)->pos = new_pos;
  fat_set_attr(moved, fat_i(moved)->attr | FAT_ATTR_ARCH);
  moved->ctime = fil_now();
  fat_write_inode(moved, 0);
  odir->ctime = odir->mtime = fil_now();
  if (is_dir && odir != ndir) {
    set_dotdot(moved, ndir);
    if (odir->nlink) --odir->nlink;
    if (!target) ++ndir->nlink;
  }
  fil_mark_inode_dirty(odir);
  fil_mark_inode_dirty(ndir);
  return ERR_OK;
}

static int32_t fat_readdir(fil_file* f, void* ctx, fil_filldir_fn fill) {
  fil_inode_obj* dir = f->dentry->inode;
  bool root = fat_is_root(dir);
  if (root) {
    while (f->pos == 0 || f->pos == 1) {
      if (fill(ctx, "..", f->pos == 0 ? 1 : 2, f->pos, 0, dir->mtime, FIL_S_IFDIR) < 0) return ERR_OK;
      ++f->pos;
    }
  }
  if (f->pos < 0 || f->pos >= FAT_DIR_MAX) return ERR_OK;
  uint32_t pos = root && f->pos == 2 ? 0 : static_cast<uint32_t>(f->pos);
  if (pos & (FAT_ENTRY - 1)) return ERR_NOENT;
  lfn_state s;
  s.reset();
  hwm_buf_head* bh = nullptr;
  uint8_t* de = nullptr;
  uint32_t ipos = 0, start = pos;
  char text[LFN_NAME_MAX + 1 + 14];
  for (;;) {
    uint32_t here = pos;
    if (fat_get_entry(dir, &pos, &bh, &de, &ipos) != 0 || de[0] == 0) break;
    if (de[0] == 0xE5) {
      s.reset();
      start = pos;
      continue;
    }
    if (de[11] == FAT_ATTR_LFN) {
      if (de[0] & LFN_LAST) start = here;
      lfn_slot(s, de, here);
      continue;
    }
    if (de[11] & FAT_ATTR_VOLUME) {
      s.reset();
      start = pos;
      continue;
    }
    uint32_t n;
    if (s.expect == 0x100 && s.sum == fat_checksum(de)) {
      n = lfn_text(s, text);
      text[n++] = 0;
      n += short_text(de, text + n, false);
    } else {
      n = short_text(de, text, true);
      start = here;
    }
    s.reset();
    bool is_dir = de[11] & FAT_ATTR_DIR;
    uint32_t mtime = fat_date_to_time(utl_get_le16(de + 24), utl_get_le16(de + 22));
    if (fill(ctx, text, n, start, is_dir ? 0 : utl_get_le32(de + 28), mtime, is_dir ? FIL_S_IFDIR : FIL_S_IFREG) < 0) break;
    f->pos = pos;
    start = pos;
  }
  hwm_brelse(bh);
  return ERR_OK;
}

// ---- entry operations ----

static uint32_t fat_hash(const fil_dentry*, const fil_qstr* q) {
  uint32_t len = q->len;
  while (len && q->name[len - 1] == '.') --len;
  uint32_t h = 0;
  for (uint32_t k = 0; k < len; ++k) {
    uint32_t c = lower(static_cast<uint8_t>(q->name[k]));
    h = (h + c * 16 + c / 16) * 11;
  }
  return h;
}

static int32_t fat_compare(const fil_dentry*, const fil_qstr* q, const fil_dentry* cand) {
  uint32_t a = trimmed(q->name, q->len), b = trimmed(cand->name.name, cand->name.len);
  return a == b && same_nocase(q->name, cand->name.name, a) ? 0 : 1;
}

const fil_inode_ops fat_dir_iops = {fat_create, fat_lookup, fat_mkdir, fat_rmdir, nullptr,   fat_rename, nullptr, nullptr,
                                    nullptr,    nullptr,    nullptr,   fat_unlink, nullptr, nullptr,    nullptr};
const fil_file_ops fat_dir_fops = {nullptr, nullptr, nullptr, fat_readdir, fat_ioctl, nullptr, nullptr, nullptr, nullptr};
const fil_dentry_ops fat_dentry_ops = {fat_hash, fat_compare};
