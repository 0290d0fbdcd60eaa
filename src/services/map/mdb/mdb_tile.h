// The map tile reader: one map tile of a container volume (its tile tree TRE, region data RGN and
// labels LBL, optionally NET, NOD and SRT of the same name) opened into a tile context with its
// subfile headers, and one subdivision of the tile tree loaded at a time with its region-data
// pointers. Results: 0 success, 1 read error or malformed subfile.
#pragma once
#include <cstdint>

#include "mdb_img.h"
#include "mdb_iter.h"

constexpr uint32_t MDB_LVL_CNT = 9;          // level numbers 0 to 8
constexpr uint32_t MDB_LVL_REC_MAX = 10;     // records of a level section of at most 40 bytes
constexpr uint32_t MDB_TRE_HDR_READ = 188;
constexpr uint32_t MDB_RGN_HDR_MAX = 132;
constexpr uint32_t MDB_LBL_HDR_MAX = 0xE8;
constexpr uint16_t MDB_NO_TILE = 0xFFFF;
constexpr uint16_t MDB_NO_HINT = 0xFFFF;
constexpr uint32_t MDB_KIND_CNT = 5;         // points, indexed points, lines, areas, fifth kind

// Content flags of a subdivision.
constexpr uint8_t MDB_HAS_PNTS = 0x01, MDB_HAS_IDX_PNTS = 0x02, MDB_HAS_LINES = 0x04, MDB_HAS_AREAS = 0x08,
                  MDB_HAS_FIFTH = 0x10;

struct mdb_overview {
  uint32_t ofst;
  uint16_t cnt;
  uint16_t rec_size;
};

// Where the features of one kind of the current subdivision lie and how far the walk has come.
struct mdb_kind_cursor {
  uint32_t size;
  uint32_t start;
  uint16_t next_obj;    // object number of the next feature, from 1
  uint32_t ofst;        // region-data offset of the next feature
};

// The sort record of a tile (mdb_srt.h): the SRT handle, the descriptor's offset, code page and
// flag word, its character, expansion and contraction tables (offsets in the SRT file), the value
// at 40 and the values A and B of its index record.
struct mdb_srt_rec {
  mdb_img_file* f;
  uint32_t desc;
  uint16_t code_page;
  uint32_t flags;
  uint32_t chr_ofst, chr_size, chr_rec;
  uint32_t exp_ofst, exp_cnt, exp_rec;
  uint32_t val40;
  uint32_t con_ofst, con_size;
  uint32_t a, b;
};

// Extra field A of an extended record: its class (1 none of the classes below, 2 and 3 measured
// values, 5 a range, 12 a label block index, 13 a colour pair; 0 no extra field), unit and values.
struct mdb_ext_rec {
  uint8_t cls;
  uint32_t unit;
  uint32_t value;
  uint32_t value2;
};

struct mdb_tile_ctx {
  char name[11];
  char sort_name[11];
  uint16_t tile_idx;
  uint32_t tile_id;     // 0 while no tile is open
  int32_t north, east, south, west;

  // Tile tree.
  mdb_img_file* tre;
  uint16_t tre_hdr_len;
  uint16_t tre_version;
  uint16_t year;
  uint8_t month, day, hour, minute;
  uint32_t subdiv_ofst;
  uint16_t subdiv_cnt;
  uint16_t lvl_mask;
  uint16_t lvl_first[MDB_LVL_CNT];
  uint16_t lvl_cnt[MDB_LVL_CNT];
  uint8_t lvl_res[MDB_LVL_CNT];
  uint8_t lvl_lowest, lvl_highest;
  uint32_t txt_ref_ofst, txt_ref_size;
  uint16_t txt_ref_rec_size;
  uint32_t tile_class;
  uint32_t scale;
  // Extended subdivision records.
  uint32_t xsub_ofst;
  uint16_t xsub_rec_size;
  uint16_t xsub_cnt_m1;
  uint16_t xsub_first;
  uint32_t xsub_flags;
  // Display word.
  uint16_t disp_field;
  uint8_t disp_field5;
  uint32_t disp_word;
  // Overviews: lines, areas, points; then the extended ones.
  mdb_overview ovw[3];
  mdb_overview xovw[3];
  uint8_t ovw_lvl_limit[3];

  // Current subdivision.
  uint16_t sub_num;     // 0 = none
  uint8_t sub_lvl;
  uint8_t sub_res;
  uint32_t sub_data_ofst;
  uint8_t sub_flags;
  uint8_t sub_last;
  uint16_t sub_data_size;
  uint16_t sub_child;
  int32_t sub_lat, sub_lon;
  int32_t sub_north, sub_east, sub_south, sub_west;
  // Extended region pointers of the current subdivision.
  uint32_t xarea_ofst, xarea_size, xline_ofst, xline_size, xpnt_ofst, xpnt_size, xsub_mask;

  // Region data.
  mdb_img_file* rgn;
  uint32_t rgn_data_ofst;
  uint32_t rgn_data_size;
  uint32_t rgn_ext[21];
  uint32_t rgn_val_71, rgn_val_75;
  uint16_t ptrs_sub;    // subdivision whose cursors are loaded
  mdb_kind_cursor cur[MDB_KIND_CNT];
  mdb_kind_cursor xcur[3];   // extended areas, lines, points

  // Labels.
  mdb_img_file* lbl;
  uint8_t pprop_shift;
  uint8_t lbl_shift;
  uint8_t lbl_coding;
  uint16_t code_page;
  uint16_t cntry_rec_size, rgn_rec_size, city_rec_size;   // city: flag in bit 15
  uint32_t lbl_data_ofst, lbl_data_size;
  uint32_t cntry_ofst, cntry_cnt, region_ofst, region_cnt, city_ofst, city_cnt;
  uint32_t pprop_ofst, pprop_size, pprop_flags;
  uint16_t sort_id;
  uint16_t sort_val;
  uint32_t lbl_vals[4];
  uint32_t lbl_val_c0;
  uint32_t lblk_ofst, lblk_size;
  uint8_t lblk_shift, lblk_class;

  // Optional subfiles (network, nodes, sort).
  mdb_img_file* net;
  mdb_img_file* nod;
  mdb_img_file* srt;
  // Road network (mdb_net.h): the second handle, the road definitions and segment index, the
  // road class limit, the shifts, the rank of each level among those with subdivisions (0xFF
  // none), the sorted roads and the value at 0x37.
  mdb_img_file* net2;
  uint32_t road_ofst, road_size, seg_ofst, seg_size;
  uint8_t road_cls_limit, road_shift, seg_shift;
  uint8_t lvl_rank[MDB_LVL_CNT];
  uint16_t sroad_rec_size;
  uint32_t sroad_ofst, sroad_cnt;
  uint32_t net_val_37;
  mdb_srt_rec sort;

  // The feature walk, and the extra field A of the feature it read last (class 0 for a feature
  // without one).
  mdb_iter_state iter;
  mdb_ext_rec ftr_extra;
};

// Opens a subfile of the tile through its tile record's hint: 0 or 1.
int32_t mdb_subfile_open(uint16_t tile_idx, mdb_img_file** slot, const char* path);
// Sets the position (unless ofst is negative) and reads: 0 or 1.
int32_t mdb_read_at(mdb_img_file* f, int32_t ofst, void* buf, uint32_t len);
// Reads at an offset taken from the tile's own data: 0, or 1 (also for an offset that
// mdb_read_at cannot take).
inline int32_t mdb_read_abs(mdb_img_file* f, uint64_t ofst, void* buf, uint32_t len) {
  return ofst > 0x7FFFFFFFu ? 1 : mdb_read_at(f, static_cast<int32_t>(ofst), buf, len);
}
// 0, or 1 when a mandatory subfile is missing or malformed (nothing is then left open).
int32_t mdb_tile_open(mdb_tile_ctx* ctx, const char* name, const char* sort_name, uint16_t tile_idx);
void mdb_tile_close(mdb_tile_ctx* ctx);
// 0 when the tile is (or becomes) the open one; 1 (and the context closed) for none.
int32_t mdb_tile_select(mdb_tile_ctx* ctx, uint16_t tile_idx);
// Fills the 48-byte tile information record and copies up to max_refs of the tile's text
// references (3 bytes each) into 32-bit slots: 0 or 1.
int32_t mdb_tile_info(mdb_tile_ctx* ctx, uint8_t rec[48], uint32_t max_refs, uint32_t* refs);
// Makes subdivision s the current one: 0 or 1.
int32_t mdb_subdiv_load(mdb_tile_ctx* ctx, uint16_t s);
// Loads the per-kind cursors of the current subdivision (once per subdivision): 0 or 1.
int32_t mdb_subdiv_rgn_ptrs(mdb_tile_ctx* ctx);
// The tile id of a tile without an id field, from its name and date.
uint32_t mdb_tile_id_of_name(const char* name, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute);
