// The map datum: the user's datum choice and its ellipsoid as one 84-byte registry record, filled
// from the datum and ellipsoid tables of the aviation database, "WGS 84" the built-in fallback.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  CDP_DTM_TAG = 3025,
  CDP_DTM_REC_SIZE = 84,
  CDP_DTM_NAME_LEN = 20,
  CDP_DTM_ELPS_SIZE = 44,
  // Database sections of the datum (22-byte records) and ellipsoid (23-byte records) tables.
  ADB_DTM_SEC = 72,
  ADB_ELPS_SEC = 73,
  ADB_DTM_REC_SIZE = 22,
  ADB_ELPS_REC_SIZE = 23,
};

#pragma pack(push, 1)
struct cdp_dtm_rec {
  uint8_t idx;
  char name[21];
  uint8_t reserved1[2];
  float dx, dy, dz;
  float a, f, e2, da, df_term;
  char elps_name[21];
  uint8_t reserved2[3];
  uint8_t set;
  uint8_t from_db;
  uint8_t wgs84_idx;
  uint8_t reserved3;
};
#pragma pack(pop)
static_assert(sizeof(cdp_dtm_rec) == CDP_DTM_REC_SIZE);
static_assert(offsetof(cdp_dtm_rec, name) == 1 && offsetof(cdp_dtm_rec, dx) == 24 && offsetof(cdp_dtm_rec, a) == 36);
static_assert(offsetof(cdp_dtm_rec, f) == 40 && offsetof(cdp_dtm_rec, e2) == 44 && offsetof(cdp_dtm_rec, da) == 48);
static_assert(offsetof(cdp_dtm_rec, df_term) == 52 && offsetof(cdp_dtm_rec, elps_name) == 56);
static_assert(offsetof(cdp_dtm_rec, set) == 80 && offsetof(cdp_dtm_rec, from_db) == 81 && offsetof(cdp_dtm_rec, wgs84_idx) == 82);

extern "C" {
void cdp_dtm_get_count(uint32_t* count, uint8_t* from_db);
void cdp_dtm_get_name(uint32_t index, char* out);
int32_t cdp_dtm_read_rec(cdp_dtm_rec* rec);
void cdp_dtm_get_ellipsoid(uint8_t* out);
// The 44-byte block of record 3025 from its semi-major axis on: the earth model's semi-major
// axis, flattening and eccentricity squared are its first three floats (all zero unread).
void cdp_freq_get_reg3025_blk(uint8_t* out);
void cdp_dtm_set(cdp_dtm_rec* rec);
void cdp_dtm_init(void);
}
