// The simulator settings of demo mode: the operator's start position, heading, speeds, wind,
// fuel, GPS behaviour, failures, date and time, kept in the registry; a change that the aircraft
// simulation must pick up at once is announced to it with message 0x8010.
#pragma once
#include <cstdint>

enum : uint32_t {
  DEMO_TAG_ALT = 2048,
  DEMO_TAG_GPS_SOLN = 2049,
  DEMO_TAG_HDG = 2050,
  DEMO_TAG_POSN = 2051,
  DEMO_TAG_TIME = 2052,
  DEMO_TAG_TRK_MODE = 2053,
  DEMO_TAG_AIR_SPD = 2054,
  DEMO_TAG_VERT_SPD = 2055,
  DEMO_TAG_WIND_DIR = 2056,
  DEMO_TAG_WIND_SPD = 2057,
  DEMO_TAG_FUEL = 2058,
  DEMO_TAG_FUEL_FLOW = 2059,
  DEMO_TAG_RCVR = 2104,
  DEMO_TAG_PROT_LVL = 2112,
  DEMO_TAG_DATE = 2113,
  DEMO_TAG_PC_TIME = 2114,
  DEMO_TAG_FAIL_GRP = 2115,
  DEMO_TAG_FAIL_FLAGS = 2116,
  DEMO_FAIL_FLAGS = 60,
  DEMO_MSG_CHANGED = 0x8010,
};

extern "C" {
// Reads the tag into buf; when the read fails the default is written to the tag and copied to buf.
void demo_read_setting(void* buf, uint32_t size, const void* dflt, uint32_t tag);
// Tells the aircraft simulation (task 30) that the tag changed.
void demo_notify_change(uint32_t tag);

float demo_get_2048(void);
uint8_t demo_get_2049(void);
// The stored (true) heading in radians, plus the variation when mag is 1.
float demo_get_2050(uint8_t mag, float var);
void demo_get_2051(double posn[2]);    // latitude, longitude in radians
double demo_get_2052(void);
uint8_t demo_get_2053(void);
float demo_get_2054(void);
float demo_get_2055(void);
int32_t demo_get_2056(void);           // semicircles
float demo_get_2057(void);
float demo_get_2058(void);
float demo_get_2059(void);
uint8_t demo_get_2104(void);
void demo_get_2112(float lvl[4]);
void demo_get_2113(uint8_t date[4]);   // month, day, u16 year
uint8_t demo_get_2114(void);
uint8_t demo_get_2115(void);
void demo_get_2116(uint8_t flags[DEMO_FAIL_FLAGS]);

void demo_set_2048(float v);
void demo_set_2049(uint8_t v);
// Stores the heading less the variation when mag is 1, the heading otherwise.
void demo_set_2050(uint8_t mag, float hdg, float var);
void demo_set_2051(const double posn[2]);
void demo_set_2052(double v);
void demo_set_2053(uint8_t v);
void demo_set_2054(float v);
void demo_set_2055(float v);
void demo_set_2056(int32_t v);
void demo_set_2057(float v);
void demo_set_2058(float v);
void demo_set_2059(float v);
void demo_set_2104(uint8_t v);
void demo_set_2112(const float lvl[4]);
void demo_set_2113(const uint8_t date[4]);
void demo_set_2114(uint8_t v);
void demo_set_2115(uint8_t v);
void demo_set_2116(const uint8_t flags[DEMO_FAIL_FLAGS]);
}
