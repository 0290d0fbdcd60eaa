// The entries of the trip-planning, system-setup and utility pages in the task registry, each
// with its fixed default, and the path-altitude query to the proximity task.
#pragma once
#include <cstdint>

enum : uint32_t {
  USR_SET_TOD_NONE = 0x7FFFFFFF,
  USR_SET_WPT_NONE = 0x3FFFF,
  USR_SET_PRX_TASK = 38,
  USR_SET_PRX_PATH_ALT = 0x8001,
  USR_SET_PRX_TIMEOUT_MS = 400,
};

extern "C" {
// Item 2024: seconds of the day (local when the time format is 1), 0x7FFFFFFF when not set.
uint32_t usr_set_get_2024_tod(void);
void usr_set_put_2024(uint32_t v);
uint8_t usr_set_get_2025(void);
void usr_set_put_2025(uint8_t v);
// Item 2026: two records {u32 item, f32 speed, byte mode}; i is 0 or 1 (another i reads 0).
uint32_t usr_set_get_2026_item(uint8_t i);
float usr_set_get_2026_spd(uint8_t i);
uint8_t usr_set_get_2026_mode(uint8_t i);
void usr_set_put_2026_item(uint8_t i, uint32_t v);
void usr_set_put_2026_spd(uint8_t i, float v);
void usr_set_put_2026_mode(uint8_t i, uint8_t v);
uint32_t usr_set_get_2067(void);
void usr_set_put_2067(uint32_t v);
// Keyed bytes: keys 0..3 are items 3040..3043 (at most 15), keys 4..7 and unknown keys a fixed default.
uint8_t usr_set_get_u8(uint32_t key);
void usr_set_put_u8(uint32_t key, uint8_t v);
float usr_set_get_3045(void);
void usr_set_put_3045(float v);
// 9.9e24 when not entered.
float usr_set_get_3046(void);
float usr_set_get_3048(void);
float usr_set_get_3049(void);
float usr_set_get_3141(void);
void usr_set_put_3046(float v);
void usr_set_put_3048(float v);
void usr_set_put_3049(float v);
void usr_set_put_3141(float v);
uint8_t usr_set_get_3052(void);
uint8_t usr_set_get_3053(void);
void usr_set_put_3052(uint8_t v);
void usr_set_put_3053(uint8_t v);
// The planning waypoint of item 3054 (which non-zero) or 3055; 0x3FFFF when none is found.
uint32_t usr_set_get_plan_wpt(uint8_t which);
void usr_set_put_plan_wpt(uint8_t which, uint32_t id);
float usr_set_get_3057(void);
float usr_set_get_3058(void);
void usr_set_put_3057(float v);
void usr_set_put_3058(float v);
uint8_t usr_set_get_dspl_size(void);
// Asks the proximity task for the path altitude between two positions (latitude, longitude in
// radians): non-zero when it found one, with *alt in metres; 0 with *alt 1e25 otherwise.
uint8_t prx_intf_get_path_alt(const double a[2], const double b[2], float* alt);
}
