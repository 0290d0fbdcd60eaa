// String and number helpers of the display applications: number formatting into fixed-width
// character cells, padding, trimming, abbreviation, unique names, table rows, clamping and
// piecewise-linear segments. Cell formatters do not terminate their output. Helpers given a
// width or size of 0 or less write nothing.
#pragma once
#include <cstdint>

extern "C" {
bool utl_int_to_str(int32_t value, int32_t width, char* buf);
bool utl_flt_to_str(float value, int32_t width, int32_t decimals, char* buf);
// "FL" and three digits of hundreds of feet, terminated after 5 characters.
bool utl_fmt_flt_lvl(float metres, char* out);
void utl_str_pad(char* text, int32_t length, char fill);
void utl_str_fill_tail(char* text, int32_t n, char fill);
void utl_str_repl_char(char* text, char from, char to);
void utl_str_toupper(char* text);
int32_t utl_str_trim_end(char* text, int32_t length);
void utl_str_put_int_at(char* text, int32_t* position, int32_t size, int32_t n);
typedef bool (*utl_exists_fn)(const char* text, void* arg);
void utl_str_make_unique(char* text, int32_t size, utl_exists_fn exists, void* arg);
void utl_str_abbrev(char* text, int32_t length, bool strict);

int32_t utl_tbl_find_row(const void* key, int32_t key_len, const void* table, int32_t row_size, int32_t row_count);
bool utl_dbl_clamp(double* value, double upper, double lower);

// 40 (y, x) points and the number in use; x monotonic in either direction.
struct utl_pwl_tbl {
  float pt[40][2];
  uint8_t count;
};
// out[0] slope, out[1] intercept of the segment that serves x.
void utl_pwl_seg(const utl_pwl_tbl* points, float* out, float x);
}
