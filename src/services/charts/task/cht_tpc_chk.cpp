// The raster source's background check of its archives: once per start, every chart of every
// airport is looked up in its archive (first pass: the member's time stamp against the
// database's) and every archive is verified once (second pass). A failed check raises the
// database-error alert.
#include "cht_tpc_chk.h"

#include <cstring>

#include "cht_tpc.h"
#include "cht_tpc_hdr.h"
#include "cht_tpc_open.h"
#include "fil_usr_stubs.h"
#include "fil_zip_tree.h"
#include "hwm_usr.h"
#include "sys_usr_alrt.h"
#include "tpc_rgn.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t { SEEN_MAX = 120, SEEN_LEN = 10, ZIP_SMPHR = 10, CRC_REG = 17, ALERT_ID = 2043 };
enum : int32_t { CHK_FAILED = -15 };

struct {
  char apt_arch[14] = {};
  int32_t apt_open = CHK_FAILED;
  fil_zip_arch apt_ctx{};
  fil_zip_arch folder_ctx{};
  char seen[SEEN_MAX][SEEN_LEN] = {};
  uint32_t seen_cnt = 0;
  bool use_crc = false;
} g;

void close_apt_arch(void) {
  if (g.apt_open == ERR_OK) fil_zip_close(&g.apt_ctx);
  g.apt_open = CHK_FAILED;
  g.apt_arch[0] = 0;
}

// Whether a folder archive is met for the first time in this pass (counted up to 120 names;
// beyond them every one counts as new).
bool first_seen(const char* name) {
  for (uint32_t i = 0; i < g.seen_cnt; ++i)
    if (std::strncmp(g.seen[i], name, SEEN_LEN) == 0) return false;
  // A slot is cleared before it takes a name, so that shorter names stay terminated.
  if (g.seen_cnt < SEEN_MAX) std::memset(g.seen[g.seen_cnt], 0, SEEN_LEN);
  if (g.seen_cnt < SEEN_MAX) std::memcpy(g.seen[g.seen_cnt++], name, strnlen(name, SEEN_LEN));
  return true;
}

// A whole archive: by the file system's CRC over the file, which ends with the CRC register of
// its contents, or by reading and verifying every entry.
int32_t check_archive(fil_zip_arch* a) {
  if (g.use_crc) {
    uint32_t crc = 0;
    return fil_usr_crc32(a->fh, 0, 0, &crc);
  }
  const int32_t n = fil_zip_get_entry_cnt(a);
  if (n <= 0) return n < 0 ? n : 0;
  return fil_zip_check_entries(a, 0, n - 1);
}

void raise_alert(void) {
  uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  utl_put_le16(rec, ALERT_ID);
  std::strcpy(reinterpret_cast<char*>(rec + SYS_ALRT_NAME_OFST), " DB ERR");
  std::strncpy(reinterpret_cast<char*>(rec + SYS_ALRT_MSG_OFST), " Plateview database error exists.", 50);
  const uint8_t tail[14] = {3, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0xFF, 0xFF, 0, 0};
  std::memcpy(rec + 70, tail, sizeof tail);
  sys_alrt_set_with_lru_name(rec);
}

}  // namespace

extern "C" {

int32_t fil_zip_check_entries(fil_zip_arch* a, int32_t first, int32_t last) {
  if (tsk_usr_reserve_smphr(ZIP_SMPHR, -1) != TSK_OK) return ERR_BUSY;
  const int32_t r = fil_zip_verify_range(a, first, last);
  tsk_usr_release_smphr(ZIP_SMPHR);
  return r;
}

void cht_tpc_chk_reset(void) {
  close_apt_arch();
  g.use_crc = hwm_usr_read_reg(CRC_REG) == 0;
  cht_tpc_hdr_check();
}

int32_t cht_tpc_chk_chrt(const tpc_apt_rec* apt, const tpc_chrt_rec* rec, uint32_t pass) {
  const bool folder = rec->flags & 1;
  fil_zip_arch* a = nullptr;
  bool fresh = true;
  if (folder) {
    fresh = first_seen(rec->ext);
    a = &g.folder_ctx;
    if (cht_tpc_arch_open(rec->ext, a) != ERR_OK) return CHK_FAILED;
  } else {
    if (g.apt_open == ERR_OK && std::strcmp(g.apt_arch, apt->name) == 0) {
      fresh = false;
    } else {
      close_apt_arch();
      tpc_copy_txt(g.apt_arch, apt->name, sizeof g.apt_arch);
      g.apt_open = cht_tpc_arch_open(apt->name, &g.apt_ctx);
    }
    if (g.apt_open != ERR_OK) return CHK_FAILED;
    a = &g.apt_ctx;
  }
  int32_t r = 0;
  if (pass == 1) {
    fil_stat st{};
    if (fil_zip_stat_entry(a, rec->index, &st) != ERR_OK || st.mtime != rec->file_ref) r = CHK_FAILED;
  } else if (fresh) {
    r = check_archive(a);
  }
  if (folder) fil_zip_close(a);
  return r;
}

int32_t cht_tpc_chk_db(void) {
  for (uint32_t pass = 1; pass <= 2; ++pass) {
    close_apt_arch();
    g.seen_cnt = 0;
    uint32_t apts = 0;
    if (tpc_get_apt_cnt(&apts) != 0) return CHK_FAILED;
    for (uint32_t i = 0; i < apts; ++i) {
      tpc_apt_rec apt;
      if (tpc_get_apt(i, &apt) != 0) return CHK_FAILED;
      for (uint32_t j = 0; j < apt.chrt_cnt; ++j) {
        tpc_chrt_rec rec;
        int64_t next = 0;
        int32_t r = tpc_get_chrt(&apt, &rec, &next, j);
        if (r == 0) r = cht_tpc_chk_chrt(&apt, &rec, pass);
        if (r != 0) {
          close_apt_arch();
          return r;
        }
      }
      close_apt_arch();
    }
  }
  return 0;
}

void cht_tpc_bkgd(void) {
  if (!cht_tpc_take_chk_request()) return;
  if (cht_tpc_chk_db() != 0) raise_alert();
}

}  // extern "C"
