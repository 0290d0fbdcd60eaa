// The task-side state of the three terrain databases (terrain in region 10, obstacles in 21,
// airport terrain in 23): their reader, the elevation biases from their headers, the status word
// and the caches of the last lookups.
#pragma once
#include <cstdint>

enum : uint32_t {
  TDB_TERRAIN = 0,
  TDB_OBSTACLES = 1,
  TDB_APT_TERRAIN = 2,
  TDB_HDR_OFST = 152,
  TDB_OBST_HDR_SIZE = 20,
  TDB_READ_FAILED = 1,
  TDB_OBST_HDR_BAD = 4,
  TDB_STATUS_NO_OBST = 7,
};

struct tdb_state_rec {
  uint16_t status;          // 0 after the headers were read; 7 without an obstacle header
  uint8_t read_ok;          // 1 when all three header reads succeeded
  int16_t apt_bias, terr_bias, obst_bias;
  uint8_t band_cache[44];
  uint8_t last_point[20];
  uint8_t last_blk[28];
  int32_t quad_south, quad_west, quad_north, quad_east;
  uint8_t apt_key[8];
};

extern "C" {
// Reads len bytes at ofst of database type 0, 1 or 2: 0; 1 for a failed read or another type,
// the buffer zero-filled.
uint32_t tdb_read_db(uint32_t type, void* buf, uint32_t len, uint32_t ofst);
// tdb_read_db at *ofst, which advances by len when the read succeeds.
uint32_t tdb_read_adv(uint32_t type, void* buf, uint32_t len, uint32_t* ofst);
// The obstacle database's 20-byte header: the read's status, or 4 when its cell height or
// width is 0.
uint32_t tdb_read_obst_hdr(uint8_t* out20);
void tdb_read_hdrs(void);
void tdb_clear_cache(void);
void tdb_init(void);
const tdb_state_rec* tdb_state(void);
// The same state for the database queries, which keep their caches and the status word in it.
tdb_state_rec* tdb_state_mut(void);
}
