// The simulator settings store of the simulator setup page: typed registry getters with their
// defaults written back, setters, and the change notices to the aircraft simulation.
#include "demo_sttng.h"

#include <cmath>
#include <cstring>

#include "iohub_pkt_intf.h"
#include "reg_pvg.h"

namespace {

// Keeps each simulator setting in the registry under its own tag, with no copy in memory. Getters
// go through demo_read_setting, which falls back to a default and stores it, so a later read finds
// a value. Setters write straight to the registry, and some then tell the simulation which tag
// changed through demo_notify_change. Getter and setter of a tag must agree on the value's size,
// as the registry calls are given only a tag, an address and a byte count.
constexpr double DEG = M_PI / 180.0;
constexpr uint8_t FAIL_FLAG_OFF = 27;   // the one unit whose failure flag starts cleared

// T fixes both the byte count and the default's type, so callers name it: a bare 3 would be read
// as a four-byte int, not a uint8_t. v needs no start value, since demo_read_setting fills it from
// the registry or from dflt.
template <typename T>
T read_scalar(uint32_t tag, T dflt) {
  T v;
  demo_read_setting(&v, sizeof v, &dflt, tag);
  return v;
}

// T is deduced from the argument, so a setter's parameter type decides how many bytes are stored
// and has to match its getter's T.
template <typename T>
void write_scalar(uint32_t tag, T v, bool notify) {
  // Stored before the notice goes out, so a receiver that reads the tag on the notice finds the
  // new value.
  REG_write(tag, &v, sizeof v);
  if (notify) demo_notify_change(tag);
}

}  // namespace

extern "C" void demo_read_setting(void* buf, uint32_t size, const void* dflt, uint32_t tag) {
  if (!buf || !dflt) return;
  // Zero means the value was read. Otherwise the default is written back and handed to the caller,
  // whatever the write returns.
  if (REG_read(tag, buf, size) == 0) return;
  REG_write(tag, dflt, size);
  memcpy(buf, dflt, size);
}

extern "C" void demo_notify_change(uint32_t tag) {
  // Eight bytes: the code in bytes 0 and 1, zeros in 2 and 3, the tag in 4 to 7, both in the
  // machine's byte order.
  uint8_t m[8] = {};
  const uint16_t code = DEMO_MSG_CHANGED;
  memcpy(m, &code, 2);
  memcpy(m + 4, &tag, 4);
  iosim_send_msg(m);
}

extern "C" float demo_get_2048(void) { return read_scalar<float>(DEMO_TAG_ALT, 0.0f); }
extern "C" uint8_t demo_get_2049(void) { return read_scalar<uint8_t>(DEMO_TAG_GPS_SOLN, 3); }
// The registry holds the heading without var. With mag 1 the getter adds var and demo_set_2050
// subtracts it: for var 0.25, setting 1.5 stores 1.25 and reads back as 1.5.
extern "C" float demo_get_2050(uint8_t mag, float var) {
  float h = read_scalar<float>(DEMO_TAG_HDG, 0.0f);
  return mag == 1 ? h + var : h;
}
extern "C" void demo_get_2051(double posn[2]) {
  if (!posn) return;
  // The pair is kept in radians: 39 degrees is stored as about 0.681 and -95 as about -1.658.
  const double dflt[2] = {39.0 * DEG, -95.0 * DEG};
  // The size comes from dflt because posn is a pointer here, and its sizeof would be that of an
  // address.
  demo_read_setting(posn, sizeof dflt, dflt, DEMO_TAG_POSN);
}
extern "C" double demo_get_2052(void) { return read_scalar<double>(DEMO_TAG_TIME, 0.0); }
extern "C" uint8_t demo_get_2053(void) { return read_scalar<uint8_t>(DEMO_TAG_TRK_MODE, 1); }
extern "C" float demo_get_2054(void) { return read_scalar<float>(DEMO_TAG_AIR_SPD, 0.0f); }
extern "C" float demo_get_2055(void) { return read_scalar<float>(DEMO_TAG_VERT_SPD, 0.0f); }
extern "C" int32_t demo_get_2056(void) { return read_scalar<int32_t>(DEMO_TAG_WIND_DIR, 0); }
extern "C" float demo_get_2057(void) { return read_scalar<float>(DEMO_TAG_WIND_SPD, 0.0f); }
extern "C" float demo_get_2058(void) { return read_scalar<float>(DEMO_TAG_FUEL, 189.27f); }
extern "C" float demo_get_2059(void) { return read_scalar<float>(DEMO_TAG_FUEL_FLOW, 0.0f); }
// The receiver and PC-time flags have no default of their own: cleared.
extern "C" uint8_t demo_get_2104(void) { return read_scalar<uint8_t>(DEMO_TAG_RCVR, 0); }
extern "C" void demo_get_2112(float lvl[4]) {
  if (!lvl) return;
  const float dflt[4] = {15.0f, 8.0f, 10.0f, 0.0f};
  demo_read_setting(lvl, sizeof dflt, dflt, DEMO_TAG_PROT_LVL);
}
extern "C" void demo_get_2113(uint8_t date[4]) {
  if (!date) return;
  const uint16_t year = 2005;
  // The year takes the last two bytes, low byte first: 2005 is 0x07D5, so 0xD5 and then 0x07.
  const uint8_t dflt[4] = {4, 3, static_cast<uint8_t>(year), static_cast<uint8_t>(year >> 8)};
  demo_read_setting(date, sizeof dflt, dflt, DEMO_TAG_DATE);
}
extern "C" uint8_t demo_get_2114(void) { return read_scalar<uint8_t>(DEMO_TAG_PC_TIME, 0); }
extern "C" uint8_t demo_get_2115(void) { return read_scalar<uint8_t>(DEMO_TAG_FAIL_GRP, 0); }
extern "C" void demo_get_2116(uint8_t flags[DEMO_FAIL_FLAGS]) {
  if (!flags) return;
  uint8_t dflt[DEMO_FAIL_FLAGS];
  // Every flag byte starts as 1, then the one at FAIL_FLAG_OFF is cleared; DEMO_FAIL_FLAGS must
  // stay above that index.
  memset(dflt, 1, sizeof dflt);
  dflt[FAIL_FLAG_OFF] = 0;
  demo_read_setting(flags, sizeof dflt, dflt, DEMO_TAG_FAIL_FLAGS);
}

extern "C" void demo_set_2048(float v) { write_scalar(DEMO_TAG_ALT, v, true); }
// Passing false stores the value silently; the simulation gets no message from this call.
extern "C" void demo_set_2049(uint8_t v) { write_scalar(DEMO_TAG_GPS_SOLN, v, false); }
extern "C" void demo_set_2050(uint8_t mag, float hdg, float var) {
  write_scalar(DEMO_TAG_HDG, mag == 1 ? hdg - var : hdg, true);
}
// Both values are written in one call and followed by one notice, so no notice goes out with half
// a position stored. Null changes nothing and sends nothing.
extern "C" void demo_set_2051(const double posn[2]) {
  if (!posn) return;
  REG_write(DEMO_TAG_POSN, posn, 2 * sizeof(double));
  demo_notify_change(DEMO_TAG_POSN);
}
extern "C" void demo_set_2052(double v) { write_scalar(DEMO_TAG_TIME, v, false); }
extern "C" void demo_set_2053(uint8_t v) { write_scalar(DEMO_TAG_TRK_MODE, v, false); }
extern "C" void demo_set_2054(float v) { write_scalar(DEMO_TAG_AIR_SPD, v, false); }
extern "C" void demo_set_2055(float v) { write_scalar(DEMO_TAG_VERT_SPD, v, false); }
extern "C" void demo_set_2056(int32_t v) { write_scalar(DEMO_TAG_WIND_DIR, v, false); }
extern "C" void demo_set_2057(float v) { write_scalar(DEMO_TAG_WIND_SPD, v, false); }
extern "C" void demo_set_2058(float v) { write_scalar(DEMO_TAG_FUEL, v, true); }
extern "C" void demo_set_2059(float v) { write_scalar(DEMO_TAG_FUEL_FLOW, v, true); }
extern "C" void demo_set_2104(uint8_t v) { write_scalar(DEMO_TAG_RCVR, v, true); }
extern "C" void demo_set_2112(const float lvl[4]) {
  if (lvl) REG_write(DEMO_TAG_PROT_LVL, lvl, 4 * sizeof(float));
}
extern "C" void demo_set_2113(const uint8_t date[4]) {
  // The four bytes are stored as given, so the caller must use the layout that demo_get_2113
  // returns.
  if (date) REG_write(DEMO_TAG_DATE, date, 4);
}
extern "C" void demo_set_2114(uint8_t v) { write_scalar(DEMO_TAG_PC_TIME, v, true); }
extern "C" void demo_set_2115(uint8_t v) { write_scalar(DEMO_TAG_FAIL_GRP, v, false); }
// Replaces the whole flag array at once; to change one flag, read the array with demo_get_2116,
// alter it and pass it back.
extern "C" void demo_set_2116(const uint8_t flags[DEMO_FAIL_FLAGS]) {
  if (!flags) return;
  REG_write(DEMO_TAG_FAIL_FLAGS, flags, DEMO_FAIL_FLAGS);
  demo_notify_change(DEMO_TAG_FAIL_FLAGS);
}
