// The port format, label and contents tables of the configuration pages: format codes of the
// eight port format tables, input and output channel labels, and the products that a unit
// configuration file's "CONTENTS" section holds, each as a text id of the resource library.
// The ARINC 429 and RS-232 channels are named by their number. Format codes are looked up by
// key, from the last row to the first; a code a table does not hold gives its last row,
// "UNKNOWN", with a report.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cfgdisp_tbls.h"
#include "iop_ini_parser_utl.h"
#include "utl.h"
#include "utl_rpt.h"

namespace {

// Turns format codes and channel keys into text ids, and reads the contents marks and description
// of a unit configuration file. A format code goes through one search over the table that FRMT
// selects; the row functions and the text functions both rest on that search, so they agree on the
// row. Labels are indexed directly by key instead and clamp without a report. The contents
// functions walk one fixed list of keys and ask the ini parser for each value. All tables are
// constant and no state is kept here, so the calls need no order.
const char SRC[] = "iop_frmt_intf_tbl";

// The code stays the first member because the search is given only the row address and a one-byte
// key, with no offset.
struct frmt_row {
  uint8_t code;
  uint16_t txt;
};
static_assert(sizeof(frmt_row) == 4 && offsetof(frmt_row, txt) == 2);

// In the label tables a position is the key. Inserting a label shifts those of all later keys, and
// the last one also serves keys past the end.
constexpr uint16_t LBL_CHNL2[2] = {3207, 3208};
constexpr uint16_t LBL_PXO_IN[41] = {3209, 3211, 3213, 3214, 3215, 3217, 3218, 3219, 3221, 3222, 3224, 3225, 3226, 3227, 3229, 3230, 3232, 3233, 3234, 3236, 3237, 3238, 3239, 3240, 3241, 3242, 3243, 3244, 3246, 3247, 3248, 3249, 3251, 3252, 3253, 3254, 3255, 3256, 3257, 3258, 3259};
constexpr uint16_t LBL_PXO_OUT[42] = {3261, 3262, 3264, 3265, 3266, 3267, 3270, 3274, 3277, 3279, 3285, 3286, 3290, 3292, 3293, 3298, 3304, 3306, 3307, 3308, 3309, 3312, 3313, 3317, 3318, 3319, 3320, 3322, 3325, 3326, 3328, 3329, 3332, 3333, 3334, 3335, 3336, 3339, 3340, 3341, 3342, 3344};
constexpr uint16_t LBL_CHNL5[5] = {3207, 3208, 3345, 3346, 3347};
constexpr uint16_t LBL_QUN_IN[45] = {3348, 3351, 3352, 3353, 3357, 3358, 3361, 3363, 3364, 3366, 3367, 3369, 3226, 3227, 3229, 3230, 3232, 3372, 3374, 3375, 3376, 3378, 3379, 3381, 3382, 3384, 3387, 3389, 3390, 3391, 3393, 3394, 3395, 3396, 3397, 3402, 3403, 3405, 3406, 3407, 3408, 3253, 3254, 3255, 3256};
constexpr uint16_t LBL_CHNL16[16] = {3207, 3208, 3345, 3346, 3347, 3409, 3410, 3411, 3412, 3413, 3415, 3416, 3417, 3418, 3419, 3420};
constexpr frmt_row FRMT_1[6] = {{0, 3421}, {1, 3423}, {2, 3425}, {3, 3426}, {4, 3427}, {5, 3429}};
constexpr frmt_row FRMT_2[9] = {{0, 3421}, {1, 3431}, {2, 3432}, {3, 3434}, {4, 3435}, {5, 3436}, {6, 3437}, {7, 3439}, {8, 3429}};
constexpr frmt_row FRMT_3[30] = {{0, 3421}, {1, 3423}, {2, 3425}, {3, 3426}, {4, 3427}, {5, 3440}, {6, 3441}, {7, 3442}, {8, 3443}, {9, 3444}, {10, 3445}, {11, 3446}, {12, 3448}, {13, 3450}, {14, 3451}, {15, 3421}, {16, 3421}, {17, 3453}, {18, 3454}, {19, 3455}, {20, 3459}, {21, 3460}, {22, 3461}, {23, 3466}, {24, 3467}, {25, 3469}, {26, 3470}, {27, 3471}, {28, 3473}, {29, 3429}};
constexpr frmt_row FRMT_4[5] = {{0, 3421}, {1, 3474}, {2, 3477}, {3, 3478}, {4, 3429}};
// The rows here are not in code order, so a row number is not a code: code 9 is in row 7 and code
// 1 in row 8. A list that shows rows in this order needs the search to get from a code to its row.
constexpr frmt_row FRMT_5[25] = {{0, 3421}, {4, 3479}, {5, 3480}, {6, 3481}, {7, 3483}, {8, 3485}, {15, 3486}, {9, 3487}, {1, 3423}, {14, 3425}, {2, 3426}, {3, 3427}, {10, 3489}, {11, 3491}, {12, 3493}, {13, 3494}, {16, 3495}, {17, 3496}, {18, 3498}, {19, 3501}, {20, 3503}, {21, 3504}, {23, 3505}, {22, 3507}, {24, 3429}};
constexpr frmt_row FRMT_6[15] = {{0, 3421}, {1, 3508}, {2, 3511}, {3, 3512}, {4, 3513}, {5, 3514}, {6, 3516}, {7, 3518}, {8, 3519}, {9, 3521}, {10, 3522}, {11, 3523}, {12, 3524}, {13, 3489}, {14, 3429}};
// Codes 13 to 20 repeat the text of code 0. Their rows let the search find them, so they raise no
// report.
constexpr frmt_row FRMT_7[22] = {{0, 3421}, {1, 3525}, {2, 3526}, {3, 3527}, {4, 3527}, {5, 3528}, {6, 3528}, {7, 3529}, {8, 3530}, {9, 3531}, {10, 3532}, {11, 3533}, {12, 3533}, {13, 3421}, {14, 3421}, {15, 3421}, {16, 3421}, {17, 3421}, {18, 3421}, {19, 3421}, {20, 3421}, {21, 3429}};
constexpr frmt_row FRMT_8[8] = {{0, 3421}, {1, 3534}, {2, 3535}, {3, 3536}, {4, 3537}, {5, 3421}, {6, 3421}, {7, 3429}};

struct frmt_tbl {
  const frmt_row* rows;
  int32_t cnt;
  uint32_t line;   // the line of its report
};
// Takes the row count from the array itself, so it works only on a real array, not on a pointer to
// rows.
#define TBL(t, line) {t, static_cast<int32_t>(sizeof t / sizeof t[0]), line}
constexpr frmt_tbl FRMT[8] = {TBL(FRMT_1, 1095), TBL(FRMT_2, 1133), TBL(FRMT_3, 1171), TBL(FRMT_4, 1209),
                              TBL(FRMT_5, 1247), TBL(FRMT_6, 1285), TBL(FRMT_7, 1323), TBL(FRMT_8, 1361)};
#undef TBL

// The row of a code in table n (1..8); the last row with a report when it is not there.
uint32_t frmt_idx(uint32_t n, uint8_t code) {
  // Does not check n: 0 or a value above 8 would index outside FRMT. The callers pass constants
  // from 1 to 8.
  const frmt_tbl& t = FRMT[n - 1];
  const int32_t row = utl_tbl_find(&code, 1, t.rows, sizeof(frmt_row), t.cnt, -1);
  // The last row is also found by its own code: in table 1, code 5 gives row 5 silently, while
  // code 6 is not found and gives row 5 after a report.
  if (row >= 0) return static_cast<uint32_t>(row);
  UTL_rpt_err(SRC, t.line, 0, "unknown format code");
  return static_cast<uint32_t>(t.cnt - 1);
}

uint16_t frmt_txt(uint32_t n, uint8_t code) { return FRMT[n - 1].rows[frmt_idx(n, code)].txt; }

// A key outside its label table gives the table's last label.
template <size_t N>
uint16_t label(const uint16_t (&t)[N], uint32_t key) {
  // No report is made, so a bad key looks like a valid last channel: key 7 in a two-label table
  // gives label 1, id 3208.
  return t[key < N ? key : N - 1];
}

struct contents_row {
  char section[25];
  char key[25];
  uint8_t kind;
  uint8_t code;
};
static_assert(sizeof(contents_row) == 52);
// Row order sets the order of the codes that iohub_cnfg_ini_contents writes. Codes 25 and 26 stand
// between 7 and 8, so that output is not sorted by code.
constexpr contents_row CONTENTS[IOHUB_CNFG_CONTENTS_ROWS] = {
    {"CONTENTS", "airframe", 0, 0},   {"CONTENTS", "system", 0, 1},     {"CONTENTS", "manifest", 0, 2},
    {"CONTENTS", "mfd_1", 0, 3},      {"CONTENTS", "pfd_1", 0, 4},      {"CONTENTS", "pfd_2", 0, 5},
    {"CONTENTS", "pxo_1", 0, 6},      {"CONTENTS", "pxo_2", 0, 7},      {"CONTENTS", "qun_1", 0, 25},
    {"CONTENTS", "qun_2", 0, 26},     {"CONTENTS", "hux_pil", 0, 8},    {"CONTENTS", "hux_copil", 0, 9},
    {"CONTENTS", "rbn_1", 0, 10},     {"CONTENTS", "rbn_2", 0, 11},     {"CONTENTS", "zok_1", 0, 12},
    {"CONTENTS", "zok_2", 0, 13},     {"CONTENTS", "zok_3", 0, 14},     {"CONTENTS", "pyb_pil", 0, 15},
    {"CONTENTS", "pyb_copil", 0, 16}, {"CONTENTS", "wyk_12", 0, 17},    {"CONTENTS", "calibration", 0, 18},
    {"CONTENTS", "dru", 0, 19},       {"CONTENTS", "fyb", 0, 20},       {"CONTENTS", "trv", 0, 21},
    {"CONTENTS", "audio", 0, 22},     {"CONTENTS", "alerts", 0, 23},    {"CONTENTS", "log_alrts", 0, 24},
};

// The value text as the number 1: leading blanks, then "1" and nothing but blanks.
bool is_one(const char* v) {
  char* end = nullptr;
  // strtol also takes a sign and leading zeros, so "+1" and "01" count as 1, while "1.0" fails
  // because the scan stops at the point.
  const long n = strtol(v, &end, 10);
  // No digits were read, as with an empty or wholly blank value.
  if (end == v) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return n == 1 && *end == '\0';
}

}  // namespace

extern "C" {

uint32_t iop_frmt_idx_1(uint8_t code) { return frmt_idx(1, code); }
uint32_t iop_frmt_idx_2(uint8_t code) { return frmt_idx(2, code); }
uint32_t iop_frmt_idx_3(uint8_t code) { return frmt_idx(3, code); }
uint32_t iop_frmt_idx_4(uint8_t code) { return frmt_idx(4, code); }
// Table 5 is the one where the result differs from a listed code: code 22 gives row 23 and code 23
// gives row 22.
uint32_t iop_frmt_idx_5(uint8_t code) { return frmt_idx(5, code); }
uint32_t iop_frmt_idx_6(uint8_t code) { return frmt_idx(6, code); }
uint32_t iop_frmt_idx_7(uint8_t code) { return frmt_idx(7, code); }
uint32_t iop_frmt_idx_8(uint8_t code) { return frmt_idx(8, code); }
uint16_t iop_frmt_txt_1(uint8_t code) { return frmt_txt(1, code); }
uint16_t iop_frmt_txt_2(uint8_t code) { return frmt_txt(2, code); }
uint16_t iop_frmt_txt_3(uint8_t code) { return frmt_txt(3, code); }
uint16_t iop_frmt_txt_4(uint8_t code) { return frmt_txt(4, code); }
uint16_t iop_frmt_txt_5(uint8_t code) { return frmt_txt(5, code); }
uint16_t iop_frmt_txt_6(uint8_t code) { return frmt_txt(6, code); }
uint16_t iop_frmt_txt_7(uint8_t code) { return frmt_txt(7, code); }
uint16_t iop_frmt_txt_8(uint8_t code) { return frmt_txt(8, code); }

uint32_t iop_frmt_tbl_rows(uint32_t n) { return n >= 1 && n <= 8 ? static_cast<uint32_t>(FRMT[n - 1].cnt) : 0; }
// Row numbers are those the iop_frmt_idx functions return. Either output may be null; a bad table
// or row gives false with no report and writes nothing.
bool iop_frmt_tbl_row(uint32_t n, uint32_t row, uint8_t* code, uint16_t* txt) {
  if (n < 1 || n > 8 || row >= static_cast<uint32_t>(FRMT[n - 1].cnt)) return false;
  if (code) *code = FRMT[n - 1].rows[row].code;
  if (txt) *txt = FRMT[n - 1].rows[row].txt;
  return true;
}

uint16_t iohub_cnfg_lbl_chnl2(uint32_t key) { return label(LBL_CHNL2, key); }
uint16_t iohub_cnfg_lbl_pxo_in(uint32_t key) { return label(LBL_PXO_IN, key); }
uint16_t iohub_cnfg_lbl_pxo_out(uint32_t key) { return label(LBL_PXO_OUT, key); }
uint16_t iohub_cnfg_lbl_chnl5(uint32_t key) { return label(LBL_CHNL5, key); }
uint16_t iohub_cnfg_lbl_qun_in(uint32_t key) { return label(LBL_QUN_IN, key); }
uint16_t iohub_cnfg_lbl_chnl16(uint32_t key) { return label(LBL_CHNL16, key); }

// Channels count from 0 but are named from 1, so channel 0 becomes "A429 IN 1". A short buffer
// gets a cut, terminated name: size 8 leaves "A429 IN".
void iop_a429_chnl_name(uint32_t chnl, char* out, uint32_t size) {
  if (out && size) snprintf(out, size, "A429 IN %u", unsigned(chnl + 1));
}
void iop_rs232_chnl_name(uint32_t chnl, char* out, uint32_t size) {
  if (out && size) snprintf(out, size, "RS-232 %u", unsigned(chnl + 1));
}

// The buffer has no size argument and must hold IOHUB_CNFG_CONTENTS_ROWS bytes, since every key
// may be marked. A file that marks pxo_2, qun_1 and hux_pil gives 7, 25, 8 and returns 3. Bytes
// past the count are not written.
uint32_t iohub_cnfg_ini_contents(const char* path, uint8_t* out) {
  if (!path || !out) return 0;
  uint32_t n = 0;
  for (const contents_row& r : CONTENTS) {
    char v[IOHUB_CNFG_INI_VAL];
    // The order of the tests matters: v is uninitialised until the parser has found the key, so
    // is_one must come last.
    if (r.kind == 0 && iop_ini_parser_find_val(path, r.section, r.key, v, sizeof v) && is_one(v)) out[n++] = r.code;
  }
  return n;
}

// On false the output is left untouched, not emptied, so a caller must test the result before
// showing the text.
bool iohub_cnfg_ini_desc(const char* path, char* out, uint32_t size) {
  if (!path || !out || !size) return false;
  char v[IOHUB_CNFG_INI_VAL];
  if (!iop_ini_parser_find_val(path, "CONTENTS", "description", v, sizeof v)) return false;
  // Caps the description at IOHUB_CNFG_DESC_MAX characters whatever the caller's buffer size; a
  // shorter value keeps its own earlier terminator.
  v[IOHUB_CNFG_DESC_MAX] = '\0';
  // Keeps one byte for the terminator, so a size of 1 gives an empty text and still returns true.
  const size_t n = strnlen(v, size - 1);
  memcpy(out, v, n);
  out[n] = '\0';
  return true;
}

// Null past the last row lets a caller step row up from 0 until the keys end. The key points into
// the constant table and must not be freed.
const char* iohub_cnfg_contents_key(uint32_t row, uint8_t* code) {
  if (row >= IOHUB_CNFG_CONTENTS_ROWS) return nullptr;
  if (code) *code = CONTENTS[row].code;
  return CONTENTS[row].key;
}

bool iop_ini_parser_get(const char* path, const char* sect, const char* key, char* val, uint32_t size) {
  return iop_ini_parser_find_val(path, sect, key, val, size);
}

}  // extern "C"
