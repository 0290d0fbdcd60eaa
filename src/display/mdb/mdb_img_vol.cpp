// The map container reader's volumes: setting up the tables, mounting a container image from the
// header in its region's first sector (or the first sector of a partition), scanning its
// directory for the used clusters and contiguity, and the volume information for callers.
#include <cstring>

#include "hwm_pvg.h"
#include "mdb_img_prv.h"

namespace {

constexpr uint32_t HDR_WORD_A = 0x08, HDR_WORD_B = 0x0A, HDR_BYTE_C = 0x0E, HDR_KIND = 0x10, HDR_BLK = 0x16,
                   HDR_CHARS = 0x30, HDR_DATE = 0x39, HDR_DIR_START = 0x40, HDR_SIG = 0x41, HDR_DESC1 = 0x49,
                   HDR_SCTR_EXP = 0x61, HDR_CLSTR_EXP = 0x62, HDR_CLSTR_CNT = 0x63, HDR_DESC2 = 0x65,
                   HDR_PART_FIRST = 0x1C6, PART_ENTRY_SIZE = 0x10;
constexpr uint32_t DESC1_LEN = 20, DESC2_LEN = 30;
// Bytes per directory entry (240 clusters) must fit 32 bits.
constexpr uint8_t MAX_CLSTR_EXP = 15;
constexpr uint8_t SIGNATURE[8] = {'T', 'A', 'V', 'R', 'I', 'K', 0, 0};
constexpr int32_t NOT_AN_IMAGE = 1;

void copy_hdr_fields(mdb_img_vol& v, const uint8_t* s) {
  v.hdr_word_a = mdb_img_le16(s + HDR_WORD_A);
  v.hdr_word_b = mdb_img_le16(s + HDR_WORD_B);
  v.hdr_byte_c = s[HDR_BYTE_C];
  memcpy(v.hdr_chars, s + HDR_CHARS, sizeof v.hdr_chars);
  v.hdr_date = mdb_img_le16(s + HDR_DATE);
  v.hdr_3b = s[0x3B];
  v.hdr_3c = s[0x3C];
  v.hdr_3d = s[0x3D];
  v.hdr_3e = s[0x3E];
  v.hdr_3f = s[0x3F];
}

void copy_desc(mdb_img_vol& v, const uint8_t* s) {
  // Both pieces fill at most 50 of the 51 bytes. The last byte therefore stays a space, which the
  // trimming loop turns into 0, so the text is always terminated.
  memset(v.desc, ' ', sizeof v.desc);
  memcpy(v.desc, s + HDR_DESC1, DESC1_LEN);
  if (s[HDR_DESC2] != 0) memcpy(v.desc + DESC1_LEN, s + HDR_DESC2, DESC2_LEN);
  for (int i = MDB_IMG_DESC_LEN - 1; i >= 0 && v.desc[i] == ' '; --i) v.desc[i] = 0;
}

// Finds the sector that carries the signature: sector 0 or the first sector of a partition.
int32_t find_signature(uint32_t vol, uint8_t* buf, uint32_t* base) {
  if (memcmp(buf + HDR_SIG, SIGNATURE, sizeof SIGNATURE) == 0) {
    *base = 0;
    return MDB_IMG_OK;
  }
  // All four start sectors are collected first, because the reads below overwrite the buffer that
  // holds the table.
  uint32_t first[4];
  for (uint32_t p = 0; p < 4; ++p) first[p] = mdb_img_le32(buf + HDR_PART_FIRST + p * PART_ENTRY_SIZE);
  for (uint32_t p = 0; p < 4; ++p) {
    // A start above 30 bits would be cut by mdb_img_addr and lead to a different sector, so it is
    // passed over. A start of 0 only reads sector 0 again, which is already known not to match.
    if (first[p] > MDB_IMG_SCTR_BITS) continue;
    if (mdb_img_read_sctr(mdb_img_addr(vol, first[p]), buf) != MDB_IMG_OK) return MDB_IMG_FAIL;
    if (memcmp(buf + HDR_SIG, SIGNATURE, sizeof SIGNATURE) == 0) {
      *base = first[p];
      return MDB_IMG_OK;
    }
  }
  return NOT_AN_IMAGE;
}

bool same_file(const uint8_t* a, const uint8_t* b) { return memcmp(a + MDB_DIR_NAME, b + MDB_DIR_NAME, 11) == 0; }

// Walks the directory: used clusters, contiguity and the last sector in use.
int32_t scan_dir(uint32_t vol, mdb_img_vol& v, uint8_t* buf) {
  // Only the 32 bytes ahead of the cluster list are kept from the previous entry, enough to
  // compare name and part number.
  uint8_t prev[MDB_DIR_CLSTRS];
  bool have_prev = false, contig = true;
  uint32_t used = 0, run = 0, last_used = v.dir_start;
  for (uint32_t d = 0; d < v.dir_sctr_cnt; ++d) {
    const uint32_t sctr = v.dir_start + d;
    if (mdb_img_read_sctr(mdb_img_addr(vol, v.img_base + sctr), buf) != MDB_IMG_OK) return MDB_IMG_FAIL;
    const bool in_use = buf[MDB_DIR_IN_USE] == 1;
    if (in_use) {
      last_used = sctr;
      const uint8_t part = buf[MDB_DIR_PART];
      // A later part must follow directly after the part before it, in the neighbouring directory
      // sector; an unused entry between them ends contiguity.
      if (part > 0 && !(have_prev && same_file(prev, buf) && prev[MDB_DIR_PART] + 1 == part)) contig = false;
      for (uint32_t k = 0; k < MDB_IMG_SLOTS_PER_ENTRY; ++k) {
        const uint16_t c = mdb_img_le16(buf + MDB_DIR_CLSTRS + 2 * k);
        if (c >= v.clstr_cnt) continue;
        // Contiguous means that the clusters, taken in directory order, count 0, 1, 2 and so on
        // without a gap. The list 0, 1, 3 fails at its third slot, where run is 2. Slots at or
        // above the cluster count, including the 0xFFFF filler, are skipped and do not break the
        // run.
        if (c != run) contig = false;
        ++run;
        ++used;
      }
    }
    have_prev = in_use;
    memcpy(prev, buf, sizeof prev);
  }
  if (contig) v.flags |= MDB_IMG_VOL_CONTIG;
  v.used_clstr_cnt = static_cast<uint16_t>(used > 0xFFFF ? 0xFFFF : used);
  // The directory is cut after its last entry in use, so later searches skip the unused tail. With
  // a start of 8 and the last used sector 30, the count becomes 23.
  v.dir_sctr_cnt = static_cast<uint16_t>(last_used - v.dir_start + 1);
  return MDB_IMG_OK;
}

}  // namespace

int32_t mdb_img_mount(uint32_t vol, uint8_t* buf) {
  mdb_img_vol& v = mdb_img_t.vol[vol];
  // The record stays unmounted until the last step succeeds, so each early return leaves mounted
  // at 0. buf is the single work sector and is overwritten by every read, so header values must be
  // taken out before the next one.
  memset(&v, 0, sizeof v);
  if (mdb_img_read_sctr(mdb_img_addr(vol, 0), buf) != MDB_IMG_OK) return MDB_IMG_FAIL;
  if (memcmp(buf + HDR_KIND, "DSKIMG", 6) != 0 && memcmp(buf + HDR_KIND, "DSDIMG", 6) != 0) return NOT_AN_IMAGE;
  if (mdb_img_le16(buf + HDR_BLK) != 0x0200) return MDB_IMG_OK;
  // These fields come from sector 0, so they are copied before find_signature may load a
  // partition's sector into the buffer. The fields below come from the sector that carries the
  // signature.
  copy_hdr_fields(v, buf);
  uint32_t base = 0;
  const int32_t found = find_signature(vol, buf, &base);
  if (found != MDB_IMG_OK) return found;

  v.dir_start_byte = buf[HDR_DIR_START];
  v.img_base = base;
  v.sctr_exp = buf[HDR_SCTR_EXP];
  v.clstr_exp = buf[HDR_CLSTR_EXP];
  v.clstr_cnt = mdb_img_le16(buf + HDR_CLSTR_CNT);
  // A stored byte of 0 selects sector 256, a value one byte cannot hold.
  v.dir_start = v.dir_start_byte ? v.dir_start_byte : 256;
  copy_desc(v, buf);
  if (v.sctr_exp != 9 || v.clstr_exp > MAX_CLSTR_EXP) return NOT_AN_IMAGE;
  v.sctr_size = MDB_IMG_SCTR_SIZE;
  v.sctr_mask = MDB_IMG_SCTR_SIZE - 1;
  v.clstr_mask = static_cast<uint16_t>((1u << v.clstr_exp) - 1);
  v.sctrs_per_entry = MDB_IMG_SLOTS_PER_ENTRY << v.clstr_exp;
  // At the largest accepted exponent, 15, this is 240 * 32768 * 512 = 4026531840, which still
  // fits; an exponent of 16 would overflow.
  v.bytes_per_entry = v.sctrs_per_entry * MDB_IMG_SCTR_SIZE;

  // The first entry describes the header and directory area itself.
  if (mdb_img_read_sctr(mdb_img_addr(vol, v.img_base + v.dir_start), buf) != MDB_IMG_OK) return MDB_IMG_FAIL;
  if (buf[MDB_DIR_IN_USE] != 1) return MDB_IMG_OK;
  const uint32_t area_sctrs = mdb_img_le32(buf + MDB_DIR_SIZE) / MDB_IMG_SCTR_SIZE;
  // This keeps the subtraction from wrapping and the count within 16 bits. An area of 20480 bytes
  // is 40 sectors; with the directory starting at sector 8, that leaves 32 entries.
  if (area_sctrs <= v.dir_start || area_sctrs - v.dir_start > 0xFFFF) return NOT_AN_IMAGE;
  v.dir_sctr_cnt = static_cast<uint16_t>(area_sctrs - v.dir_start);
  const int32_t scanned = scan_dir(vol, v, buf);
  if (scanned != MDB_IMG_OK) return scanned;
  v.mounted = 1;
  return MDB_IMG_OK;
}

void mdb_img_init(void) {
  // Zero means closed, invalid or unmounted for the other tables, but address 0 is a real sector
  // of volume 0, so the blocks need their own set-up. No volume is mounted here.
  memset(&mdb_img_t, 0, sizeof mdb_img_t);
  mdb_img_blk_init();
}

void mdb_img_remount(uint32_t vol) {
  if (vol >= MDB_IMG_VOL_CNT) return;
  mdb_img_lock();
  mdb_img_t.vol[vol].mounted = 0;
  for (mdb_img_file& f : mdb_img_t.file) {
    if (!(f.flags & MDB_IMG_FILE_IN_USE) || mdb_img_file_vol(&f) != vol) continue;
    // Handles give up their blocks before mdb_img_blk_forget_vol runs, because that function
    // empties only unreferenced blocks. Callers' pointers to these handles then fail the open
    // check until the handle is given out again.
    mdb_img_blk_drop(f.blk);
    memset(&f, 0, sizeof f);
  }
  for (mdb_img_dir_ce& e : mdb_img_t.dir)
    if (((e.flags >> MDB_IMG_FILE_VOL_SHIFT) & 3u) == vol) e.flags = 0;
  mdb_img_blk_forget_vol(vol);
  // The mount reads straight from the region into one borrowed buffer, so scanning a whole
  // directory does not push the other volume's blocks out of the cache. The buffer has no
  // reference, and the semaphore held throughout keeps others from taking it.
  mdb_img_blk* work = mdb_img_blk_take_work();
  if (work) mdb_img_mount(vol, work->data);
  // The flag decides, not the mount's result: a record filled only in part is wiped.
  if (!mdb_img_t.vol[vol].mounted) memset(&mdb_img_t.vol[vol], 0, sizeof(mdb_img_vol));
  mdb_img_unlock();
}

void mdb_img_updt_rgn_status(void) {
  static const uint32_t RGN[MDB_IMG_VOL_CNT] = {7, 25};
  for (uint32_t v = 0; v < MDB_IMG_VOL_CNT; ++v) {
    uint32_t size = 0;
    uint8_t kind = 0;
    HWM_pvg_rgn_status(RGN[v], &size, &kind);
    // The remount follows whatever the status call reports, so this function closes every open
    // handle on both volumes.
    mdb_img_remount(v);
  }
}

int32_t mdb_img_get_vol_info(uint32_t vol, mdb_img_vol_info* info) {
  if (vol >= MDB_IMG_VOL_CNT || !info) return MDB_IMG_FAIL;
  // Copying under the semaphore keeps a remount by another task from mixing old and new values. If
  // the volume is not mounted, *info is left untouched.
  mdb_img_lock();
  const mdb_img_vol& v = mdb_img_t.vol[vol];
  const bool mounted = v.mounted != 0;
  if (mounted) {
    info->sctr_size = v.sctr_size;
    // The mask is one less than the sectors per cluster: exponent 3 gives mask 7 and so 8 sectors.
    info->sctrs_per_clstr = static_cast<uint16_t>(v.clstr_mask + 1u);
    info->clstr_cnt = v.clstr_cnt;
    info->used_clstr_cnt = v.used_clstr_cnt;
    info->hdr_word_a = v.hdr_word_a;
    info->hdr_word_b = v.hdr_word_b;
    info->hdr_byte_c = v.hdr_byte_c;
    info->dir_start_byte = v.dir_start_byte;
    memcpy(info->hdr_chars, v.hdr_chars, sizeof info->hdr_chars);
    info->hdr_3b = v.hdr_3b;
    info->hdr_3c = v.hdr_3c;
    info->hdr_date = v.hdr_date;
    info->hdr_3d = v.hdr_3d;
    info->hdr_3e = v.hdr_3e;
    info->hdr_3f = v.hdr_3f;
    memcpy(info->desc, v.desc, sizeof info->desc);
  }
  mdb_img_unlock();
  return mounted ? MDB_IMG_OK : MDB_IMG_FAIL;
}
