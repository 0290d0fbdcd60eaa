// System settings helpers of the pages: the position format, whether charts are offered, and
// the last-word split of the database status page's texts.
#pragma once
#include <cstdint>

enum : uint32_t {
  SYS_POSN_FRMT_TAG = 3010,
  SYS_POSN_FRMT_MAX = 3,
  SYS_FTR_CHARTS = 61,
};

extern "C" {
// Stores the position format (0..3; more is a fatal report) and tells its users.
void sys_usr_set_posn_frmt(uint8_t format);
// 1 when feature item 61 is set and the system mode is 1, 2, 4 or 8.
uint8_t sys_usr_ftr61_in_mode(void);
// Drops the text's last word, then moves the word before it into out (at most 4 characters,
// "----" when there is none).
void str_split_last_word(char* text, char* out);

// Users of the position format (the datum and the position-format notice).
void geo_set_datum_ellipsoid(void);
void geo_notify_posn_frmt(uint8_t arg);
}
