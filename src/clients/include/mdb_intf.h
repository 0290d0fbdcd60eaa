// Map-database queries answered by the map task (task 33) and the scheduler entries kept by the
// database manager (task 20).
#pragma once
#include <cstdint>

enum : uint32_t {
  MDB_MAP_TSK = 33,
  UDB_SCHD_TSK = 20,
  MDB_INFO_SIZE = 51,
  MDB_RQST_BUF_SIZE = 84,      // reply buffer of query types 38 and 39
  UDB_SCHD_REC_SIZE = 40,
};

// A map-database query as the caller gives it.
struct mdb_map_query {
  uint32_t type;               // 11, 24, 38 or 39
  const uint32_t* pair;        // two u32 values: the answer's size and the label options
  uint8_t* reply;              // types 11 and 24: the pair's first value (low 16 bits) in bytes; else 84
};
// The caller's query context: the 16-byte feature reference.
struct mdb_map_ctx {
  uint32_t v[4];
};

extern "C" {
// The reply status (0), or 1 after an assertion when the type is unknown or the request fails.
// Type 11 (a feature's glyph, at most 136 bytes) also fails when the map task's request answers
// other than 0.
uint32_t mdb_intf_map_rqst(const mdb_map_ctx* context, const mdb_map_query* query);
// The result byte with the name (at most n - 1 characters) and the value; on a failed request
// -1 with the name "None" (cut to n) and the value -1.
int32_t mdb_intf_map_get_db_name(uint16_t db, char* out, uint16_t n, int16_t* value);
// The reply status with the 51-byte record (out[0] = 0 when it failed, out[50] = 0 always). The
// map task reads the memory region (7 the basemap, 25 the airport diagrams) from the upper half of
// value (the u16 at +6 of the request): value = region << 16.
uint32_t mdb_intf_map_get_info(uint8_t* out, uint32_t value);
// The two values; on failure each becomes {0, 0, -1 (i16)}.
void mdb_intf_map_get_pair(uint32_t* a, uint32_t* b);

// Scheduler entries of the database manager.
void udb_intf_schd_clr(uint32_t entry);
// The entry's 40-byte record; any failure leaves the defaults in out. True when read.
bool udb_intf_schd_get(uint32_t entry, uint8_t* out);
void udb_intf_schd_set(uint32_t entry, const uint8_t* rec);
// The number of entries (0 on failure).
uint32_t udb_intf_schd_get_cnt(void);
}
