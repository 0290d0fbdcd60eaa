// Kernel utilities used by every kernel area: range checks of stored values, bounded text
// helpers, date and time conversions, the ring buffer, the red-black tree, table search,
// checksums and the random-byte source.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "utl_err.h"

// ---------------------------------------------------------------------------------------------
// Range checks. Every check takes the place of the value and a mode:
//   0 check: UTL_VERIFY_OK when good; UTL_VERIFY_BELOW, _ABOVE, _NOT_FINITE or _NO_NUL when bad;
//   1 check and repair: as 0, but a bad value is replaced by the default and the answer is 1;
//   2 set the default: the default is written and the answer is 1;
//   any other mode: UTL_VERIFY_BAD_MODE, nothing is touched.
// Values may lie at any address: multi-byte values that are not aligned are read and written
// byte by byte (little-endian).
enum : int32_t {
  UTL_VERIFY_CHECK = 0,
  UTL_VERIFY_REPAIR = 1,
  UTL_VERIFY_DEFAULT = 2,
};

enum : int32_t {
  UTL_VERIFY_OK = 0,
  UTL_VERIFY_FIXED = 1,       // repaired or set to the default
  UTL_VERIFY_BELOW = -1,
  UTL_VERIFY_ABOVE = -2,
  UTL_VERIFY_NOT_FINITE = -3,
  UTL_VERIFY_BAD_MODE = -4,   // also: a text without its terminator
  UTL_VERIFY_NO_NUL = -4,
};

// A range check of a stored record, as the registry calls it.
typedef int32_t (*utl_chk_fn)(void* data, int32_t mode);

extern "C" {
int32_t UTL_verify_boolean(void* p, uint8_t dflt, int32_t mode);
int32_t UTL_verify_uint8(void* p, uint8_t min, uint8_t max, uint8_t dflt, int32_t mode);
int32_t UTL_verify_sint8(void* p, int8_t min, int8_t max, int8_t dflt, int32_t mode);
int32_t UTL_verify_uint16(void* p, uint16_t min, uint16_t max, uint16_t dflt, int32_t mode);
int32_t UTL_verify_sint16(void* p, int16_t min, int16_t max, int16_t dflt, int32_t mode);
int32_t UTL_verify_sint32(void* p, int32_t min, int32_t max, int32_t dflt, int32_t mode);
int32_t UTL_verify_uint32(void* p, uint32_t min, uint32_t max, uint32_t dflt, int32_t mode);
// The defaults of the real-number checks are given as their bit patterns.
int32_t UTL_verify_float(void* p, float min, float max, uint32_t dflt_bits, int32_t mode);
int32_t UTL_verify_double(void* p, double min, double max, uint64_t dflt_bits, int32_t mode);
// Clamps *v to [min, max]; a value that is not a number or infinite becomes the maximum. 1 when the
// value was inside already, 0 when it changed.
int32_t flt_clamp_in_place(float* v, float max, float min);
// A text field of len bytes must hold its terminator; repair and set clear the whole field.
int32_t UTL_verify_tstr(void* p, uint32_t len, int32_t mode);

// Checksum of a gradient-horizon record (u16 at 14): 0..3272, default 0.
int32_t sys_grad_checksum_chk(void* data, int32_t mode);

// Range checks of registry records. In modes 0 and 1 the first field whose check does not
// answer 0 ends the check with that answer; mode 2 sets every field and answers 1.
int32_t utl_chk_adf_tune(void* data, int32_t mode);             // 10012, 10013
int32_t utl_chk_dme_tune(void* data, int32_t mode);             // 10014, 10015
int32_t utl_chk_snsr_slct_tbl(void* data, int32_t mode);        // 9103
int32_t utl_chk_fflow_zero_clamp(void* data, int32_t mode);     // 6354, 8354
int32_t utl_chk_coeff_2(void* data, int32_t mode);              // 6115, 6117, 8115, 8117
int32_t utl_chk_coeff_5(void* data, int32_t mode);              // 6114, 6116, 8114, 8116
int32_t utl_chk_manifest(void* data, int32_t mode);             // 6120, 8120
int32_t utl_chk_tkoff_thrsh(void* data, int32_t mode);          // 6285, 8285
int32_t utl_chk_prx_apt_criteria(void* data, int32_t mode);     // 3026
int32_t utl_chk_sim_gps_fix(void* data, int32_t mode);          // 2049
int32_t utl_chk_trim_crctn(void* data, int32_t mode);           // 6203, 6204, 8203, 8204
int32_t utl_chk_vol_idx(void* data, int32_t mode);              // 2008, 2009, 10000, 10001
int32_t utl_chk_sim_fail_list(void* data, int32_t mode);        // 2116
int32_t utl_chk_lru_dir_hsdb(void* data, int32_t mode);         // 6311, 8311
int32_t utl_chk_grad_horz(void* data, int32_t mode);            // 6312-6314, 8312-8314
int32_t utl_chk_num_ovrspd_thresh(void* data, int32_t mode);    // 6350, 8350
int32_t utl_chk_dest_elevation(void* data, int32_t mode);       // 2102
int32_t utl_chk_takeoff_elevation(void* data, int32_t mode);    // 2103
int32_t utl_chk_sim_alt(void* data, int32_t mode);              // 2048
int32_t utl_chk_sim_hdg(void* data, int32_t mode);              // 2050
int32_t utl_chk_speed(void* data, int32_t mode);                // 2054, 2057, 9016-9045
int32_t utl_chk_sim_vspd(void* data, int32_t mode);             // 2055
int32_t utl_chk_sim_fob(void* data, int32_t mode);              // 2058
int32_t utl_chk_sim_fflow(void* data, int32_t mode);            // 2059
int32_t utl_chk_total(void* data, int32_t mode);                // 2042-2044, 6081, 8081, 10009
int32_t utl_chk_aspd_fltr_tc(void* data, int32_t mode);         // 6167, 6269, 8167, 8269
int32_t utl_chk_vspd_fltr_tc(void* data, int32_t mode);         // 6168, 8168
int32_t utl_chk_aspd_fltr_trans(void* data, int32_t mode);      // 6270, 6271, 8270, 8271
int32_t utl_chk_stick_lmt(void* data, int32_t mode);            // 6205, 6206, 8205, 8206
int32_t utl_chk_rud_lmt_map(void* data, int32_t mode);          // 6236, 6237, 8236, 8237
int32_t utl_chk_rpm_warn_delay(void* data, int32_t mode);       // 6352, 6353, 8352, 8353
int32_t utl_chk_ra_min(void* data, int32_t mode);               // 9117
int32_t utl_chk_sim_date(void* data, int32_t mode);             // 2113
int32_t utl_chk_sim_posn(void* data, int32_t mode);             // 2051
// Field checks that other records' checks use.
int32_t utl_chk_u8_1_3(void* data, int32_t mode);               // byte 1..3, default 1
int32_t utl_chk_s8_m4_3(void* data, int32_t mode);              // signed byte -4..3, default 0
int32_t utl_chk_u8_0_29(void* data, int32_t mode);              // byte 0..29, default 15
int32_t utl_chk_u8_0_15(void* data, int32_t mode);              // byte 0..15, default 1
int32_t utl_chk_tstr_7(void* data, int32_t mode);               // 7-character text
int32_t utl_chk_u8_0_10(void* data, int32_t mode);              // byte 0..10, default 0
int32_t utl_chk_float_0_1(void* data, int32_t mode);            // float 0..1, default 0
}

// ---------------------------------------------------------------------------------------------
// Bounded text helpers.
extern "C" {
// Copies at most size - 1 characters and always terminates. Copied length + 1, or -1 when
// size <= 0 or the source did not fit.
int32_t UTL_strncpy(char* dst, const char* src, int32_t size);
// UTL_strncpy at the end of dst with the size that remains.
int32_t utl_strncat(char* dst, const char* src, int32_t size);
// Formatted text: its length, or -1 when size < 1, on an error or when the text did not fit.
// The buffer is always terminated.
int32_t utl_vsnprintf(char* buf, int32_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
int32_t utl_snprintf(char* buf, int32_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Index of the first zero byte within len bytes, or -2.
int32_t utl_find_nul(const void* p, int32_t len);
}

// ---------------------------------------------------------------------------------------------
// Date and time: seconds from 1989-12-31 00:00, so that 1990-01-01 is day 1. Every year
// divisible by 4 is a leap year.
struct date_type {
  uint8_t month;
  uint8_t day;
  uint16_t year;
};
static_assert(sizeof(date_type) == 4);

// Time of day; its packed form is second << 24 | minute << 16 | hour.
struct utl_tod_type {
  uint16_t hour;
  uint8_t minute;
  uint8_t second;
};
static_assert(sizeof(utl_tod_type) == 4);

extern "C" {
date_type utl_secs_to_date(uint32_t seconds);
// Seconds of the midnight of a date packed as year << 16 | month << 8 | day. A month outside
// 1..12 or a date before 1989-12-31 gives 0.
uint32_t utl_date_to_secs(uint32_t packed);
utl_tod_type utl_secs_to_time(uint32_t seconds);
// Seconds of a packed time of day (not range-checked).
uint32_t utl_time_to_secs(uint32_t packed);
// FAT directory date and time of a date and time.
void utl_secs_to_fat(uint32_t seconds, uint16_t* date, uint16_t* time);
// Date and time of a FAT directory date and time: 0, or -1 when it holds none (date 0 or
// 0xFFFF, time 0xFFFF) or a date that has no seconds (month outside 1..12, before 1989-12-31).
int32_t utl_fat_to_secs(uint16_t date, uint16_t time, uint32_t* out);
// Local date and time to UTC: out = seconds - the UTC offset.
// The offset counts as 0 while the system services that keep it are not linked in.
void utl_local_to_utc(uint32_t* out, uint32_t seconds);
}

// ---------------------------------------------------------------------------------------------
// Ring buffer of fixed-size elements in simulated memory. Registry tag 3124 stores six of these
// records, so the layout is fixed.
enum UTL_queue_attr_type : uint32_t {
  UTL_QUEUE_NO_OVFL = 0,
  UTL_QUEUE_OVFL_OK = 1,
};

struct UTL_queue_def_type {
  uint32_t attr;        // UTL_queue_attr_type, for the owner
  uint32_t buf;         // simulated address of the element storage
  uint32_t count;       // capacity in elements
  uint32_t elem_size;   // bytes per element
  uint32_t fifo_in;     // head: next write index
  int32_t fifo_out;     // tail: next read index, -1 when empty
};
static_assert(sizeof(UTL_queue_def_type) == 24);
static_assert(offsetof(UTL_queue_def_type, buf) == 4);
static_assert(offsetof(UTL_queue_def_type, count) == 8);
static_assert(offsetof(UTL_queue_def_type, elem_size) == 12);
static_assert(offsetof(UTL_queue_def_type, fifo_in) == 16);
static_assert(offsetof(UTL_queue_def_type, fifo_out) == 20);

enum : uint32_t {
  UTL_QUEUE_PEEK = 0x01,        // read / write: leave the tail / head where it is
  UTL_QUEUE_RELATIVE = 0x02,    // position: the index counts from the current position
  UTL_QUEUE_NO_WRAP = 0x04,     // position: a relative move may not wrap
  UTL_QUEUE_TAIL = 0x08,        // position: move the tail, not the head
  UTL_QUEUE_EMPTY_MEET = 0x10,  // position: tail meeting head marks the buffer empty
};

// Copies n bytes; answers 0 when all were copied (the user-memory copies have this form).
typedef uint32_t (*utl_queue_copy_fn)(void* dst, const void* src, uint32_t n);

extern "C" {
// Elements held, and elements free; 0 for a null record.
uint32_t utl_queue_count(const UTL_queue_def_type* q);
uint32_t utl_queue_free(const UTL_queue_def_type* q);
// Reads n elements from skip elements after the tail: n, 0 when fewer than n + skip are held,
// ERR_FAULT when the copy fails, ERR_INVAL for a null argument or a damaged record.
int32_t utl_queue_read(UTL_queue_def_type* q, void* out, uint32_t n, uint32_t skip, utl_queue_copy_fn copy,
                       uint32_t flags);
// Writes n elements of data and then m of more from skip elements after the head: n + m,
// ERR_INVAL for null arguments, a damaged record or n + m above the capacity, ERR_NOMEM when fewer
// than n + m + skip are free, ERR_FAULT when the copy fails.
int32_t utl_queue_write(UTL_queue_def_type* q, const void* data, uint32_t n, const void* more, uint32_t m,
                        uint32_t skip, utl_queue_copy_fn copy, uint32_t flags);
// Moves the head (or with UTL_QUEUE_TAIL the tail) and answers the element's host address, or
// null when the move fails (the position is then unchanged).
void* utl_queue_position(UTL_queue_def_type* q, uint32_t index, uint32_t flags);
}

// ---------------------------------------------------------------------------------------------
// Red-black tree. Nodes are embedded in the callers' records; the caller keeps the root
// pointer, links a new node as a red leaf and calls utl_rb_insert_fix.
enum : uint8_t {
  UTL_RB_RED = 3,
  UTL_RB_BLACK = 8,
};

struct utl_rb_node {
  utl_rb_node* parent;
  utl_rb_node* right;
  utl_rb_node* left;
  uint8_t colour;
};

extern "C" {
void utl_rb_insert_fix(utl_rb_node* node, utl_rb_node** root);
void utl_rb_erase(utl_rb_node* node, utl_rb_node** root);
}

// ---------------------------------------------------------------------------------------------
// Other helpers.
struct utl_iir_fltr_type {
  uint32_t gain;   // fraction of 2^32
  int32_t value;
};

extern "C" {
// Index of the last row whose first key_len bytes equal the key, searching from the end, or
// not_found (also for null or non-positive arguments).
int32_t utl_tbl_find(const void* key, int32_t key_len, const void* table, int32_t row_size, int32_t row_count,
                     int32_t not_found);
// 1 when the aircraft type has the piston engine display, 0 for the turbine display, 2 for an
// unknown type.
int32_t sys_ac_is_piston(uint32_t ac_type);
// One step of the first-order filter; answers the new value.
int32_t utl_iir_fltr_step(utl_iir_fltr_type* fltr, int32_t input);
// Sum of the n bytes.
uint32_t utl_byte_sum(const void* p, uint32_t n);
// Internet checksum over little-endian 16-bit words.
uint16_t utl_inet_cksum(const void* p, uint32_t n);
// Value of len hexadecimal digits; false, with out unchanged, when another character is met.
bool utl_hex_to_u32(const char* text, int32_t len, uint32_t* out);
// Fills the buffer with cryptographically strong random bytes: 0, or ERR_GENERIC for a null buffer or
// when the generator failed (the buffer is then cleared).
int32_t utl_rand_fill(void* buf, uint32_t size);
}

// ---------------------------------------------------------------------------------------------
// Database file checks of the chart databases.
extern "C" {
// CRC-32Q (polynomial 0x814141AB, most significant bit first, start 0, no final inversion) of
// the whole file at path, compared with the expected value of the database index (6 to 16); for
// index 7 the file's first 4 bytes hold the expected value and are left out. 0 when it matches,
// ERR_INTEGRITY when it does not, the file's error when it cannot be read, ERR_INVAL for another
// index.
int32_t utl_db_file_crc_ok(const char* path, uint32_t index);
// The same check on a file the caller holds open (handle h, read from its start): 0 when its
// CRC-32Q equals the expected value of check number n (for 7, its own first word); ERR_INTEGRITY
// for a bad handle (0 included), a read that fails, a check number without a value, or a mismatch.
int32_t utl_file_crc_check(int32_t h, uint32_t n);
// Loads the expected values from the chart database's CRC list (memory region 37): lines of a
// file name, a comma, a hexadecimal number and a carriage return. Known names set their
// index's value; it stops after 10 names, at the region's end or at a line without a comma.
// Answers the number of lines read, or -1 when the region cannot be read.
int32_t utl_read_cht_crc_list(void);
// The expected value of an index (0 when none was read or the index is out of range).
uint32_t utl_cht_crc_expected(uint32_t index);
}
