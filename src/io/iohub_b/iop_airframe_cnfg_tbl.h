// The airframe configuration file's key tables: one field row per key of each of the 14 groups,
// and each group's record and the registry tags it is stored in.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  ARFRM_GRP_CNT = 14,
  ARFRM_GRP_GENERAL = 0,
  ARFRM_GRP_TACH = 1,
  ARFRM_GRP_FEATURE = 2,
  ARFRM_GRP_AUDIO = 3,
  ARFRM_GRP_PYB = 4,
  ARFRM_GRP_DSCRT = 5,
  ARFRM_GRP_COMMAND = 6,
  ARFRM_GRP_LEANING = 7,
  ARFRM_GRP_STEC = 8,
  ARFRM_GRP_FD = 9,
  ARFRM_GRP_RADIO_ALT = 10,
  ARFRM_GRP_SWS = 11,
  ARFRM_GRP_AOA = 12,
  ARFRM_GRP_VOTED = 13,
  ARFRM_REC_MAX = 7724,         // the largest record, group 0's
  ARFRM_FTR_SIZE = 1228,
  ARFRM_SWS_SIZE = 2488,
  ARFRM_AOA_SIZE = 40,
  ARFRM_VOTED_SIZE = 160,
  ARFRM_SECT_SIZE = 30,
  ARFRM_KEY_SIZE = 25,
};

// A field row (arfrm_ini_fld, 64 bytes).
struct arfrm_ini_fld {
  char section[ARFRM_SECT_SIZE];
  char key[ARFRM_KEY_SIZE];
  uint8_t kind;
  int32_t offset;
  uint32_t size;
};
static_assert(sizeof(arfrm_ini_fld) == 64);
static_assert(offsetof(arfrm_ini_fld, offset) == 56);

// A registry tag of a group's record: the tag, the offset of its bytes in the record and their count.
struct arfrm_tag_map {
  uint16_t tag;
  uint16_t offset;
  uint16_t width;
};

// A group (arfrm_ini_grp_tbl row): its field rows, record size and registry map.
struct arfrm_ini_grp {
  uint16_t fld_cnt;
  const arfrm_ini_fld* flds;
  uint16_t rec_size;
  const arfrm_tag_map* tags;   // null for group 0 (the cache's layout) and group 6 (not stored)
  uint16_t tag_cnt;
};

extern "C" {
// The group table, its rows built on first use.
const arfrm_ini_grp* arfrm_ini_grp_tbl(void);
// The built-in feature record of the load_ftr_dflts command.
void arfrm_ftr_dflts(uint8_t* rec);
// The built-in stall-warning, type-2 AOA and voting records of the load_sws_dflts command.
void arfrm_sws_dflts(uint8_t* rec);
void arfrm_aoa_dflts(uint8_t* rec);
void arfrm_voted_dflts(uint8_t* rec);
}
