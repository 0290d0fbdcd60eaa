// The map database list: per container volume (flash region 7, region 25, two unused slots) the
// chain of its product records, each with up to five tile records and, once checked, its check
// record. A map tile index names volume (bits 13 to 15) and tile number (bits 0 to 12) counted
// over the volume's records in list order; 0xFFFF names none. The list is built at start (see
// mdb_db_lst.h) and read only afterwards.
#pragma once
#include <cstdint>

constexpr uint32_t MDB_TILE_REC_SIZE = 64;
constexpr uint32_t MDB_PROD_REC_SIZE = 368;
constexpr uint32_t MDB_CHK_REC_SIZE = 32;
constexpr uint32_t MDB_LST_VOL_CNT = 4;
constexpr uint32_t MDB_LST_ENTRY_CNT = 2;     // list entries in all volumes together
constexpr uint32_t MDB_TILES_PER_REC = 5;
constexpr uint32_t MDB_PROD_TILES_AT = 48;    // first tile record in the product record
constexpr uint32_t MDB_TILE_INFO_AT = 16;     // tile information record in the tile record
// Hint slots of the tile record (u16 each; the sixth is always 0xFFFF).
enum { MDB_HINT_TRE = 0, MDB_HINT_LBL, MDB_HINT_RGN, MDB_HINT_NET, MDB_HINT_NOD, MDB_HINT_SRT };

struct mdb_lst_entry {
  uint8_t prod[MDB_PROD_REC_SIZE];
  uint8_t chk[MDB_CHK_REC_SIZE];
  bool has_chk;
  int8_t next;      // next entry of the same volume, -1 none
  bool used;
};

// Empties the list.
void mdb_lst_clear(void);
// Links a product record as the last entry of the volume and adds its tiles to the volume's
// count: the entry, or none when the list is full or the volume is out of range.
mdb_lst_entry* mdb_lst_link(uint32_t vol, const uint8_t prod[MDB_PROD_REC_SIZE]);
// Takes the volume's last entry off the list again (a record whose build failed).
void mdb_lst_unlink_last(uint32_t vol);
// Entries in use over all volumes.
uint32_t mdb_lst_entry_cnt(void);
// A volume's first entry (none when empty) and the one after an entry.
const mdb_lst_entry* mdb_lst_first(uint32_t vol);
const mdb_lst_entry* mdb_lst_next(const mdb_lst_entry* e);
uint16_t mdb_lst_tile_cnt(uint32_t vol);
// OR of the flag words of all the volume's tiles (set when the build ends).
uint32_t mdb_lst_vol_flags(uint32_t vol);
void mdb_lst_set_vol_flags(void);
// The entry and tile number inside it of a tile index (none when not a tile of the list).
mdb_lst_entry* mdb_lst_entry_of(uint16_t tile_idx, uint32_t* m);

// The tile record of an index, or none.
const uint8_t* mdb_tile_rec(uint16_t tile_idx);
// The index after (before) the given one in list order; 0xFFFF starts at the first (last) tile.
// flags bit 0 admits volume 0, bit 1 volumes 1 to 3. 0xFFFF when there is none.
uint16_t mdb_tile_next(uint16_t tile_idx, uint32_t flags);
uint16_t mdb_tile_prev(uint16_t tile_idx, uint32_t flags);
// The volume's check record lists the tile (its map number with bit 31 set).
bool mdb_tile_listed(uint16_t tile_idx);
bool mdb_tile_on_base(uint16_t tile_idx);
bool mdb_tile_on_rgn25(uint16_t tile_idx);
bool mdb_tile_off_base(uint16_t tile_idx);
bool mdb_tile_in_range(uint16_t tile_idx);
