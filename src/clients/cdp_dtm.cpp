// The map datum record (registry tag 3025): the selected datum's name, shift and ellipsoid from
// the aviation database's tables, or WGS 84 when the database has none; kept in step with the
// database at start, so that a changed database sets the datum back to WGS 84.
#include "cdp_dtm.h"

#include <cstring>

#include "adb_hdr.h"
#include "hwm_usr.h"
#include "reg_usr.h"
#include "utl_bytes.h"

namespace {

constexpr float WGS84_A = 6378137.0f;
constexpr float WGS84_F = 0.0033528106f;
const char WGS84_NAME[] = "WGS 84              ";   // padded to 20
enum : uint32_t { IDX_MAX = 255 };

// The datum table of the database, or null (a table needs records of at least 22 bytes).
const adb_sec_ent* table(uint32_t sec, uint32_t rec_min) {
  const adb_sec_ent* s = adb_hdr_get_sec(sec);
  return s && s->count && s->rec_size >= rec_min ? s : nullptr;
}

uint32_t dtm_count() {
  const adb_sec_ent* s = table(ADB_DTM_SEC, ADB_DTM_REC_SIZE);
  if (!s) return 1;
  return s->count > IDX_MAX ? IDX_MAX : s->count;
}

// The index of "WGS 84" in the current list; the count when it is not there.
uint32_t wgs84_index() {
  uint32_t n = dtm_count();
  char name[21];
  for (uint32_t i = 0; i < n; ++i) {
    cdp_dtm_get_name(i, name);
    if (memcmp(name, WGS84_NAME, CDP_DTM_NAME_LEN) == 0) return i;
  }
  return n;
}

}  // namespace

extern "C" void cdp_dtm_get_count(uint32_t* count, uint8_t* from_db) {
  if (count) *count = dtm_count();
  if (from_db) *from_db = table(ADB_DTM_SEC, ADB_DTM_REC_SIZE) ? 1 : 0;
}

extern "C" void cdp_dtm_get_name(uint32_t index, char* out) {
  if (!out) return;
  const adb_sec_ent* s = table(ADB_DTM_SEC, ADB_DTM_REC_SIZE);
  uint8_t r[ADB_DTM_REC_SIZE];
  if (index >= dtm_count() || (s && hwm_usr_read_rgn(ADB_RGN, s->ofst + index * s->rec_size, sizeof r, r) != 0)) {
    memset(out, '_', CDP_DTM_NAME_LEN);
    out[CDP_DTM_NAME_LEN] = 0;
    return;
  }
  if (!s) {
    memcpy(out, WGS84_NAME, CDP_DTM_NAME_LEN + 1);
    return;
  }
  adb_sixbit_decode(out, r, 15, CDP_DTM_NAME_LEN);
}

extern "C" int32_t cdp_dtm_read_rec(cdp_dtm_rec* rec) { return REG_read_or_assert(CDP_DTM_TAG, rec, sizeof *rec); }

extern "C" void cdp_freq_get_reg3025_blk(uint8_t* out) {
  if (!out) return;
  cdp_dtm_rec r;
  memset(&r, 0, sizeof r);
  cdp_dtm_read_rec(&r);
  memcpy(out, reinterpret_cast<const uint8_t*>(&r) + offsetof(cdp_dtm_rec, a), CDP_DTM_ELPS_SIZE);
}

extern "C" void cdp_dtm_get_ellipsoid(uint8_t* out) { cdp_freq_get_reg3025_blk(out); }

// A datum or ellipsoid record that the database does not hold leaves the WGS 84 values.
extern "C" void cdp_dtm_set(cdp_dtm_rec* rec) {
  if (!rec) return;
  rec->dx = rec->dy = rec->dz = 0.0f;
  rec->a = WGS84_A;
  rec->f = WGS84_F;
  memset(rec->elps_name, 0, sizeof rec->elps_name);
  memcpy(rec->name, WGS84_NAME, sizeof rec->name);
  rec->set = 1;
  const adb_sec_ent* ds = table(ADB_DTM_SEC, ADB_DTM_REC_SIZE);
  uint8_t d[ADB_DTM_REC_SIZE];
  if (rec->from_db && ds && rec->idx < dtm_count() &&
      hwm_usr_read_rgn(ADB_RGN, ds->ofst + rec->idx * ds->rec_size, sizeof d, d) == 0) {
    adb_sixbit_decode(rec->name, d, 15, CDP_DTM_NAME_LEN);
    rec->dx = static_cast<int16_t>(utl_get_le16(d + 16));
    rec->dy = static_cast<int16_t>(utl_get_le16(d + 18));
    rec->dz = static_cast<int16_t>(utl_get_le16(d + 20));
    const adb_sec_ent* es = table(ADB_ELPS_SEC, ADB_ELPS_REC_SIZE);
    uint8_t e[ADB_ELPS_REC_SIZE];
    if (es && d[15] < es->count && hwm_usr_read_rgn(ADB_RGN, es->ofst + d[15] * es->rec_size, sizeof e, e) == 0) {
      uint32_t a = utl_get_le32(e), f = utl_get_le32(e + 4);
      memcpy(&rec->a, &a, 4);
      memcpy(&rec->f, &f, 4);
      adb_sixbit_decode(rec->elps_name, e + 8, 15, CDP_DTM_NAME_LEN);
    }
  }
  rec->e2 = 2.0f * rec->f - rec->f * rec->f;
  rec->da = rec->a - WGS84_A;
  rec->df_term = static_cast<float>(6378137.0 * (double{rec->f} - double{WGS84_F}) +
                                    0.0033528106647474805 * (double{rec->a} - 6378137.0));
  REG_write(CDP_DTM_TAG, rec, sizeof *rec);
}

extern "C" void cdp_dtm_init(void) {
  cdp_dtm_rec r;
  memset(&r, 0, sizeof r);
  cdp_dtm_read_rec(&r);
  uint32_t idx = wgs84_index();
  if (r.set && idx == r.wgs84_idx) return;
  uint8_t from_db;
  cdp_dtm_get_count(nullptr, &from_db);
  r.from_db = from_db;
  idx = wgs84_index();
  r.idx = static_cast<uint8_t>(idx);
  r.wgs84_idx = static_cast<uint8_t>(idx);
  cdp_dtm_set(&r);
}
