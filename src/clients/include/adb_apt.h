// The airport detail lists of the aviation database (flash region 6, read in place): the detail
// block of an airport record with its runways, frequencies, named points, NDBs and localizers,
// the airport-point waypoint ids of classes 5..8 with their identifiers and positions, and the
// runway, frequency, localizer and map-symbol records of the airport pages.
#pragma once
#include <cstdint>

enum : uint32_t {
  ADB_APT_REC_SIZE = 28,       // bytes of an airport record read
  ADB_DTL_SEC = 11,            // the section that holds the detail blocks
  ADB_DTL_LEN_TBL_READ = 160,  // bytes of a detail block's length table read
  // Lists of a detail block, by their flag bit.
  ADB_LIST_RNWY = 0,
  ADB_LIST_FREQ = 1,
  ADB_LIST_PT = 2,             // named airport points (class 6)
  ADB_LIST_NDB = 3,            // airport NDBs (class 7)
  ADB_LIST_LOC = 4,            // localizers (class 8)
  ADB_LIST_BITS = 16,
  ADB_APT_PT_IDX_MAX = 127,    // the 7-bit list index of an airport-point id
  ADB_RNWY_NONE = 1000,        // unknown runway number or bearing
  ADB_FREQ_NONE = 0xFFFF,
};

// The detail header of an airport: the record it was read from and its detail block.
struct adb_apt_dtl {
  uint32_t apt;                // airport id; 0x3FFFF when the id was no airport
  uint32_t ofst;               // region offset of the detail block; 0xFFFFFF without one
  uint16_t flags;              // list flags word
  uint8_t rec[ADB_APT_REC_SIZE];
};

// Runway information.
struct adb_rnwy_info {
  int32_t near_num;            // 1000 unknown
  char near_sfx;               // '_' unknown
  int32_t far_num;
  char far_sfx;
  int32_t brg;                 // whole degrees; 1000 unknown
  float len;                   // metres
  float wid;                   // metres
  uint8_t surf;                // surface code (label table 4)
  uint8_t lght;                // lighting code (label table 3)
  uint32_t pcl_freq;           // kHz of the pilot-controlled lighting; 0xFFFF none
  uint32_t r0, r1;
  char surf_name[16];
  char lght_name[11];
};

// Runway ends.
struct adb_rnwy_ends {
  uint8_t valid;
  int32_t near_num;
  char near_sfx;
  int32_t far_num;
  char far_sfx;
  int32_t brg;
  uint16_t wid;                // feet
  uint8_t surf;
  int32_t near_lat, near_lon;  // semicircles; 0x7FFFFFFF unknown
  int32_t far_lat, far_lon;
  float near_elev;             // metres
  float near_val;
  float far_elev;
  float far_val;
};

// An entry of the frequency list.
struct adb_apt_freq {
  uint32_t freq;               // kHz; 0xFFFF none
  uint32_t type;               // label table 2
  char type_name[11];
  uint8_t f1;
  uint8_t has_ext;
  uint8_t f4;
  uint8_t pcl;                 // the pilot-controlled lighting frequency
  uint8_t f2, f3;
};

// The extension of a frequency entry.
struct adb_apt_freq_ext {
  uint32_t sctr;               // a sector is given
  float brg1, brg2;            // radians, -pi..pi; 2 pi unknown
  uint32_t alt_kind;           // 0 none, 1 and 2 one altitude, 3 two
  float alt1, alt2;            // metres; 1e25 none
  uint8_t alt1_hnd, alt2_hnd;  // the value counts in hundreds
  uint8_t rsvd;
  uint8_t has_ident;
  char ident[7];               // "______" none
  int32_t txt_len;
  char txt[61];                // blank-filled, NUL behind the text
  uint8_t rsvd2;
  uint8_t f5;
};

// A localizer with its glideslope.
struct adb_loc_info {
  char ident[7];
  uint32_t freq;               // kHz
  uint8_t has_gs;
  uint8_t l1;
  uint8_t l2;
  double lat, lon;             // radians; 2 pi unknown
  double gs_lat, gs_lon;
  float var;                   // magnetic variation, radians
  float gp_ang;                // glidepath angle, radians; 1e25 unknown
  float crs;                   // radians, -pi..pi
  float ang_a;                 // radians, -pi..pi
};

// What the airport's map symbol is chosen by.
struct adb_apt_smbl {
  uint8_t type;                // airport type
  uint8_t rnwy_cls;            // 0, 1 (5000 ft and more) or 2 (8100 ft and more)
  uint16_t brg;                // bearing of the chosen runway; 1000 unknown
  uint8_t surf;
  uint8_t flag;
  uint8_t flags_e;             // E1 gives 1, E2 gives 2
};

extern "C" {
// kHz of a 12-bit frequency code: 108000 + 10 * code, + 5 when the code is not a multiple of 5.
uint32_t adb_freq_code_khz(uint32_t code);

// ---- detail header and lists ----
// The detail header of an airport record ({0xFFFFFF, 0} without a detail block).
void adb_apt_dtl_hdr(const uint8_t* rec, uint32_t* ofst, uint16_t* flags);
// Reads the airport record and its detail header; false (and the header of no airport) when the
// id is not an airport or its record cannot be read.
bool adb_apt_read_rec(uint32_t apt, adb_apt_dtl* out);
// Region offset of the list of flag bit 0..15; 0xFFFFFF when the list is absent.
uint32_t adb_apt_list_start(const adb_apt_dtl* hdr, uint32_t bit);
// Region offset of entry j of list 0..4; 0xFFFFFF when there is none.
uint32_t adb_apt_list_ent(const adb_apt_dtl* hdr, uint32_t list, uint32_t j);
uint32_t adb_apt_get_rnwy_cnt(uint32_t apt);
uint32_t adb_apt_get_navaid_cnt(uint32_t apt);
uint32_t adb_apt_get_freq_cnt(uint32_t apt);
// The index of the airport's primary frequency (byte 24 of its record); 0 when it cannot be read.
uint32_t adb_apt_get_prim_freq_idx(uint32_t apt);

// ---- runways ----
bool adb_apt_get_rnwy_info(uint32_t apt, uint32_t j, adb_rnwy_info* out);
bool adb_apt_get_rnwy_ends(uint32_t apt, uint32_t j, adb_rnwy_ends* out);
uint32_t adb_rnwy_make_id(uint32_t apt, uint32_t j, uint8_t far_end);
uint32_t adb_loc_make_id(uint32_t apt, uint32_t j);
float ADB_apt_rnwy_elev(uint32_t rnwy_id);
float adb_rnwy_end_val(uint32_t rnwy_id);
// Near number, a dash, far number: "18L-36R", "18L-__".
void adb_apt_rnwy_dsgn_txt(uint32_t apt, uint32_t j, char* out);

// ---- frequencies ----
bool adb_apt_get_freq(uint32_t apt, uint32_t j, adb_apt_freq* out);
bool adb_apt_get_freq_ext(uint32_t apt, uint32_t j, adb_apt_freq_ext* out);
uint32_t adb_apt_get_pcl_freq(const adb_apt_dtl* hdr);

// ---- localizers and the map symbol ----
bool adb_apt_get_navaid(uint32_t apt, uint32_t j, adb_loc_info* out);
bool adb_apt_get_smbl_info(uint32_t apt, adb_apt_smbl* out);

// ---- airport points (classes 5..8) ----
uint32_t adb_apt_pt_ofst(uint32_t pt);
void adb_apt_pt_ident(uint32_t pt, char* out);
uint8_t adb_apt_pt_posn(uint32_t pt, double* out);
void adb_apt_pt_posn_int(uint32_t pt, int32_t* out);
float adb_loc_get_var(uint32_t pt);
}
