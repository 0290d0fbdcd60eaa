// The client of the map-database task (task 49): tasks that do not link the map reader get a
// handle, open a map tile with it, set type filters and a box, and walk the areas and lines inside
// one by one. Each call is one synchronous request; reply data come from the handle's record of
// "/shr_mem/mdb_intf.shr". Every call answers the task's result, or 1 when the client refuses or
// the request fails.
#pragma once
#include <cstdint>

constexpr uint32_t MDB_INTF_TASK = 49;
constexpr uint32_t MDB_INTF_MSG_SIZE = 136;
constexpr uint32_t MDB_INTF_PAYLOAD_MAX = 128;
constexpr uint32_t MDB_INTF_HNDL_CNT = 10;
constexpr uint32_t MDB_INTF_REC_SIZE = 4112;
constexpr uint32_t MDB_INTF_REGION_SIZE = MDB_INTF_HNDL_CNT * MDB_INTF_REC_SIZE;
constexpr uint32_t MDB_INTF_DATA_AT = 13;
constexpr uint32_t MDB_INTF_DATA_MAX = MDB_INTF_REC_SIZE - MDB_INTF_DATA_AT;
constexpr uint8_t MDB_INTF_NO_HNDL = 255;
constexpr uint32_t MDB_INTF_TYPES_MAX = 20;
constexpr uint16_t MDB_INTF_PNTS_MAX = 507;
constexpr const char* MDB_INTF_REGION = "/shr_mem/mdb_intf.shr";

enum : uint8_t {
  MDB_INTF_OPEN = 0, MDB_INTF_AREA_FLTR, MDB_INTF_LINE_FLTR, MDB_INTF_BBOX, MDB_INTF_RES, MDB_INTF_AREA_1ST,
  MDB_INTF_AREA_NXT, MDB_INTF_CLOSE, MDB_INTF_LBL, MDB_INTF_LINE_1ST, MDB_INTF_LINE_NXT, MDB_INTF_HNDL,
  MDB_INTF_FREE,
};

struct mdb_intf_box {
  int32_t north, east, south, west;
};

// The common request: payload of n bytes; reply data (when out and out_len are given) copied
// into out, *got (when given) their length.
int32_t mdb_intf_rqst(uint8_t hndl, uint8_t sub, const void* payload, uint32_t n, void* out, uint32_t out_len,
                      uint32_t* got = nullptr);
// A free handle (0 to 9), 255 when none, or the task's failed result with low byte 255.
int32_t MDB_intf_MDB_get_hndl(void);
int32_t MDB_intf_MDB_free_hndl(uint8_t hndl);
int32_t MDB_intf_MDB_open(uint8_t hndl, const char* map_name, const char* sort_name, int16_t tile_idx);
int32_t MDB_intf_MDB_close(uint8_t hndl);
// At most 20 types (more answers 1 without a request); masks may be none.
int32_t MDB_intf_MDB_set_area_fltr(uint8_t hndl, const uint16_t* types, uint16_t cnt, const uint32_t* masks);
int32_t MDB_intf_MDB_set_line_fltr(uint8_t hndl, const uint16_t* types, uint16_t cnt, const uint32_t* masks);
int32_t MDB_intf_MDB_set_bbox(uint8_t hndl, const mdb_intf_box* box);
// The result with its low byte replaced by the resolution of the level chosen.
int32_t MDB_intf_MDB_get_res(uint8_t hndl, uint8_t res);
// rec: room for 32 + 8 x max bytes (areas) or 36 + 8 x max (lines); max at most 507.
int32_t MDB_intf_MDB_get_1st_area(uint8_t hndl, void* rec, uint16_t max);
int32_t MDB_intf_MDB_get_nxt_area(uint8_t hndl, void* rec, uint16_t max);
int32_t MDB_intf_MDB_get_1st_line(uint8_t hndl, void* rec, uint16_t max);
int32_t MDB_intf_MDB_get_nxt_line(uint8_t hndl, void* rec, uint16_t max);
// The label of an area (kind 0) or line (kind 2) record: text of at most len - 1 characters.
int32_t MDB_intf_MDB_get_lbl(uint8_t hndl, const void* rec, uint8_t kind, char* text, uint16_t len, uint32_t opts);
// Forgets the reply region's mapping.
void mdb_intf_reset(void);
