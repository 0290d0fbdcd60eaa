// Building the map database list at start: each container volume's header and directory are
// checked against the product and check records stored in the registry, and a volume whose
// records do not match (or are missing or damaged) is scanned again, its tiles opened and its
// records rewritten. Also the volume names and the airport-diagram dates.
#pragma once
#include <cstdint>

#include "mdb_tile_rec.h"

constexpr uint32_t MDB_LST_SMPHR = 30;
constexpr uint32_t MDB_TAG_BASE_ON = 2002;       // maps of volume 0 enabled (1 byte)
constexpr uint32_t MDB_TAG_OTHER_ON = 2005;      // maps of the other volumes enabled
constexpr uint32_t MDB_TAG_LAST_OFF_BASE = 2006; // the list's last tile is off volume 0
constexpr uint32_t MDB_TAG_PROD[MDB_LST_VOL_CNT] = {2003, 2106, 2108, 2110};
constexpr uint32_t MDB_TAG_CHK[MDB_LST_VOL_CNT] = {2004, 2107, 2109, 2111};

// CRC-32 of the container check: polynomial 0x04C11DB7 most significant bit first, started at
// 0xFFFFFFF7 and complemented at the end. crc carries a running register (start: MDB_CRC_START).
constexpr uint32_t MDB_CRC_START = 0xFFFFFFF7u;
uint32_t mdb_crc32_upd(uint32_t reg, const uint8_t* p, uint32_t n);
inline uint32_t mdb_crc32(const uint8_t* p, uint32_t n) { return ~mdb_crc32_upd(MDB_CRC_START, p, n); }

// The check sums of a volume's header and directory: 0, or 1 when its pseudo-file cannot be
// opened. sctrs: the directory sectors read.
struct mdb_dir_sum {
  uint32_t crc;
  uint32_t size_total;
  uint32_t sctrs;
  uint8_t dir_start;
};
int32_t mdb_bld_db_lst_chk_sum(uint32_t vol, mdb_dir_sum* sum);

// Clears the list, writes tags 2002 and 2005 when unreadable, builds the list and writes 2006.
void mdb_db_init(void);
void mdb_clr_lists(void);
void mdb_bld_db_lst_build(void);
// Tiles opened by the builds since the process started (the reuse of stored records opens none).
uint32_t mdb_bld_db_lst_tiles_opened(void);

// Region 7 or 25: its description and " %d.%02d" of the image version, version = major x 100 +
// minor, true. Otherwise "None", -1, false.
bool mdb_get_db_name(uint16_t rgn, char* text, uint32_t size, int32_t* version);
