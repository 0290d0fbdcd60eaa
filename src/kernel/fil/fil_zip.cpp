// The zip library: archive contexts, central-directory lookup, entries read and written as
// streams, WinZip AES and traditional decryption, and the kernel's extraction and verification
// helpers. Every offset and size taken from an archive is checked against the file before use,
// so a damaged or hostile archive ends in an error code.
#include "fil_zip.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <mutex>

#include "fil_krnl.h"
#include "fil_zip_aes.h"
#include "krnl_settings.h"
#include "mem_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl.h"
#include "utl_bytes.h"
#include "utl_crc.h"
#include "utl_rpt.h"

static const char SRC[] = "fil_zip";

namespace {

enum : uint32_t {
  SIG_LOCAL = 0x04034B50u,
  SIG_CENTRAL = 0x02014B50u,
  SIG_END = 0x06054B50u,
  LOCAL_LEN = 30,
  CENTRAL_LEN = 46,
  END_LEN = 22,
  ENT_OPEN = 0x5A495045u,
  AES_EXTRA_ID = 0x9901,
  AES_MAC_LEN = 10,
  TRAD_HDR_LEN = 12,
  SEEK_PIECE = 512,
  COPY_PIECE = 4096,
  KRNL_SMPHR_MS = 30000,
  EXTRA_MAX = 1024,   // extra fields of entries that the library looks up itself
};

// Central header fields.
enum : uint32_t {
  C_FLAGS = 8, C_METHOD = 10, C_TIME = 12, C_DATE = 14, C_CRC = 16, C_CSIZE = 20, C_USIZE = 24,
  C_NAME_LEN = 28, C_EXTRA_LEN = 30, C_COMMENT_LEN = 32, C_EXT_ATTR = 38, C_LH_OFST = 42,
};
// End record fields.
enum : uint32_t { E_DISK = 4, E_CD_DISK = 6, E_CNT_DISK = 8, E_CNT = 10, E_CD_SIZE = 12, E_CD_OFST = 16, E_COMMENT = 20 };

// ---- the pool of open entries and the kernel's shared buffers ----

constexpr uint32_t ENT_STRIDE = (sizeof(fil_zip_ent) + 15u) & ~15u;
constexpr uint32_t POOL_ENTS = FIL_ZIP_POOL_ADDR;
constexpr uint32_t POOL_IO = (POOL_ENTS + ENT_STRIDE * FIL_ZIP_ENT_CNT + 15u) & ~15u;
constexpr uint32_t POOL_WORK = (POOL_IO + FIL_ZIP_KRNL_IO_SIZE + 15u) & ~15u;
static_assert(POOL_WORK + FIL_ZIP_KRNL_WORK_SIZE <= FIL_ZIP_POOL_ADDR + FIL_ZIP_POOL_SIZE);

uint8_t* g_pool;
std::mutex g_pool_mutex;

uint8_t* pool() {
  std::lock_guard<std::mutex> l(g_pool_mutex);
  if (!g_pool) {
    g_pool = static_cast<uint8_t*>(plat_simmem_map(FIL_ZIP_POOL_ADDR, FIL_ZIP_POOL_SIZE));
    if (g_pool) memset(g_pool, 0xCC, FIL_ZIP_POOL_SIZE);
  }
  return g_pool;
}

fil_zip_ent* ent_at(uint32_t i) { return static_cast<fil_zip_ent*>(mem_host_ptr(POOL_ENTS + i * ENT_STRIDE)); }

fil_zip_ent* ent_alloc() {
  if (!pool()) return nullptr;
  std::lock_guard<std::mutex> l(g_pool_mutex);
  for (uint32_t i = 0; i < FIL_ZIP_ENT_CNT; ++i) {
    fil_zip_ent* e = ent_at(i);
    if (e->magic != ENT_OPEN) {
      memset(static_cast<void*>(e), 0, sizeof *e);
      e->magic = ENT_OPEN;
      return e;
    }
  }
  return nullptr;
}

bool ent_ok(const fil_zip_ent* e) {
  if (!e || !g_pool) return false;
  uintptr_t a = reinterpret_cast<uintptr_t>(e);
  if (a < POOL_ENTS || a >= POOL_ENTS + ENT_STRIDE * FIL_ZIP_ENT_CNT || (a - POOL_ENTS) % ENT_STRIDE) return false;
  return e->magic == ENT_OPEN;
}

int32_t hndl_of(const fil_zip_ent* e) { return static_cast<int32_t>(mem_krnl_addr(e) + 1); }

// ---- kernel semaphore 11 (tasks only) ----

struct krnl_buf_lock {
  tsk_task_smphr smphr{TSK_FIL_ZIP_KRNL_SMPHR, KRNL_SMPHR_MS};
  bool ok = smphr.ok();
};

// Parameter block over the kernel's shared buffers (the caller holds semaphore 11).
fil_zip_open_prm krnl_prm(const char* password) {
  fil_zip_open_prm p{};
  p.password = password;
  p.io_buf = static_cast<uint8_t*>(mem_host_ptr(POOL_IO));
  p.io_size = FIL_ZIP_KRNL_IO_SIZE;
  p.work = mem_host_ptr(POOL_WORK);
  p.work_size = FIL_ZIP_KRNL_WORK_SIZE;
  p.window_bits = 15;
  return p;
}

// ---- file access ----

bool read_at(int32_t fh, void* buf, uint32_t n, uint64_t ofst) {
  if (!n) return true;
  int64_t o = static_cast<int64_t>(ofst);
  return FIL_vfs_read_ofst(fh, buf, n, &o) == static_cast<int32_t>(n);
}

bool write_at(int32_t fh, const void* buf, uint32_t n, uint64_t ofst) {
  if (!n) return true;
  int64_t o = static_cast<int64_t>(ofst);
  return FIL_vfs_write_ofst(fh, buf, n, &o) == static_cast<int32_t>(n);
}

int32_t file_size(int32_t fh) { return FIL_vfs_size(fh); }

// Moves len bytes within or between files (forward copies; the callers move data down).
int32_t move_bytes(int32_t dst, uint32_t dst_ofst, int32_t src, uint32_t src_ofst, uint32_t len) {
  if (!len || (dst == src && dst_ofst == src_ofst)) return ERR_OK;
  fil_memmove_args m{dst, dst_ofst, src, src_ofst, len};
  return FIL_vfs_memmove_swi(&m);
}

// ---- archive context ----

bool arch_ok(const fil_zip_arch* a) { return a && (a->state & FIL_ZIP_ARCH_VALID) && a->fh > 0; }
uint32_t cd_ofst(const fil_zip_arch* a) { return utl_get_le32(a->eocd + E_CD_OFST); }
uint32_t cd_size(const fil_zip_arch* a) { return utl_get_le32(a->eocd + E_CD_SIZE); }
uint32_t ent_cnt(const fil_zip_arch* a) { return utl_get_le16(a->eocd + E_CNT_DISK); }
bool can_write(const fil_zip_arch* a) { return a->out_fh > 0; }
// An archive of 65535 entries, or whose total count reads all ones, takes no new entry.
bool arch_full(const fil_zip_arch* a) { return ent_cnt(a) >= 0xFFFF || utl_get_le16(a->eocd + E_CNT) == 0xFFFF; }

void cache_reset(fil_zip_arch* a) {
  a->cache_idx = -1;
  a->cache_ofst = -1;
}

// Finds the end record in the last min(size, 65557) bytes, nearest to the end: its offset or -1.
int64_t find_end(int32_t fh, uint32_t size) {
  uint32_t span = size < FIL_ZIP_SEARCH_MAX ? size : FIL_ZIP_SEARCH_MAX;
  uint32_t lo = size - span;
  uint8_t buf[128];
  uint32_t hi = size;   // chunk [start, hi)
  while (hi > lo && hi - lo >= 4) {
    uint32_t start = hi - lo > sizeof buf ? hi - static_cast<uint32_t>(sizeof buf) : lo;
    uint32_t n = hi - start;
    if (!read_at(fh, buf, n, start)) return -1;
    for (int32_t i = static_cast<int32_t>(n) - 4; i >= 0; --i)
      if (utl_get_le32(buf + i) == SIG_END && start + static_cast<uint32_t>(i) + END_LEN <= size) return start + i;
    if (start == lo) break;
    hi = start + 3;   // the chunks overlap by 3 bytes
  }
  return -1;
}

// Reads central header idx into hdr and the name and extra buffers: 0, -15 for a damaged
// directory (the cache is reset), -24 past the last entry, -21 when name or extra do not fit
// (the entry cannot be used; the walk goes on past it).
int32_t read_central(fil_zip_arch* a, int32_t idx, uint8_t* hdr, char* name, uint16_t name_size, uint8_t* extra,
                     uint16_t extra_size, uint32_t* hdr_ofst) {
  if (idx < 0 || static_cast<uint32_t>(idx) >= ent_cnt(a)) return ERR_NOENT;
  int32_t i = 0;
  uint32_t ofs = 0;   // relative to the central directory's start
  if (a->cache_idx >= 0 && idx >= a->cache_idx) {
    i = a->cache_idx;
    ofs = static_cast<uint32_t>(a->cache_ofst);
  }
  const uint32_t base = (a->state & FIL_ZIP_ARCH_CD_FILE) ? 0 : cd_ofst(a);
  const int32_t fh = (a->state & FIL_ZIP_ARCH_CD_FILE) ? a->out_fh : a->fh;
  const uint32_t size = cd_size(a);
  for (;; ++i) {
    if (ofs > size || size - ofs < CENTRAL_LEN || !read_at(fh, hdr, CENTRAL_LEN, base + uint64_t{ofs}) ||
        utl_get_le32(hdr) != SIG_CENTRAL) {
      cache_reset(a);
      return ERR_INVAL;
    }
    uint32_t total = CENTRAL_LEN + utl_get_le16(hdr + C_NAME_LEN) + utl_get_le16(hdr + C_EXTRA_LEN) + utl_get_le16(hdr + C_COMMENT_LEN);
    if (size - ofs < total) {
      cache_reset(a);
      return ERR_INVAL;
    }
    if (i == idx) {
      a->cache_idx = i;
      a->cache_ofst = static_cast<int32_t>(ofs);
      if (hdr_ofst) *hdr_ofst = base + ofs;
      uint16_t nl = utl_get_le16(hdr + C_NAME_LEN), el = utl_get_le16(hdr + C_EXTRA_LEN);
      if (!name || nl >= name_size) return ERR_NAMETOOLONG;
      if (el > extra_size || (el && !extra)) return ERR_NAMETOOLONG;
      if (!read_at(fh, name, nl, base + uint64_t{ofs} + CENTRAL_LEN) ||
          !read_at(fh, extra, el, base + uint64_t{ofs} + CENTRAL_LEN + nl)) {
        cache_reset(a);
        return ERR_INVAL;
      }
      name[nl] = 0;
      return ERR_OK;
    }
    ofs += total;
  }
}

// The WinZip AES extra field: its data (7 bytes) or null.
const uint8_t* find_aes_extra(const uint8_t* extra, uint32_t len) {
  uint32_t p = 0;
  while (len - p >= 4) {
    uint16_t id = utl_get_le16(extra + p), n = utl_get_le16(extra + p + 2);
    if (n > len - p - 4) return nullptr;
    if (id == AES_EXTRA_ID && n >= 7) return extra + p + 4;
    p += 4 + n;
  }
  return nullptr;
}

// True when the central directory of an archive to be written holds exactly its entry count of
// headers and nothing else, and every header's local header and data lie before the directory
// and agree with it: a new entry then goes behind entries that can all still be found.
bool cd_sound(fil_zip_arch* a) {
  const uint32_t base = cd_ofst(a), size = cd_size(a), cnt = ent_cnt(a);
  if (utl_get_le16(a->eocd + E_CNT) != cnt) return false;
  uint32_t ofs = 0;
  for (uint32_t i = 0; i < cnt; ++i) {
    uint8_t c[CENTRAL_LEN], l[LOCAL_LEN];
    if (size - ofs < CENTRAL_LEN || !read_at(a->fh, c, CENTRAL_LEN, base + uint64_t{ofs}) ||
        utl_get_le32(c) != SIG_CENTRAL)
      return false;
    uint32_t total = CENTRAL_LEN + utl_get_le16(c + C_NAME_LEN) + utl_get_le16(c + C_EXTRA_LEN) + utl_get_le16(c + C_COMMENT_LEN);
    if (size - ofs < total) return false;
    ofs += total;
    uint32_t lh = utl_get_le32(c + C_LH_OFST);
    if (uint64_t{lh} + LOCAL_LEN > base || !read_at(a->fh, l, LOCAL_LEN, lh) || utl_get_le32(l) != SIG_LOCAL ||
        utl_get_le32(l + 14) != utl_get_le32(c + C_CRC) || utl_get_le32(l + 18) != utl_get_le32(c + C_CSIZE) ||
        utl_get_le16(l + 26) != utl_get_le16(c + C_NAME_LEN))
      return false;
    uint64_t data_end = uint64_t{lh} + LOCAL_LEN + utl_get_le16(l + 26) + utl_get_le16(l + 28) + utl_get_le32(c + C_CSIZE);
    if (data_end > base) return false;
  }
  return ofs == size;
}

// ---- zlib in the caller's work area ----

voidpf work_alloc(voidpf opaque, uInt items, uInt size) {
  auto* e = static_cast<fil_zip_ent*>(opaque);
  uint64_t n = (uint64_t{items} * size + 15u) & ~uint64_t{15};
  uint32_t at = (e->work_used + 15u) & ~15u;
  if (!e->work || n > e->work_size || at > e->work_size - n) return Z_NULL;
  e->work_used = at + static_cast<uint32_t>(n);
  return e->work + at;
}
void work_free(voidpf, voidpf) {}

// ---- traditional encryption ----

uint32_t crc_byte(uint32_t c, uint8_t b) { return utl_crc32_step(b, c); }
void trad_update(uint32_t* k, uint8_t b) {
  k[0] = crc_byte(k[0], b);
  k[1] = (k[1] + (k[0] & 0xFF)) * 134775813u + 1;
  k[2] = crc_byte(k[2], static_cast<uint8_t>(k[1] >> 24));
}
uint8_t trad_decrypt(uint32_t* k, uint8_t c) {
  uint32_t t = (k[2] | 2u) & 0xFFFFu;
  uint8_t p = static_cast<uint8_t>(c ^ ((t * (t ^ 1u)) >> 8));
  trad_update(k, p);
  return p;
}

// ---- WinZip AES ----

uint32_t key_len(uint8_t strength) { return fil_zip_aes_key_len(strength); }
uint32_t salt_len(uint8_t strength) { return fil_zip_aes_salt_len(strength); }

// The keys of the last few passwords and salts derived: a member opened again (the splash
// picture is read through two opens) takes its keys without a second derivation. A slot holds
// a SHA-256 digest of the password, not the password.
struct key_memo {
  uint8_t pw_digest[32];
  uint8_t strength;   // 0: an empty slot
  uint8_t salt[16];
  uint8_t key_mat[66];
};
constexpr uint32_t KEY_MEMOS = 4;
key_memo g_key_memos[KEY_MEMOS];
uint32_t g_key_memo_next;
std::mutex g_key_memo_mutex;

bool password_digest(const fil_zip_ent* e, uint8_t* out) {
  unsigned n = 0;
  return EVP_Digest(e->password, strlen(e->password), out, &n, EVP_sha256(), nullptr) == 1 && n == 32;
}

bool memo_matches(const key_memo& m, const fil_zip_ent* e, const uint8_t* pw_digest) {
  return m.strength && m.strength == e->strength && memcmp(m.salt, e->salt, salt_len(e->strength)) == 0 &&
         memcmp(m.pw_digest, pw_digest, sizeof m.pw_digest) == 0;
}

bool memo_take(fil_zip_ent* e, const uint8_t* pw_digest) {
  std::lock_guard<std::mutex> l(g_key_memo_mutex);
  for (const key_memo& m : g_key_memos) {
    if (!memo_matches(m, e, pw_digest)) continue;
    memcpy(e->key_mat, m.key_mat, sizeof e->key_mat);
    return true;
  }
  return false;
}

void memo_keep(const fil_zip_ent* e, const uint8_t* pw_digest) {
  std::lock_guard<std::mutex> l(g_key_memo_mutex);
  key_memo& m = g_key_memos[g_key_memo_next];
  g_key_memo_next = (g_key_memo_next + 1) % KEY_MEMOS;
  static_assert(sizeof m.salt == sizeof e->salt && sizeof m.key_mat == sizeof e->key_mat);
  memcpy(m.pw_digest, pw_digest, sizeof m.pw_digest);
  m.strength = e->strength;
  memcpy(m.salt, e->salt, sizeof m.salt);
  memcpy(m.key_mat, e->key_mat, sizeof m.key_mat);
}

// Derives the keys and the verifier from password and salt.
bool aes_derive(fil_zip_ent* e) {
  uint8_t pw_digest[32];
  const bool memo = password_digest(e, pw_digest);
  if (memo && memo_take(e, pw_digest)) return true;
  if (fil_zip_aes_derive(e->strength, e->password, static_cast<uint32_t>(strlen(e->password)), e->salt, e->key_mat) !=
      FIL_ZIP_AES_OK)
    return false;
  if (memo) memo_keep(e, pw_digest);
  return true;
}

// Starts the cipher and the authentication code over the derived keys (counter back to 1).
bool aes_start(fil_zip_ent* e) {
  e->mac_done = 0;
  return fil_zip_aes_start(&e->aes, e->strength, e->key_mat) == FIL_ZIP_AES_OK;
}

void aes_free(fil_zip_ent* e) { fil_zip_aes_wipe(&e->aes); }

bool mac_update(fil_zip_ent* e, const uint8_t* p, uint32_t n) {
  return fil_zip_aes_mac_update(&e->aes, p, n) == FIL_ZIP_AES_OK;
}

bool mac_final(fil_zip_ent* e) {
  if (fil_zip_aes_finish(&e->aes, e->mac_calc) != FIL_ZIP_AES_OK) return false;
  e->mac_done = 1;
  return true;
}

// ---- entries: common ----

uint32_t c_method(const fil_zip_ent* e) { return utl_get_le16(e->cen + C_METHOD); }
uint32_t c_csize(const fil_zip_ent* e) { return utl_get_le32(e->cen + C_CSIZE); }
uint32_t c_usize(const fil_zip_ent* e) { return utl_get_le32(e->cen + C_USIZE); }
uint32_t c_crc(const fil_zip_ent* e) { return utl_get_le32(e->cen + C_CRC); }
bool writing(const fil_zip_ent* e) { return e->oflags & FIL_ZIP_O_CREAT; }

void ent_release(fil_zip_ent* e) {
  if (e->z_state == 1) inflateEnd(&e->zs);
  if (e->z_state == 2) deflateEnd(&e->zs);
  e->z_state = 0;
  aes_free(e);
  OPENSSL_cleanse(e->password, sizeof e->password);
  OPENSSL_cleanse(e->key_mat, sizeof e->key_mat);
  OPENSSL_cleanse(e->keys, sizeof e->keys);
  if (e->arch && arch_ok(e->arch) && e->arch->open_cnt > 0) --e->arch->open_cnt;
  std::lock_guard<std::mutex> l(g_pool_mutex);
  e->magic = FIL_ZIP_ENT_CLOSED;
}

// Sets an entry up from the parameter block.
int32_t ent_setup(fil_zip_ent* e, fil_zip_arch* a, uint32_t flags, const fil_zip_open_prm* p) {
  e->arch = a;
  e->oflags = flags;
  e->opts = p->opts;
  e->name = p->name_buf;
  e->name_size = p->name_size;
  e->extra = p->extra_buf;
  e->extra_size = p->extra_size;
  e->io = p->io_buf;
  e->io_size = p->io_size;
  e->work = static_cast<uint8_t*>(p->work);
  e->work_size = p->work_size;
  e->level = p->level;
  e->idx = -1;
  e->strength = a->strength;
  if (UTL_strncpy(e->password, p->password ? p->password : a->password, sizeof e->password) < 0) return ERR_INVAL;
  if (!e->io || !e->io_size) return ERR_INVAL;
  e->zs.zalloc = work_alloc;
  e->zs.zfree = work_free;
  e->zs.opaque = e;
  ++a->open_cnt;
  return ERR_OK;
}

// Rewind: the stream starts again at the first byte of the entry.
int32_t rewind(fil_zip_ent* e) {
  e->crc = crc32(0L, Z_NULL, 0);
  e->csize_left = c_csize(e);
  e->usize_left = c_usize(e);
  e->io_pos = e->io_len = 0;
  e->z_end = 0;
  e->failed = 0;
  e->skip_check = 0;
  e->rd_ofst = e->raw_start;
  if (e->z_state == 1 && inflateReset(&e->zs) != Z_OK) return ERR_INVAL;
  uint32_t flags = utl_get_le16(e->cen + C_FLAGS);
  if (!(flags & 1)) {
    e->enc = 0;
    return ERR_OK;
  }
  // No password opens an encrypted entry: its check bytes would let one in 256 (traditional) or
  // one in 65536 (AES) of them through to a failed read.
  if (!e->password[0]) return ERR_PERM;
  if (c_method(e) == 99) {
    e->enc = 2;
    const uint8_t* x = e->aes_x;
    if (x[2] != 'A' || x[3] != 'E' || x[4] < 1 || x[4] > 3) return ERR_INVAL;
    e->vendor_ver = static_cast<uint8_t>(utl_get_le16(x));
    e->strength = x[4];
    e->real_method = utl_get_le16(x + 5);
    uint32_t sl = salt_len(e->strength);
    if (e->csize_left < sl + 2 + AES_MAC_LEN) return ERR_INVAL;
    uint8_t sv[18];
    if (!read_at(e->arch->fh, sv, sl + 2, e->raw_start)) return ERR_INVAL;
    if (!e->keys_ready || memcmp(sv, e->salt, sl) != 0) {
      memcpy(e->salt, sv, sl);
      if (!aes_derive(e)) return ERR_INVAL;
      e->keys_ready = 1;
    }
    if (!aes_start(e)) return ERR_INVAL;
    if (memcmp(e->key_mat + 2 * key_len(e->strength), sv + sl, 2) != 0) return ERR_PERM;
    e->data_ofst = e->raw_start + sl + 2;
    e->rd_ofst = e->data_ofst;
    e->csize_left -= sl + 2 + AES_MAC_LEN;
    return ERR_OK;
  }
  e->enc = 1;
  e->real_method = static_cast<uint16_t>(c_method(e));
  if (e->csize_left < TRAD_HDR_LEN) return ERR_INVAL;
  e->keys[0] = 0x12345678u;
  e->keys[1] = 0x23456789u;
  e->keys[2] = 0x34567890u;
  for (const char* c = e->password; *c; ++c) trad_update(e->keys, static_cast<uint8_t>(*c));
  uint8_t h[TRAD_HDR_LEN];
  if (!read_at(e->arch->fh, h, TRAD_HDR_LEN, e->raw_start)) return ERR_INVAL;
  for (uint8_t& b : h) b = trad_decrypt(e->keys, b);
  e->data_ofst = e->raw_start + TRAD_HDR_LEN;
  e->rd_ofst = e->data_ofst;
  e->csize_left -= TRAD_HDR_LEN;
  // With a data descriptor (flag bit 3) the check byte is the high byte of the DOS time.
  uint8_t want = (flags & 0x8) ? static_cast<uint8_t>(utl_get_le16(e->cen + C_TIME) >> 8) : static_cast<uint8_t>(c_crc(e) >> 24);
  return h[TRAD_HDR_LEN - 1] == want ? ERR_OK : ERR_PERM;
}

uint32_t real_method(const fil_zip_ent* e) { return e->enc ? e->real_method : c_method(e); }

// AE-2 entries carry no CRC: their authentication code alone vouches for the data.
bool crc_carried(const fil_zip_ent* e) { return e->enc != 2 || e->vendor_ver != 2; }

bool integrity_ok(const fil_zip_ent* e) {
  if (e->enc != 2) return e->crc == c_crc(e);
  if (crc_carried(e) && e->crc != c_crc(e)) return false;
  return e->mac_done && memcmp(e->mac_calc, e->mac_stored, AES_MAC_LEN) == 0;
}

// Reads the next piece of compressed data into the I/O buffer and decrypts it.
int32_t fill_input(fil_zip_ent* e) {
  uint32_t n = e->csize_left < e->io_size ? e->csize_left : e->io_size;
  if (!read_at(e->arch->fh, e->io, n, e->rd_ofst)) return ERR_INVAL;
  e->rd_ofst += n;
  e->csize_left -= n;
  e->io_pos = 0;
  e->io_len = n;
  if (e->enc == 2) {
    if (fil_zip_aes_decrypt(&e->aes, e->io, n) != FIL_ZIP_AES_OK) return ERR_INVAL;
    if (!e->csize_left) {
      if (!read_at(e->arch->fh, e->mac_stored, AES_MAC_LEN, e->rd_ofst) || !mac_final(e)) return ERR_INVAL;
    }
  } else if (e->enc == 1) {
    for (uint32_t i = 0; i < n; ++i) e->io[i] = trad_decrypt(e->keys, e->io[i]);
  }
  return ERR_OK;
}

// An AES entry whose last byte was produced before all its compressed bytes were taken (the
// deflate stream's end): the remaining bytes still count for the authentication code.
int32_t drain_mac(fil_zip_ent* e) {
  while (e->enc == 2 && !e->mac_done) {
    e->io_pos = e->io_len;
    if (!e->csize_left) {
      if (!read_at(e->arch->fh, e->mac_stored, AES_MAC_LEN, e->rd_ofst) || !mac_final(e)) return ERR_INVAL;
      break;
    }
    uint32_t n = e->csize_left < e->io_size ? e->csize_left : e->io_size;
    if (!read_at(e->arch->fh, e->io, n, e->rd_ofst) || !mac_update(e, e->io, n)) return ERR_INVAL;
    e->rd_ofst += n;
    e->csize_left -= n;
  }
  return ERR_OK;
}

// ---- creating ----

void now_dos(uint16_t* date, uint16_t* tm) {
  time_t t = time(nullptr);
  struct tm lt {};
  localtime_r(&t, &lt);
  *date = static_cast<uint16_t>(((lt.tm_year - 80) << 9) | ((lt.tm_mon + 1) << 5) | lt.tm_mday);
  *tm = static_cast<uint16_t>((lt.tm_hour << 11) | (lt.tm_min << 5) | (lt.tm_sec / 2));
}

uint32_t local_len(const fil_zip_ent* e) { return LOCAL_LEN + utl_get_le16(e->cen + C_NAME_LEN) + utl_get_le16(e->cen + C_EXTRA_LEN); }

// Appends bytes of the entry's data at its write mark.
int32_t append(fil_zip_ent* e, uint8_t* p, uint32_t n, bool encrypt) {
  if (!n) return ERR_OK;
  if (encrypt && e->enc == 2 && fil_zip_aes_encrypt(&e->aes, p, n) != FIL_ZIP_AES_OK) return ERR_INVAL;
  if (!write_at(e->arch->fh, p, n, e->wr_ofst)) return ERR_IO;
  e->wr_ofst += n;
  e->csize += n;
  return ERR_OK;
}

// Deflates (or copies) data into the I/O buffer; full buffers go to the archive.
int32_t put_data(fil_zip_ent* e, const uint8_t* data, uint32_t len, bool finish, int32_t* written) {
  uint32_t before = e->csize;
  if (!e->level) {
    while (len) {
      uint32_t k = e->io_size - e->io_len < len ? e->io_size - e->io_len : len;
      memcpy(e->io + e->io_len, data, k);
      e->io_len += k;
      data += k;
      len -= k;
      if (e->io_len == e->io_size) {
        int32_t r = append(e, e->io, e->io_len, true);
        if (r) return r;
        e->io_len = 0;
      }
    }
  } else if (!e->z_end) {
    e->zs.next_in = const_cast<Bytef*>(data);
    e->zs.avail_in = len;
    for (;;) {
      e->zs.next_out = e->io + e->io_len;
      e->zs.avail_out = e->io_size - e->io_len;
      int z = deflate(&e->zs, finish ? Z_FINISH : Z_NO_FLUSH);
      if (z == Z_STREAM_ERROR || (z != Z_OK && z != Z_STREAM_END && z != Z_BUF_ERROR)) return ERR_INVAL;
      e->io_len = e->io_size - e->zs.avail_out;
      if (e->io_len == e->io_size) {
        int32_t r = append(e, e->io, e->io_len, true);
        if (r) return r;
        e->io_len = 0;
        continue;
      }
      if (z == Z_STREAM_END) {
        e->z_end = 1;
        break;
      }
      if (!e->zs.avail_in && !finish) break;
      if (z == Z_BUF_ERROR) break;
    }
  }
  if (finish && e->io_len) {
    int32_t r = append(e, e->io, e->io_len, true);
    if (r) return r;
    e->io_len = 0;
  }
  if (written) *written = static_cast<int32_t>(e->csize - before);
  return ERR_OK;
}

int32_t open_create(fil_zip_arch* a, const char* name, uint32_t flags, const fil_zip_open_prm* p) {
  if (!can_write(a)) return ERR_INVAL;
  if (a->state & FIL_ZIP_ARCH_WRITING) return ERR_BUSY;
  if (arch_full(a)) return ERR_NFILE;
  size_t nl = strlen(name);
  if (!nl || nl > FIL_ZIP_NAME_MAX) return ERR_INVAL;
  if ((p->opts & FIL_ZIP_OPT_AES) && (a->strength < 1 || a->strength > 3)) return ERR_INVAL;
  fil_zip_ent* e = ent_alloc();
  if (!e) return ERR_NFILE;
  int32_t r = ent_setup(e, a, flags, p);
  if (r == ERR_OK) {
    e->z_state = 2;
    if (e->level &&
        deflateInit2(&e->zs, e->level, Z_DEFLATED, -(p->window_bits ? p->window_bits : 15), p->mem_level ? p->mem_level : 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
      e->z_state = 0;
      r = ERR_INVAL;
    }
    if (!e->level) e->z_state = 0;
  }
  bool aes = p->opts & FIL_ZIP_OPT_AES;
  bool wrote = false;
  uint8_t x[11] = {0x01, 0x99, 7, 0, 1, 0, 'A', 'E', a->strength, static_cast<uint8_t>(e->level ? 8 : 0), 0};
  if (r == ERR_OK) {
    utl_put_le32(e->cen, SIG_CENTRAL);
    utl_put_le16(e->cen + 4, 20);
    utl_put_le16(e->cen + 6, 20);
    utl_put_le16(e->cen + C_METHOD, e->level ? 8 : 0);
    utl_put_le16(e->cen + C_NAME_LEN, static_cast<uint32_t>(nl));
    if (aes) {
      utl_put_le16(e->cen + C_METHOD, 99);
      utl_put_le16(e->cen + C_FLAGS, 1);
      utl_put_le16(e->cen + C_EXTRA_LEN, sizeof x);
      e->enc = 2;
      e->vendor_ver = 1;
      e->real_method = static_cast<uint16_t>(e->level ? 8 : 0);
    }
    e->lh_ofst = static_cast<uint32_t>(file_size(a->fh));
    if (static_cast<int32_t>(e->lh_ofst) < 0) r = ERR_IO;
  }
  if (r == ERR_OK) {
    uint8_t ph[uint32_t{LOCAL_LEN} + FIL_ZIP_NAME_MAX + sizeof x] = {};
    uint32_t n = local_len(e);
    memcpy(ph + LOCAL_LEN, name, nl);
    if (aes) memcpy(ph + LOCAL_LEN + nl, x, sizeof x);
    if (!write_at(a->fh, ph, n, e->lh_ofst)) r = ERR_IO;
    e->raw_start = e->data_ofst = e->wr_ofst = e->lh_ofst + n;
    // Keep the name and the extra field with the record for the headers written at close.
    memcpy(e->wname, name, nl);
    memcpy(e->wextra, x, sizeof x);
    wrote = r == ERR_OK;
  }
  if (r == ERR_OK && aes) {
    e->strength = a->strength;
    uint32_t sl = salt_len(e->strength);
    uint8_t sv[18];
    if (fil_zip_aes_rand_salt(e->strength, e->salt) != FIL_ZIP_AES_OK || !aes_derive(e) || !aes_start(e)) {
      r = ERR_INVAL;
    } else {
      memcpy(sv, e->salt, sl);
      memcpy(sv + sl, e->key_mat + 2 * key_len(e->strength), 2);
      r = append(e, sv, sl + 2, false);
    }
  }
  e->crc = crc32(0L, Z_NULL, 0);
  if (r != ERR_OK) {
    if (wrote) FIL_vfs_truncate(a->fh, e->lh_ofst, 0);
    ent_release(e);
    return r;
  }
  a->state |= FIL_ZIP_ARCH_WRITING;
  return hndl_of(e);
}

// Writes the end record behind the central directory in the archive and cuts the file there.
int32_t write_end(fil_zip_arch* a) {
  uint32_t end = cd_ofst(a) + cd_size(a);
  utl_put_le32(a->eocd, SIG_END);
  utl_put_le16(a->eocd + E_COMMENT, 0);
  if (!write_at(a->fh, a->eocd, END_LEN, end)) return ERR_IO;
  a->eocd_ofst = static_cast<int32_t>(end);
  int32_t r = FIL_vfs_truncate(a->fh, end + END_LEN, 0);
  a->size = end + END_LEN;
  return r;
}

// The end record of the archive once the entry with central header ch (cl bytes) is added to a
// central directory that starts at cd and holds cd_len bytes with that header.
void end_after_add(const fil_zip_arch* a, uint32_t cd, uint32_t cd_len, uint8_t* out) {
  memcpy(out, a->eocd, END_LEN);
  utl_put_le32(out, SIG_END);
  utl_put_le16(out + E_CNT_DISK, ent_cnt(a) + 1);
  utl_put_le16(out + E_CNT, utl_get_le16(a->eocd + E_CNT) + 1);
  utl_put_le32(out + E_CD_SIZE, cd_len);
  utl_put_le32(out + E_CD_OFST, cd);
  utl_put_le16(out + E_COMMENT, 0);
}

// Adds a finished entry to an archive that keeps its central directory inside. The file holds
// the old entries, the old central directory and end record, and behind them (at lh_at) the new
// entry's block: local header, name, extra and data, blk bytes. Each step leaves a complete
// archive on the file whatever write fails next:
//  1. the new local header goes over its placeholder;
//  2. behind the block, far enough that step 3 never writes over it, goes a tail: a copy of the
//     block, a copy of the old directory, the new central header (naming the block's copy) and
//     a new end record; once that end record is written the new entry is part of the archive,
//     and nothing in front of the tail is needed for it;
//  3. the tail's block and directory move down to where the old directory started, the moved
//     central header is pointed at the moved block, its end record follows and the file is cut.
// A failure before step 2's end record is written cuts the file back to what it was.
int32_t add_in_place(fil_zip_arch* a, const uint8_t* lh, uint32_t ll, uint32_t lh_at, uint32_t blk, uint8_t* ch,
                     uint32_t cl) {
  const uint32_t old_cd = cd_ofst(a), old_size = cd_size(a);
  const uint32_t blk_end = lh_at + blk;
  const uint32_t final_cd = old_cd + blk;               // the directory's place when done
  const uint32_t final_end = final_cd + old_size + cl + END_LEN;  // and the end of its end record
  const uint32_t pad = final_end > blk_end ? final_end - blk_end : 0;
  const uint32_t tail = blk_end + pad;                  // the block's copy
  const uint32_t tail_cd = tail + blk;
  const uint32_t tail_end = tail_cd + old_size + cl;
  uint8_t eocd[END_LEN];
  end_after_add(a, tail_cd, old_size + cl, eocd);
  utl_put_le32(ch + C_LH_OFST, tail);
  int32_t r = write_at(a->fh, lh, ll, lh_at) ? ERR_OK : ERR_IO;
  if (r == ERR_OK && pad) r = fil_vfs_fill(a->fh, blk_end, 0, pad);
  if (r == ERR_OK) r = move_bytes(a->fh, tail, a->fh, lh_at, blk);
  if (r == ERR_OK) r = move_bytes(a->fh, tail_cd, a->fh, old_cd, old_size);
  if (r == ERR_OK && !write_at(a->fh, ch, cl, tail_cd + old_size)) r = ERR_IO;
  if (r == ERR_OK && !write_at(a->fh, eocd, END_LEN, tail_end)) r = ERR_IO;
  if (r != ERR_OK) {
    FIL_vfs_truncate(a->fh, lh_at, 0);
    return r;
  }
  // The archive now ends in the tail: keep the context in step with the file.
  memcpy(a->eocd, eocd, END_LEN);
  a->eocd_ofst = static_cast<int32_t>(tail_end);
  a->size = tail_end + END_LEN;
  r = move_bytes(a->fh, old_cd, a->fh, tail, blk + old_size + cl);
  uint8_t at[4];
  utl_put_le32(at, old_cd);
  if (r == ERR_OK && !write_at(a->fh, at, sizeof at, final_cd + old_size + C_LH_OFST)) r = ERR_IO;
  if (r != ERR_OK) return r;
  utl_put_le32(ch + C_LH_OFST, old_cd);
  utl_put_le32(a->eocd + E_CD_OFST, final_cd);
  return write_end(a);
}

int32_t close_created(fil_zip_ent* e) {
  fil_zip_arch* a = e->arch;
  uint32_t nl = utl_get_le16(e->cen + C_NAME_LEN);
  bool cd_in_arch = !(a->state & FIL_ZIP_ARCH_CD_FILE);
  // A write that failed leaves the entry unfinished: the archive is cut back to what it was.
  int32_t r = e->failed ? ERR_IO : put_data(e, nullptr, 0, true, nullptr);
  if (r == ERR_OK && e->enc == 2) {
    if (!e->usize) {
      // Nothing written: an empty stored entry without encryption.
      utl_put_le16(e->cen + C_METHOD, 0);
      utl_put_le16(e->cen + C_FLAGS, 0);
      utl_put_le16(e->cen + C_EXTRA_LEN, 0);
      e->csize = 0;
      e->enc = 0;
      uint32_t cut = e->lh_ofst + LOCAL_LEN + nl;
      r = FIL_vfs_truncate(a->fh, cut, 0);
      e->wr_ofst = cut;
    } else if (mac_final(e)) {
      r = append(e, e->mac_calc, AES_MAC_LEN, false);
    } else {
      r = ERR_INVAL;
    }
  }
  if (r != ERR_OK) {
    FIL_vfs_truncate(a->fh, e->lh_ofst, 0);
    return r;
  }
  utl_put_le32(e->cen + C_CRC, e->crc);
  utl_put_le32(e->cen + C_CSIZE, e->csize);
  utl_put_le32(e->cen + C_USIZE, e->usize);
  if (!utl_get_le16(e->cen + C_TIME) && !utl_get_le16(e->cen + C_DATE)) {
    uint16_t d, t;
    now_dos(&d, &t);
    utl_put_le16(e->cen + C_DATE, d);
    utl_put_le16(e->cen + C_TIME, t);
  }
  uint32_t el = utl_get_le16(e->cen + C_EXTRA_LEN);
  uint8_t lh[uint32_t{LOCAL_LEN} + FIL_ZIP_NAME_MAX + 11];
  utl_put_le32(lh, SIG_LOCAL);
  utl_put_le16(lh + 4, 20);
  memcpy(lh + 6, e->cen + C_FLAGS, 24);   // flags, method, time, date, CRC, sizes, name and extra lengths
  memcpy(lh + LOCAL_LEN, e->wname, nl);
  memcpy(lh + LOCAL_LEN + nl, e->wextra, el);
  uint32_t ll = LOCAL_LEN + nl + el;
  uint8_t ch[uint32_t{CENTRAL_LEN} + FIL_ZIP_NAME_MAX + 11];
  memcpy(ch, e->cen, CENTRAL_LEN);
  memcpy(ch + CENTRAL_LEN, lh + LOCAL_LEN, nl + el);
  uint32_t cl = CENTRAL_LEN + nl + el;
  if (cd_in_arch) {
    r = add_in_place(a, lh, ll, e->lh_ofst, ll + e->csize, ch, cl);
    memcpy(e->cen + C_LH_OFST, ch + C_LH_OFST, 4);
  } else {
    // The central directory lives in its own file: the entry stays where it was written.
    utl_put_le32(ch + C_LH_OFST, e->lh_ofst);
    r = write_at(a->fh, lh, ll, e->lh_ofst) ? ERR_OK : ERR_IO;
    if (r == ERR_OK && !write_at(a->out_fh, ch, cl, cd_size(a))) r = ERR_IO;
    if (r != ERR_OK) {
      FIL_vfs_truncate(a->fh, e->lh_ofst, 0);
    } else {
      utl_put_le16(a->eocd + E_CNT_DISK, ent_cnt(a) + 1);
      utl_put_le16(a->eocd + E_CNT, utl_get_le16(a->eocd + E_CNT) + 1);
      utl_put_le16(a->eocd + E_COMMENT, 0);
      utl_put_le32(a->eocd + E_CD_SIZE, cd_size(a) + cl);
    }
  }
  if (r == ERR_OK) a->state |= FIL_ZIP_ARCH_CHANGED;
  cache_reset(a);
  return r;
}

// The local header's CRC and compressed size are the directory's; an entry written as a stream
// (flag bit 3) may leave them 0 there, as they follow its data in a descriptor.
bool local_sizes_agree(const uint8_t* lh, const fil_zip_ent* e) {
  const uint32_t crc = utl_get_le32(lh + 14), csize = utl_get_le32(lh + 18);
  if (crc == c_crc(e) && csize == c_csize(e)) return true;
  return (utl_get_le16(lh + 6) & 8) && crc == 0 && csize == 0;
}

int32_t open_read(fil_zip_arch* a, int32_t idx, uint32_t flags, const fil_zip_open_prm* p) {
  if (flags & FIL_ZIP_O_WRITE) return ERR_INVAL;
  fil_zip_ent* e = ent_alloc();
  if (!e) return ERR_NFILE;
  int32_t r = ent_setup(e, a, flags, p);
  char nbuf[FIL_ZIP_NAME_MAX + 1];
  uint8_t xbuf[EXTRA_MAX];
  if (r == ERR_OK) {
    if (!e->name) {
      e->name = nbuf;
      e->name_size = sizeof nbuf;
    }
    if (!e->extra) {
      e->extra = xbuf;
      e->extra_size = sizeof xbuf;
    }
    r = read_central(a, idx, e->cen, e->name, e->name_size, e->extra, e->extra_size, nullptr);
    if (r == ERR_NAMETOOLONG) r = ERR_INVAL;
    const uint8_t* x = r == ERR_OK ? find_aes_extra(e->extra, utl_get_le16(e->cen + C_EXTRA_LEN)) : nullptr;
    if (x) memcpy(e->aes_x, x, sizeof e->aes_x);
  }
  if (r == ERR_OK) {
    e->idx = idx;
    if (inflateInit2(&e->zs, -(p->window_bits ? p->window_bits : 15)) != Z_OK)
      r = ERR_INVAL;
    else
      e->z_state = 1;
  }
  uint8_t lh[LOCAL_LEN];
  if (r == ERR_OK) {
    e->lh_ofst = utl_get_le32(e->cen + C_LH_OFST);
    uint64_t end = uint64_t{e->lh_ofst} + LOCAL_LEN;
    if (end > a->size || !read_at(a->fh, lh, LOCAL_LEN, e->lh_ofst) || utl_get_le32(lh) != SIG_LOCAL ||
        !local_sizes_agree(lh, e) || utl_get_le16(lh + 26) != utl_get_le16(e->cen + C_NAME_LEN))
      r = ERR_INVAL;
  }
  if (r == ERR_OK) {
    uint64_t start = uint64_t{e->lh_ofst} + LOCAL_LEN + utl_get_le16(lh + 26) + utl_get_le16(lh + 28);
    if (start + c_csize(e) > a->size) {
      r = ERR_INVAL;
    } else {
      e->raw_start = e->data_ofst = static_cast<uint32_t>(start);
      r = rewind(e);
    }
  }
  // Buffers on this stack served only the lookup (the AES field is kept in the record).
  if (e->name == nbuf) {
    e->name = nullptr;
    e->name_size = 0;
  }
  if (e->extra == xbuf) {
    e->extra = nullptr;
    e->extra_size = 0;
  }
  if (r != ERR_OK) {
    ent_release(e);
    return r;
  }
  return hndl_of(e);
}

int32_t valid_read_ent(fil_zip_ent* e) {
  if (!ent_ok(e)) return ERR_BADF;
  if (!arch_ok(e->arch)) return ERR_BADF;
  return ERR_OK;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

extern "C" const char* fil_zip_sys_files_password(void) {
  // A kernel setting (config/krnl_settings.ini): no copy of it lives in the sources or in any log.
  return krnl_setting("sys_files_password");
}

extern "C" const char* fil_zip_splash_password(void) { return krnl_setting("splash_password"); }

extern "C" const char* fil_zip_chart_password(void) { return krnl_setting("chart_password"); }

extern "C" uint32_t fil_zip_open_ent_cnt(void) {
  if (!pool()) return 0;
  std::lock_guard<std::mutex> l(g_pool_mutex);
  uint32_t n = 0;
  for (uint32_t i = 0; i < FIL_ZIP_ENT_CNT; ++i) n += ent_at(i)->magic == ENT_OPEN;
  return n;
}

extern "C" int32_t fil_zip_open(const char* path, uint32_t flags, fil_zip_arch* a, const char* password) {
  if (!a) return ERR_INVAL;
  memset(a, 0, sizeof *a);
  a->eocd_ofst = -1;
  cache_reset(a);
  a->strength = 3;
  if (password && UTL_strncpy(a->password, password, sizeof a->password) < 0) return ERR_INVAL;
  int32_t fh = FIL_vfs_open(path, flags, 0x777);
  if (fh < 0) return fh;
  if (fh == 0) return ERR_OK;
  a->fh = fh;
  if (flags & FIL_ZIP_O_WRITE) a->out_fh = fh;
  int32_t sz = file_size(fh);
  bool ok = sz >= 0;
  if (ok && sz == 0 && (flags & FIL_ZIP_O_WRITE)) {
    utl_put_le32(a->eocd, SIG_END);
    a->eocd_ofst = 0;
    a->size = 0;
    a->state = FIL_ZIP_ARCH_VALID | FIL_ZIP_ARCH_NEW;
    return ERR_OK;
  }
  if (ok) {
    a->size = static_cast<uint32_t>(sz);
    int64_t at = find_end(fh, a->size);
    ok = at >= 0 && read_at(fh, a->eocd, END_LEN, static_cast<uint64_t>(at)) && utl_get_le32(a->eocd) == SIG_END &&
         utl_get_le16(a->eocd + E_DISK) == utl_get_le16(a->eocd + E_CD_DISK) &&
         uint64_t{cd_ofst(a)} + cd_size(a) + END_LEN <= a->size && uint64_t{cd_ofst(a)} + cd_size(a) <= uint64_t(at);
    // Entries are added behind the directory: it must be whole before anything is written. A
    // full archive is never written, so it opens as it is.
    if (ok && (flags & FIL_ZIP_O_WRITE) && !arch_full(a)) ok = cd_sound(a);
    if (ok) a->eocd_ofst = static_cast<int32_t>(at);
  }
  if (!ok) {
    FIL_vfs_close(fh);
    memset(a, 0, sizeof *a);
    a->eocd_ofst = -1;
    cache_reset(a);
    return ERR_INVAL;
  }
  a->state = FIL_ZIP_ARCH_VALID;
  return ERR_OK;
}

extern "C" int32_t fil_zip_close(fil_zip_arch* a) {
  if (!arch_ok(a)) return ERR_INVAL;
  int32_t r = ERR_OK;
  if (a->state & FIL_ZIP_ARCH_CD_FILE) {
    // Copy the central directory back to the end of the archive.
    int32_t sz = file_size(a->fh);
    uint32_t n = cd_size(a);
    r = sz < 0 ? sz : move_bytes(a->fh, static_cast<uint32_t>(sz), a->out_fh, 0, n);
    if (r == ERR_OK) {
      utl_put_le32(a->eocd + E_CD_OFST, static_cast<uint32_t>(sz));
      r = write_end(a);
    }
    if (r == ERR_OK) r = FIL_vfs_truncate(a->out_fh, 0, 0);
  } else if ((a->state & FIL_ZIP_ARCH_NEW) && !(a->state & FIL_ZIP_ARCH_CHANGED) && can_write(a)) {
    r = write_end(a);   // a new archive without entries is still a valid empty archive
  }
  int32_t c = FIL_vfs_close(a->fh);
  if (r == ERR_OK && c < 0) r = c;
  OPENSSL_cleanse(a->password, sizeof a->password);
  memset(a, 0, sizeof *a);
  a->eocd_ofst = -1;
  cache_reset(a);
  return r;
}

extern "C" int32_t fil_zip_use_cd_file(fil_zip_arch* a, int32_t fh) {
  if (!arch_ok(a) || !can_write(a) || (a->state & (FIL_ZIP_ARCH_CD_FILE | FIL_ZIP_ARCH_WRITING)) || fh <= 0 ||
      fh == a->fh)
    return ERR_INVAL;
  if (arch_full(a)) return ERR_NFILE;   // nothing is added to it: its directory stays where it is
  int32_t r = FIL_vfs_truncate(fh, 0, 0);
  if (r == ERR_OK) r = move_bytes(fh, 0, a->fh, cd_ofst(a), cd_size(a));
  if (r == ERR_OK) r = FIL_vfs_truncate(a->fh, cd_ofst(a), 0);
  if (r != ERR_OK) return r;
  a->out_fh = fh;
  a->size = cd_ofst(a);
  a->state |= FIL_ZIP_ARCH_CD_FILE;
  cache_reset(a);
  return ERR_OK;
}

namespace {

// A read-ahead window over the central directory, so that a walk over many entries reads the
// directory a few kilobytes at a time instead of three reads an entry.
class cd_window {
 public:
  explicit cd_window(const fil_zip_arch* a)
      : base_((a->state & FIL_ZIP_ARCH_CD_FILE) ? 0 : cd_ofst(a)),
        fh_((a->state & FIL_ZIP_ARCH_CD_FILE) ? a->out_fh : a->fh),
        size_(cd_size(a)) {}
  uint32_t size() const { return size_; }
  // The n bytes at ofs (relative to the directory's start, inside it), or null when they cannot
  // be read. Where a whole window cannot be read (a directory running past the file's end), just
  // the bytes asked for are read.
  const uint8_t* need(uint32_t ofs, uint32_t n) {
    if (ofs >= win_ofs_ && ofs - win_ofs_ <= win_len_ && win_len_ - (ofs - win_ofs_) >= n) return buf_ + (ofs - win_ofs_);
    if (ofs > size_ || size_ - ofs < n || n > sizeof buf_) return nullptr;
    uint32_t len = size_ - ofs < sizeof buf_ ? size_ - ofs : static_cast<uint32_t>(sizeof buf_);
    if (!read_at(fh_, buf_, len, base_ + uint64_t{ofs})) {
      len = n;
      if (!read_at(fh_, buf_, len, base_ + uint64_t{ofs})) return nullptr;
    }
    win_ofs_ = ofs;
    win_len_ = len;
    return buf_;
  }

 private:
  uint32_t base_;
  int32_t fh_;
  uint32_t size_;
  uint32_t win_ofs_ = 0, win_len_ = 0;
  uint8_t buf_[4096];
};

}  // namespace

// The first entry from `first` on whose name is `name` (ASCII case ignored). Entries whose name
// or extra field the library cannot hold are passed over, as read_central refuses them; a
// damaged directory resets the cache and answers ERR_INVAL. A found entry becomes the cache.
extern "C" int32_t fil_zip_find_entry(fil_zip_arch* a, const char* name, int32_t first) {
  if (!arch_ok(a) || !name) return ERR_INVAL;
  if (*name == '/') ++name;
  size_t len = strlen(name);
  if (!len) return ERR_INVAL;
  if (len > FIL_ZIP_NAME_MAX) return ERR_NOENT;
  if (first < 0) first = 0;
  cd_window w(a);
  int32_t i = 0;
  uint32_t ofs = 0;
  if (a->cache_idx >= 0 && first >= a->cache_idx) {
    i = a->cache_idx;
    ofs = static_cast<uint32_t>(a->cache_ofst);
  }
  for (; static_cast<uint32_t>(i) < ent_cnt(a); ++i) {
    const uint8_t* hdr = ofs <= w.size() && w.size() - ofs >= CENTRAL_LEN ? w.need(ofs, CENTRAL_LEN) : nullptr;
    if (!hdr || utl_get_le32(hdr) != SIG_CENTRAL) {
      cache_reset(a);
      return ERR_INVAL;
    }
    const uint32_t nl = utl_get_le16(hdr + C_NAME_LEN), el = utl_get_le16(hdr + C_EXTRA_LEN);
    const uint32_t total = CENTRAL_LEN + nl + el + utl_get_le16(hdr + C_COMMENT_LEN);
    if (w.size() - ofs < total) {
      cache_reset(a);
      return ERR_INVAL;
    }
    if (i >= first && nl >= len && nl <= FIL_ZIP_NAME_MAX && el <= EXTRA_MAX) {
      const char* n = reinterpret_cast<const char*>(w.need(ofs + CENTRAL_LEN, nl));
      if (!n) {
        cache_reset(a);
        return ERR_INVAL;
      }
      // A stored name ends at its first zero byte, as the copy read_central makes does.
      if (strnlen(n, nl) == len && strncasecmp(n, name, len) == 0) {
        a->cache_idx = i;
        a->cache_ofst = static_cast<int32_t>(ofs);
        return i;
      }
    }
    ofs += total;
  }
  return ERR_NOENT;
}

extern "C" int32_t fil_zip_open_entry_idx(fil_zip_arch* a, int32_t idx, uint32_t flags, const fil_zip_open_prm* p) {
  if (!arch_ok(a) || !p) return ERR_INVAL;
  return open_read(a, idx, flags, p);
}

extern "C" int32_t fil_zip_open_entry(fil_zip_arch* a, const char* name, uint32_t flags, const fil_zip_open_prm* p) {
  if (!arch_ok(a) || !p || !name) return ERR_INVAL;
  if (flags & FIL_ZIP_O_CREAT) return open_create(a, name, flags, p);
  int32_t idx = fil_zip_find_entry(a, name, 0);
  if (idx < 0) return idx;
  return open_read(a, idx, flags, p);
}

extern "C" int32_t fil_zip_read(fil_zip_ent* e, void* buf, uint32_t len) {
  int32_t r = valid_read_ent(e);
  if (r) return r;
  if (writing(e) || (!buf && len)) return ERR_INVAL;
  if (e->failed) return ERR_INTEGRITY;
  uint32_t method = real_method(e);
  if (method != 0 && method != 8) return ERR_INVAL;
  auto* out = static_cast<uint8_t*>(buf);
  uint32_t done = 0;
  const bool had_left = e->usize_left != 0;
  while (done < len && e->usize_left && !e->z_end) {
    if (e->io_pos == e->io_len) {
      if (e->csize_left) {
        r = fill_input(e);
        if (r) {
          e->failed = 1;
          return r;
        }
      } else if (method == 0) {
        e->failed = 1;   // the data ends before the entry's size
        return ERR_INTEGRITY;
      }
      // A deflated stream whose input is all taken can still hold output that an earlier read
      // had no room for: inflate below gives it, and a stream that gives nothing more ends
      // short (Z_BUF_ERROR with no output).
    }
    uint32_t want = len - done < e->usize_left ? len - done : e->usize_left;
    uint32_t got;
    if (method == 0) {
      got = e->io_len - e->io_pos < want ? e->io_len - e->io_pos : want;
      memcpy(out + done, e->io + e->io_pos, got);
      e->io_pos += got;
    } else {
      e->zs.next_in = e->io + e->io_pos;
      e->zs.avail_in = e->io_len - e->io_pos;
      e->zs.next_out = out + done;
      e->zs.avail_out = want;
      int z = inflate(&e->zs, Z_NO_FLUSH);
      got = want - e->zs.avail_out;
      e->io_pos = e->io_len - e->zs.avail_in;
      if (z == Z_STREAM_END) {
        e->z_end = 1;
      } else if (z != Z_OK && !(z == Z_BUF_ERROR && got)) {
        e->failed = 1;
        return ERR_INTEGRITY;
      }
    }
    if (crc_carried(e)) e->crc = crc32(e->crc, out + done, got);
    done += got;
    e->usize_left -= got;
  }
  if (e->z_end && e->usize_left) {
    e->failed = 1;   // the stream ended before the entry's size
    return ERR_INTEGRITY;
  }
  // An entry that declares no bytes is judged at every read too: its check value must be that of
  // nothing, so a header that understates its data is not taken for an empty entry.
  const bool ended = had_left ? !e->usize_left : c_usize(e) == 0;
  if (ended && !(e->opts & FIL_ZIP_OPT_NO_CHECK) && !e->skip_check) {
    if (drain_mac(e) != ERR_OK || !integrity_ok(e)) {
      e->failed = 1;
      return ERR_INTEGRITY;
    }
  }
  return static_cast<int32_t>(done);
}

extern "C" int32_t fil_zip_write(fil_zip_ent* e, const void* data, uint32_t len) {
  if (!ent_ok(e) || !arch_ok(e->arch)) return ERR_BADF;
  if (!writing(e) || (!data && len)) return ERR_INVAL;
  if (e->failed) return ERR_IO;
  if (len && e->z_end) return ERR_INVAL;   // the stream was finished
  if (uint64_t{e->usize} + len > 0xFFFFFFFFu) return ERR_FBIG;
  e->crc = crc32(e->crc, static_cast<const Bytef*>(data), len);
  e->usize += len;
  int32_t w = 0;
  int32_t r = put_data(e, static_cast<const uint8_t*>(data), len, len == 0, &w);
  if (r) e->failed = 1;   // the entry is given up when it is closed
  return r ? r : w;
}

extern "C" int32_t fil_zip_seek(fil_zip_ent* e, int32_t ofst, uint32_t whence) {
  int32_t r = valid_read_ent(e);
  if (r) return r;
  if (writing(e) || whence > 2) return ERR_INVAL;
  int64_t size = c_usize(e);
  int64_t pos = size - e->usize_left;
  int64_t to = ofst + (whence == 1 ? pos : whence == 2 ? size : 0);
  if (to < 0 || to > size) return ERR_INVAL;
  if (to == pos) return static_cast<int32_t>(to);
  if (to == 0 || to < pos) {
    r = rewind(e);
    if (r) return r;
    pos = 0;
    if (!to) return 0;
  }
  if (real_method(e) == 0 && !e->enc && (e->opts & (FIL_ZIP_OPT_NO_CHECK | FIL_ZIP_OPT_DIRECT_SEEK))) {
    // A stored entry: go there directly (no integrity check is possible then).
    uint32_t skip = static_cast<uint32_t>(to - pos);
    uint32_t buffered = e->io_len - e->io_pos;
    if (uint64_t{e->csize_left} + buffered < skip) return ERR_INVAL;
    e->rd_ofst = e->rd_ofst - buffered + skip;
    e->csize_left = e->csize_left + buffered - skip;
    e->io_pos = e->io_len = 0;
    e->usize_left -= skip;
    e->skip_check = 1;
    return static_cast<int32_t>(to);
  }
  uint8_t piece[SEEK_PIECE];
  while (pos < to) {
    uint32_t n = to - pos < SEEK_PIECE ? static_cast<uint32_t>(to - pos) : SEEK_PIECE;
    int32_t got = fil_zip_read(e, piece, n);
    if (got < 0) return got;
    if (got == 0) break;
    pos += got;
  }
  return static_cast<int32_t>(pos);
}

extern "C" int32_t fil_zip_close_ent(fil_zip_ent* e) {
  if (!ent_ok(e)) return ERR_BADF;
  int32_t r = ERR_OK;
  if (writing(e) && arch_ok(e->arch)) {
    r = close_created(e);
    e->arch->state &= static_cast<uint8_t>(~FIL_ZIP_ARCH_WRITING);
  }
  ent_release(e);
  return r;
}

extern "C" fil_zip_ent* fil_zip_hndl_to_ent(int32_t hndl) {
  if (!fil_zip_is_hndl(hndl)) return nullptr;
  auto* e = static_cast<fil_zip_ent*>(mem_host_ptr(static_cast<uint32_t>(hndl) - 1));
  return ent_ok(e) ? e : nullptr;
}

extern "C" int32_t fil_zip_close_hndl(int32_t hndl) { return fil_zip_close_ent(fil_zip_hndl_to_ent(hndl)); }

extern "C" bool fil_hndl_is_bad(int32_t hndl) { return hndl >= -60 && hndl <= 0; }

extern "C" void fil_zip_release_open(void) {
  if (!g_pool) return;
  for (uint32_t i = 0; i < FIL_ZIP_ENT_CNT; ++i) {
    fil_zip_ent* e = ent_at(i);
    if (e->magic != ENT_OPEN) continue;
    // The archive records of the ended run are gone: the entry's count of them is not kept.
    e->arch = nullptr;
    ent_release(e);
  }
}

extern "C" int32_t zip_entry_seek(int32_t hndl, int32_t ofst, uint32_t whence) {
  return fil_zip_seek(fil_zip_hndl_to_ent(hndl), ofst, whence);
}

extern "C" int32_t zip_entry_read_ofst(int32_t hndl, void* buf, uint32_t len, int32_t ofst) {
  fil_zip_ent* e = fil_zip_hndl_to_ent(hndl);
  int32_t r = fil_zip_seek(e, ofst, 0);
  if (r < 0) return r;
  if (r != ofst) return ERR_INVAL;
  return fil_zip_read(e, buf, len);
}

extern "C" int32_t fil_zip_fstat(int32_t hndl, fil_stat* st) {
  fil_zip_ent* e = fil_zip_hndl_to_ent(hndl);
  if (!e || !st) return ERR_BADF;
  memset(st, 0, sizeof *st);
  uint32_t attr = utl_get_le32(e->cen + C_EXT_ATTR);
  st->mode = (attr & 0x10) ? FIL_S_IFDIR : FIL_S_IFREG;
  st->size = c_usize(e);
  uint32_t t = 0;
  utl_fat_to_secs(utl_get_le16(e->cen + C_DATE), utl_get_le16(e->cen + C_TIME), &t);
  st->atime = st->mtime = st->ctime = t;
  st->blksize = 1;
  st->blocks = c_csize(e);
  st->attr = attr;
  memcpy(st->fs_name, "zip", 4);
  return ERR_OK;
}

extern "C" bool fil_zip_verify_ent(int32_t hndl, uint32_t* crc) { return fil_zip_ent_check(fil_zip_hndl_to_ent(hndl), crc); }

extern "C" bool fil_zip_ent_check(fil_zip_ent* e, uint32_t* crc) {
  if (!e || writing(e) || !arch_ok(e->arch) || rewind(e) != ERR_OK) return false;
  uint8_t piece[SEEK_PIECE];
  uint32_t save = e->opts;
  e->opts &= ~FIL_ZIP_OPT_NO_CHECK;
  // The reads leave the CRC of an AE-2 entry to the caller that asks for it.
  bool own_crc = crc && !crc_carried(e);
  uint32_t c = crc32(0L, Z_NULL, 0);
  int32_t got;
  do {
    got = fil_zip_read(e, piece, sizeof piece);
    if (own_crc && got > 0) c = crc32(c, piece, static_cast<uInt>(got));
  } while (got > 0);
  e->opts = save;
  if (crc) *crc = own_crc ? c : e->crc;
  return got == 0 && !e->usize_left && !e->failed && integrity_ok(e);
}

extern "C" int32_t fil_zip_extract(int32_t hndl, int32_t out_fh, void* buf, uint32_t size) {
  fil_zip_ent* e = fil_zip_hndl_to_ent(hndl);
  if (!e) return ERR_BADF;
  if (!buf || !size) return ERR_INVAL;
  if (writing(e) || !arch_ok(e->arch)) return ERR_BADF;
  int32_t r = rewind(e);
  if (r < 0) return r;
  uint64_t at = 0;
  for (;;) {
    int32_t got = fil_zip_read(e, buf, size);
    if (got < 0) return got;
    if (got == 0) break;
    if (!write_at(out_fh, buf, static_cast<uint32_t>(got), at)) return ERR_IO;
    at += static_cast<uint32_t>(got);
  }
  r = FIL_vfs_truncate(out_fh, c_usize(e), 0);
  if (r) return r;
  uint32_t t = 0;
  if (utl_fat_to_secs(utl_get_le16(e->cen + C_DATE), utl_get_le16(e->cen + C_TIME), &t) == 0) {
    fil_iattr ia{};
    ia.atime = ia.mtime = t;
    ia.valid = FIL_ATTR_ATIME | FIL_ATTR_MTIME | FIL_ATTR_ATIME_SET | FIL_ATTR_MTIME_SET;
    fil_vfs_set_iattr(out_fh, &ia);
  }
  return e->usize_left ? ERR_IO : ERR_OK;
}

namespace {

// A name that would leave the target directory.
bool unsafe_name(const char* n) {
  if (!*n || *n == '/' || *n == '\\') return true;
  const char* seg = n;
  for (const char* c = n;; ++c) {
    if (*c == '/' || *c == '\\' || !*c) {
      if (c - seg == 2 && seg[0] == '.' && seg[1] == '.') return true;
      if (!*c) break;
      seg = c + 1;
    }
  }
  return false;
}

void make_parents(char* path) {
  for (char* c = path + 1; *c; ++c) {
    if (*c != '/') continue;
    *c = 0;
    FIL_vfs_mkdir(path, 0);
    *c = '/';
  }
}

}  // namespace

extern "C" int32_t fil_zip_extract_to_dir(fil_zip_arch* a, int32_t idx, const char* dir, const char* name) {
  if (!arch_ok(a) || !dir) return ERR_INVAL;
  char ename[FIL_ZIP_NAME_MAX + 1];
  uint8_t hdr[CENTRAL_LEN];
  uint8_t x[EXTRA_MAX];
  if (!name) {
    int32_t r = read_central(a, idx, hdr, ename, sizeof ename, x, sizeof x, nullptr);
    if (r) return r == ERR_NAMETOOLONG ? ERR_INVAL : r;
    name = ename;
  }
  if (unsafe_name(name)) return ERR_INVAL;
  char path[FIL_ZIP_NAME_MAX + 1];
  if (utl_snprintf(path, sizeof path, "%s/%s", dir, name) < 0) return ERR_INVAL;
  krnl_buf_lock lock;
  if (!lock.ok) return ERR_BUSY;
  fil_zip_open_prm p = krnl_prm(nullptr);
  int32_t h = fil_zip_open_entry_idx(a, idx, FIL_ZIP_O_READ, &p);
  if (h < 0) return h;
  fil_stat st;
  fil_zip_fstat(h, &st);
  int32_t r;
  if (st.mode == FIL_S_IFDIR) {
    size_t n = strlen(path);
    while (n > 1 && path[n - 1] == '/') path[--n] = 0;
    r = FIL_vfs_mkdir(path, 0);
    if (r == ERR_EXIST) r = ERR_OK;
    if (r > 0) r = ERR_OK;
  } else {
    int32_t out = FIL_vfs_open(path, 14, 0x777);
    if (out <= 0) {
      make_parents(path);
      out = FIL_vfs_open(path, 14, 0x777);
    }
    if (out <= 0) {
      r = out < 0 ? out : ERR_IO;
    } else {
      uint8_t buf[COPY_PIECE];
      r = fil_zip_extract(h, out, buf, sizeof buf);
      FIL_vfs_close(out);
      if (r) FIL_vfs_delete(path);
    }
  }
  fil_zip_close_hndl(h);
  return r;
}

extern "C" int32_t fil_zip_verify_range(fil_zip_arch* a, int32_t first, int32_t last) {
  if (!arch_ok(a) || first < 0 || last < first || static_cast<uint32_t>(last) >= ent_cnt(a)) return ERR_INVAL;
  for (int32_t i = first; i <= last; ++i) {
    krnl_buf_lock lock;
    if (!lock.ok) return ERR_BUSY;
    fil_zip_open_prm p = krnl_prm(nullptr);
    int32_t h = fil_zip_open_entry_idx(a, i, FIL_ZIP_O_READ, &p);
    if (h < 0) return ERR_INTEGRITY;
    bool ok = fil_zip_verify_ent(h, nullptr);
    fil_zip_close_hndl(h);
    if (!ok) return ERR_INTEGRITY;
  }
  return ERR_OK;
}

extern "C" int32_t fil_zip_verify_arch(const char* path, const char* password) {
  fil_zip_arch a;
  int32_t r = fil_zip_open(path, FIL_ZIP_O_READ, &a, password);
  if (r) return r;
  if (!arch_ok(&a)) return ERR_INVAL;
  if (ent_cnt(&a)) r = fil_zip_verify_range(&a, 0, static_cast<int32_t>(ent_cnt(&a)) - 1);
  fil_zip_close(&a);
  return r;
}

extern "C" int32_t fil_zip_extract_named(const char* path, const char* entry, const char* dir, const char* out_name,
                                         const char* password) {
  if (!path || !entry || !dir) return ERR_INVAL;
  fil_zip_arch a;
  int32_t r = fil_zip_open(path, FIL_ZIP_O_READ, &a, password);
  if (r) return r;
  if (!arch_ok(&a)) return ERR_INVAL;
  int32_t idx = fil_zip_find_entry(&a, entry, 0);
  r = idx < 0 ? idx : fil_zip_extract_to_dir(&a, idx, dir, out_name);
  fil_zip_close(&a);
  return r;
}

extern "C" int32_t fil_zip_stat_named(fil_zip_arch* a, const char* name, fil_stat* st) {
  if (!arch_ok(a) || !name || !st) return ERR_INVAL;
  krnl_buf_lock lock;
  if (!lock.ok) return ERR_BUSY;
  fil_zip_open_prm p = krnl_prm(nullptr);
  p.opts = FIL_ZIP_OPT_NO_CHECK;
  int32_t h = fil_zip_open_entry(a, name, FIL_ZIP_O_READ, &p);
  if (h < 0) return h;
  int32_t r = fil_zip_fstat(h, st);
  fil_zip_close_hndl(h);
  return r;
}
