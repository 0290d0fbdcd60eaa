// The default headers of the system's own alerts, identifiers 2000 to 2157 in identifier order:
// their short names and message texts, all message-level crew notices acknowledged by softkey,
// without aural messages. The kernel's alert database raises them with these headers, and the
// client library hands the same records to the tasks that raise or name them.
#pragma once
#include <cstdint>

#include "sys_alrt_pvg.h"

// Expands a compact table of texts and clear flags into full 84-byte alert headers while the
// program compiles, so no start-up code runs and a reader can use the result at any time. The rows
// carry what differs from alert to alert, and the builder adds the identifier and the values that
// all alerts share. A row's position is its only link to its identifier: row i becomes alert 2000
// + i. The count follows from the first and last identifiers, 2157 - 2000 + 1 = 158, and sizes
// both the row table and the header table, so a new alert at the end needs a higher last
// identifier and a row together.
enum : uint32_t { SYS_ALRT_BLTIN_CNT = SYS_ALRT_BLTIN_LAST - SYS_ALRT_BLTIN_FIRST + 1 };

// The part of a header that varies between alerts. It holds no identifier, so a row says nothing
// about which alert it belongs to except by where it stands in the table.
struct sys_alrt_bltin_row {
  // Must not be null, since the builder reads its first character. At most 16 characters reach the
  // 17-byte header field; a longer text is cut without an error.
  const char* main_txt;
  // Must not be null either, but may be empty, as it is for the scheduler alerts 2108 to 2116. At
  // most 50 characters reach the 51-byte header field.
  const char* desc_txt;
  // Copied unchanged into the header. The rows use one of two values: SYS_ALRT_PERSISTS (0x01), or
  // SYS_ALRT_CLR_VIEW (0x04) for an alert that is cleared when viewed.
  uint8_t clear_flags;
};
// Keep the rows in identifier order with no gaps: a row inserted or removed in the middle moves
// each later text to a neighbouring identifier, and the compiler can't notice. It does notice a
// wrong number of rows. Too many don't fit the array, and a row left out at the end has null
// texts, which the compile-time build can't read. Main texts are not unique ("AHRS1 GPS" serves
// 2006, 2008, 2010 and 2012), so only the identifier names one alert. Some texts are fragments
// that begin or end with a space, such as " CONFIG" or "Set course to "; those spaces are kept in
// the headers.
inline constexpr sys_alrt_bltin_row SYS_ALRT_BLTIN_ROWS[SYS_ALRT_BLTIN_CNT] = {
    {"AHRS1 TAS", "AHRS1 not receiving airspeed.", SYS_ALRT_PERSISTS},   // 2000
    {"AHRS2 TAS", "AHRS2 not receiving airspeed.", SYS_ALRT_PERSISTS},   // 2001
    {"HDG FAULT", "AHRS1 magnetometer fault has occurred.", SYS_ALRT_PERSISTS},   // 2002
    {"HDG FAULT", "AHRS2 magnetometer fault has occurred.", SYS_ALRT_PERSISTS},   // 2003
    {"GEO LIMITS", "AHRS1 too far north/south, no magnetic compass.", SYS_ALRT_PERSISTS},   // 2004
    {"GEO LIMITS", "AHRS2 too far north/south, no magnetic compass.", SYS_ALRT_PERSISTS},   // 2005
    {"AHRS1 GPS", "AHRS1 using backup GPS source.", SYS_ALRT_PERSISTS},   // 2006
    {"AHRS2 GPS", "AHRS2 using backup GPS source.", SYS_ALRT_PERSISTS},   // 2007
    {"AHRS1 GPS", "AHRS1 not receiving any GPS information.", SYS_ALRT_PERSISTS},   // 2008
    {"AHRS2 GPS", "AHRS2 not receiving any GPS information.", SYS_ALRT_PERSISTS},   // 2009
    {"AHRS1 GPS", "AHRS1 not receiving backup GPS information.", SYS_ALRT_PERSISTS},   // 2010
    {"AHRS2 GPS", "AHRS2 not receiving backup GPS information.", SYS_ALRT_PERSISTS},   // 2011
    {"AHRS1 GPS", "AHRS1 operating exclusively in no-GPS mode.", SYS_ALRT_PERSISTS},   // 2012
    {"AHRS2 GPS", "AHRS2 operating exclusively in no-GPS mode.", SYS_ALRT_PERSISTS},   // 2013
    {"AHRS1 SRVC", "AHRS1 magnetic-field model needs update.", SYS_ALRT_PERSISTS},   // 2014
    {"AHRS2 SRVC", "AHRS2 magnetic-field model needs update.", SYS_ALRT_PERSISTS},   // 2015
    {"AHRS MAG DB", "AHRS magnetic model database version mismatch.", SYS_ALRT_PERSISTS},   // 2016
    {"COM1 SERVICE", "COM1 needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2017
    {"COM2 SERVICE", "COM2 needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2018
    {"COM1 PTT", "COM1 push-to-talk key is stuck.", SYS_ALRT_PERSISTS},   // 2019
    {"COM2 PTT", "COM2 push-to-talk key is stuck.", SYS_ALRT_PERSISTS},   // 2020
    {"COM1 RMT XFR", "COM1 remote transfer key is stuck.", SYS_ALRT_PERSISTS},   // 2021
    {"COM2 RMT XFR", "COM2 remote transfer key is stuck.", SYS_ALRT_PERSISTS},   // 2022
    {"COM1 TEMP", "COM1 over temp. Reducing transmitter power.", SYS_ALRT_PERSISTS},   // 2023
    {"COM2 TEMP", "COM2 over temp. Reducing transmitter power.", SYS_ALRT_PERSISTS},   // 2024
    {"RAIM UNAVAIL", "RAIM is not available from FAF to MAP waypoints.", SYS_ALRT_CLR_VIEW},   // 2025
    {"GPS1 FAIL", "GPS1 is inoperative.", SYS_ALRT_PERSISTS},   // 2026
    {"GPS1 SERVICE", "GPS1 needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2027
    {"GPS2 FAIL", "GPS2 is inoperative.", SYS_ALRT_PERSISTS},   // 2028
    {"GPS2 SERVICE", "GPS2 needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2029
    {"NAV1 SERVICE", "NAV1 needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2030
    {"NAV2 SERVICE", "NAV2 needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2031
    {"NAV1 RMT XFR", "NAV1 remote transfer key is stuck.", SYS_ALRT_PERSISTS},   // 2032
    {"NAV2 RMT XFR", "NAV2 remote transfer key is stuck.", SYS_ALRT_PERSISTS},   // 2033
    {"G/S1 FAIL", "G/S1 is inoperative.", SYS_ALRT_PERSISTS},   // 2034
    {"G/S1 SERVICE", "G/S1 needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2035
    {"G/S2 FAIL", "G/S2 is inoperative.", SYS_ALRT_PERSISTS},   // 2036
    {"G/S2 SERVICE", "G/S2 needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2037
    {"XTALK ERROR", "A flight display crosstalk error has occurred.", SYS_ALRT_PERSISTS},   // 2038
    {" CONFIG", " config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2039
    {"SIMULATOR", "Sim mode is active. Do not use for navigation.", SYS_ALRT_PERSISTS},   // 2040
    {"SIMULATOR", "TAWS EMC mode is active. Do not use in flight.", SYS_ALRT_PERSISTS},   // 2041
    {"DATA LOST", "Pilot stored data was lost.  Recheck settings.", SYS_ALRT_CLR_VIEW},   // 2042
    {" DB ERR", " database error exists.", SYS_ALRT_PERSISTS},   // 2043
    {" SERVICE", " needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2044
    {" COOLING", " has poor cooling. Reducing power usage.", SYS_ALRT_PERSISTS},   // 2045
    {" KEYSTK", " key is stuck.", SYS_ALRT_CLR_VIEW},   // 2046
    {"SW MISMATCH", "KVR software version mismatch. Xtalk is off.", SYS_ALRT_PERSISTS},   // 2047
    {"DB MISMATCH", "Aviation database version mismatch. Xtalk is off.", SYS_ALRT_PERSISTS},   // 2048
    {"DB MISMATCH", "Aviation database type mismatch. Xtalk is off.", SYS_ALRT_PERSISTS},   // 2049
    {"DB MISMATCH", "Airport Terrain database mismatch.", SYS_ALRT_PERSISTS},   // 2050
    {" DB ERR", " Airport Terrain database missing.", SYS_ALRT_PERSISTS},   // 2051
    {"DB MISMATCH", "Terrain database version mismatch.", SYS_ALRT_PERSISTS},   // 2052
    {"DB MISMATCH", "Terrain database type mismatch.", SYS_ALRT_PERSISTS},   // 2053
    {" DB ERR", " Terrain database missing.", SYS_ALRT_PERSISTS},   // 2054
    {"DB MISMATCH", "Obstacle database version mismatch.", SYS_ALRT_PERSISTS},   // 2055
    {" DB ERR", " Obstacle database missing.", SYS_ALRT_PERSISTS},   // 2056
    {"CNFG MODULE", "PFD1 configuration module is inoperative.", SYS_ALRT_PERSISTS},   // 2057
    {" VOLTAGE", " has low voltage. Reducing power usage.", SYS_ALRT_PERSISTS},   // 2058
    {"FAILED PATH", "A data path has failed.", SYS_ALRT_PERSISTS},   // 2059
    {"PXO1 CONFIG", "PXO1 config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2060
    {"PXO2 CONFIG", "PXO2 config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2061
    {"PXO1 COOLING", "PXO1 temperature too low.", SYS_ALRT_PERSISTS},   // 2062
    {"PXO2 COOLING", "PXO2 temperature too low.", SYS_ALRT_PERSISTS},   // 2063
    {"PXO1 COOLING", "PXO1 over temperature.", SYS_ALRT_PERSISTS},   // 2064
    {"PXO2 COOLING", "PXO2 over temperature.", SYS_ALRT_PERSISTS},   // 2065
    {"PXO1 SERVICE", "PXO1 needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2066
    {"PXO2 SERVICE", "PXO2 needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2067
    {"HW MISMATCH", "PXO hardware mismatch, PXO1 communication halted.", SYS_ALRT_PERSISTS},   // 2068
    {"HW MISMATCH", "PXO hardware mismatch, PXO2 communication halted.", SYS_ALRT_PERSISTS},   // 2069
    {"PXO1 CONFIG", "PXO1 audio config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2070
    {"PXO2 CONFIG", "PXO2 audio config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2071
    {"QUN1 CONFIG", "QUN1 config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2072
    {"QUN2 CONFIG", "QUN2 config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2073
    {"QUN1 COOLING", "QUN1 temperature too low.", SYS_ALRT_PERSISTS},   // 2074
    {"QUN2 COOLING", "QUN2 temperature too low.", SYS_ALRT_PERSISTS},   // 2075
    {"QUN1 COOLING", "QUN1 over temperature.", SYS_ALRT_PERSISTS},   // 2076
    {"QUN2 COOLING", "QUN2 over temperature.", SYS_ALRT_PERSISTS},   // 2077
    {"QUN1 SERVICE", "QUN1 needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2078
    {"QUN2 SERVICE", "QUN2 needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2079
    {"ZOK1 CONFIG", "ZOK1 config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2080
    {"ZOK2 CONFIG", "ZOK2 config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2081
    {"ZOK3 CONFIG", "ZOK3 config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2082
    {"HUX1 CONFIG", "HUX1 config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2083
    {"HUX2 CONFIG", "HUX2 config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2084
    {"HUX1 SERVICE", "HUX1 needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2085
    {"HUX2 SERVICE", "HUX2 needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2086
    {"HUX1 FAIL", "HUX1 is inoperative.", SYS_ALRT_PERSISTS},   // 2087
    {"HUX2 FAIL", "HUX2 is inoperative.", SYS_ALRT_PERSISTS},   // 2088
    {"HUX XTALK", "HUX crosstalk error has occurred.", SYS_ALRT_PERSISTS},   // 2089
    {"FYB CONFIG", "FYB config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2090
    {"FYB FAIL", "FYB is inoperative.", SYS_ALRT_PERSISTS},   // 2091
    {"TRV CONFIG", "TRV config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2092
    {"TRV FAIL", "TRV is inoperative.", SYS_ALRT_PERSISTS},   // 2093
    {"XPDR1 CONFIG", "XPDR1 config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2094
    {"XPDR2 CONFIG", "XPDR2 config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2095
    {"XPDR1 SRVC", "XPDR1 needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2096
    {"XPDR2 SRVC", "XPDR2 needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2097
    {"XPDR1 FAIL", "XPDR1 is inoperative.", SYS_ALRT_PERSISTS},   // 2098
    {"XPDR2 FAIL", "XPDR2 is inoperative.", SYS_ALRT_PERSISTS},   // 2099
    {"FPL WPT LOCK", "Flight plan waypoint is locked.", SYS_ALRT_CLR_VIEW},   // 2100
    {"FPL WPT MOVE", "Flight plan waypoint moved.", SYS_ALRT_CLR_VIEW},   // 2101
    {"DB CHANGE", "Database changed. Verify user modified procedures.", SYS_ALRT_CLR_VIEW},   // 2102
    {"DB CHANGE", "Database changed. Verify stored airways.", SYS_ALRT_CLR_VIEW},   // 2103
    {"FPL TRUNC", "Flight plan has been truncated.", SYS_ALRT_CLR_VIEW},   // 2104
    {"LOCKED FPL", "Cannot navigate locked flight plan.", SYS_ALRT_CLR_VIEW},   // 2105
    {"WPT ARRIVAL", "Arriving at waypoint - ", SYS_ALRT_CLR_VIEW},   // 2106
    {"TIMER EXPIRD", "Timer has expired.", SYS_ALRT_CLR_VIEW},   // 2107
    {"SCHEDULER 1", "", SYS_ALRT_CLR_VIEW},   // 2108
    {"SCHEDULER 2", "", SYS_ALRT_CLR_VIEW},   // 2109
    {"SCHEDULER 3", "", SYS_ALRT_CLR_VIEW},   // 2110
    {"SCHEDULER 4", "", SYS_ALRT_CLR_VIEW},   // 2111
    {"SCHEDULER 5", "", SYS_ALRT_CLR_VIEW},   // 2112
    {"SCHEDULER 6", "", SYS_ALRT_CLR_VIEW},   // 2113
    {"SCHEDULER 7", "", SYS_ALRT_CLR_VIEW},   // 2114
    {"SCHEDULER 8", "", SYS_ALRT_CLR_VIEW},   // 2115
    {"SCHEDULER 9", "", SYS_ALRT_CLR_VIEW},   // 2116
    {"STEEP TURN", "Steep turn ahead.", SYS_ALRT_PERSISTS},   // 2117
    {"INSIDE ARSPC", "Inside airspace.", SYS_ALRT_PERSISTS},   // 2118
    {"ARSPC NEAR", "Airspace near and ahead.", SYS_ALRT_PERSISTS},   // 2119
    {"ARSPC AHEAD", "Airspace ahead - less than 10 minutes.", SYS_ALRT_PERSISTS},   // 2120
    {"ARSPC NEAR", "Airspace near - less than 2 nm.", SYS_ALRT_PERSISTS},   // 2121
    {"APR INACTV", "Approach is not active.", SYS_ALRT_PERSISTS},   // 2122
    {"SET COURSE", "Set course to ", SYS_ALRT_PERSISTS},   // 2123
    {"SLCT FREQ", "Select appropriate frequency for approach.", SYS_ALRT_PERSISTS},   // 2124
    {"SLCT NAV", "Select NAV on CDI for approach.", SYS_ALRT_PERSISTS},   // 2125
    {"NO WGS84 WPT", "Non-WGS 84 waypoint navigation - ", SYS_ALRT_PERSISTS},   // 2126
    {"MAG VAR WARN", "Large magnetic variance. Verify all course angles.", SYS_ALRT_PERSISTS},   // 2127
    {"TRUE APR", "True north approach. Change HDG reference to true.", SYS_ALRT_PERSISTS},   // 2128
    {"LOI", "GPS integrity lost. Crosscheck with other NAVS.", SYS_ALRT_PERSISTS},   // 2129
    {"GPS NAV LOST", "Loss of GPS navigation. Insufficient satellites.", SYS_ALRT_PERSISTS},   // 2130
    {"GPS NAV LOST", "Loss of GPS navigation. Position error.", SYS_ALRT_PERSISTS},   // 2131
    {"GPS NAV LOST", "Loss of GPS navigation. GPS fail.", SYS_ALRT_PERSISTS},   // 2132
    {"ABORT APR", "Loss of GPS navigation. Abort approach.", SYS_ALRT_CLR_VIEW},   // 2133
    {"APR DWNGRADE", "Approach downgraded.", SYS_ALRT_PERSISTS},   // 2134
    {"STRMSCP FAIL", "Stormscope has failed.", SYS_ALRT_PERSISTS},   // 2135
    {"TRAFFIC FAIL", "Traffic device has failed.", SYS_ALRT_PERSISTS},   // 2136
    {"CO DET SRVC", "The carbon monoxide detector needs service.", SYS_ALRT_PERSISTS},   // 2137
    {"CO DET FAIL", "The carbon monoxide detector is inoperative.", SYS_ALRT_PERSISTS},   // 2138
    {"MANIFEST", " software mismatch, communication halted.", SYS_ALRT_PERSISTS},   // 2139
    {"WYK12 CONFIG", "WYK 12 config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2140
    {"WYK12 FAIL", "WYK 12 has failed.", SYS_ALRT_PERSISTS},   // 2141
    {"ADC1 ALT EC", "ADC1 altitude error correction is unavailable.", SYS_ALRT_PERSISTS},   // 2142
    {"ADC2 ALT EC", "ADC2 altitude error correction is unavailable.", SYS_ALRT_PERSISTS},   // 2143
    {"ADC1 AS EC", "ADC1 airspeed error correction is unavailable.", SYS_ALRT_PERSISTS},   // 2144
    {"ADC2 AS EC", "ADC2 airspeed error correction is unavailable.", SYS_ALRT_PERSISTS},   // 2145
    {"DRU CONFIG", "DRU config error. Config service req'd.", SYS_ALRT_PERSISTS},   // 2146
    {"DRU FAIL", "DRU is inoperative.", SYS_ALRT_PERSISTS},   // 2147
    {"DRU SERVICE", "DRU needs service. Return unit for repair.", SYS_ALRT_PERSISTS},   // 2148
    {"WX ALERT", "Possible severe weather ahead.", SYS_ALRT_PERSISTS},   // 2149
    {"PTK FAIL", "Parallel track unavailable: Bad geometry.", SYS_ALRT_CLR_VIEW},   // 2150
    {"PTK FAIL", "Parallel track unavailable: Invalid leg type.", SYS_ALRT_CLR_VIEW},   // 2151
    {"PTK FAIL", "Parallel track unavailable: Past IAF.", SYS_ALRT_CLR_VIEW},   // 2152
    {"UNABLE V WPT", "Can't reach current vertical waypoint.", SYS_ALRT_CLR_VIEW},   // 2153
    {"VNV", "Unavailable: Unsupported leg type in flight plan.", SYS_ALRT_PERSISTS},   // 2154
    {"VNV", "Unavailable: Excessive cross-track error.", SYS_ALRT_PERSISTS},   // 2155
    {"VNV", "Unavailable: Excessive track angle error.", SYS_ALRT_PERSISTS},   // 2156
    {"VNV", "Unavailable: Parallel course selected.", SYS_ALRT_PERSISTS},   // 2157
};

// Wraps the array in a struct because a C++ function can't return a plain array, and the builder
// has to return the whole table by value.
struct sys_alrt_bltin_tbl {
  // Indexed by identifier minus 2000, not by the identifier itself. The header type is packed to
  // 84 bytes, so the entries follow each other without padding and the table takes 158 * 84 =
  // 13272 bytes.
  SYS_alrt_hdr_type h[SYS_ALRT_BLTIN_CNT];
};
// Copies a text into a fixed-size field but writes no terminator. The destination must already be
// zeroed, as otherwise old bytes would follow the text and it might not end inside the field. It
// is constexpr because the table is built during compilation, where the ordinary C library string
// copies can't be relied on.
constexpr void sys_alrt_bltin_copy_txt(char* dst, const char* src, uint32_t size) {
  // The test i + 1 < size keeps the last byte of the field free for the zero. With size 51 the
  // last index written is 49: the 50 characters of "Large magnetic variance. Verify all course
  // angles." just fit, and byte 50 stays zero. Writing the test as a sum rather than size - 1 also
  // makes a size of 0 copy nothing, where the unsigned subtraction would wrap to a huge limit.
  for (uint32_t i = 0; i + 1 < size && src[i]; ++i) dst[i] = src[i];
}
// Fills the headers one by one from the rows and returns the finished table. It reads only
// constants, which lets the compiler evaluate it completely.
constexpr sys_alrt_bltin_tbl sys_alrt_bltin_build() {
  // The braces zero the whole table, and the later steps depend on it: the text copy relies on
  // zeros for its terminators, and period, set_log, clr_log, act_time and deact_time are not
  // assigned below and so stay 0.
  sys_alrt_bltin_tbl t{};
  for (uint32_t i = 0; i < SYS_ALRT_BLTIN_CNT; ++i) {
    // A reference, so that the assignments change the table entry and not a copy of it.
    SYS_alrt_hdr_type& h = t.h[i];
    // The identifier comes from the position: i = 40 gives 2040, SYS_ALRT_SIM_ACTV, whose row is
    // the "SIMULATOR" text. The largest value, 2157, fits the 16-bit field, so the cast loses
    // nothing.
    h.id = static_cast<uint16_t>(SYS_ALRT_BLTIN_FIRST + i);
    // The size passed must be that of the destination field, since the copy has no other limit.
    // "COM1 RMT XFR" fills 12 of the 17 bytes and leaves 5 zeros.
    sys_alrt_bltin_copy_txt(h.main_txt, SYS_ALRT_BLTIN_ROWS[i].main_txt, SYS_ALRT_MAIN_TXT_SIZE);
    sys_alrt_bltin_copy_txt(h.desc_txt, SYS_ALRT_BLTIN_ROWS[i].desc_txt, SYS_ALRT_DESC_TXT_SIZE);
    h.lvl = SYS_ALRT_LVL_MESSAGE;
    // Only the crew bit is set. Both audio bits, 0x10 and 0x20, stay off, so these headers ask for
    // no sound when set or cleared.
    h.notify = SYS_ALRT_MODE_CREW;
    // Softkey is the only way of acknowledging given here; the automatic ways, at boot, when set
    // or after five seconds, are left off.
    h.ack_flags = SYS_ALRT_ACK_SKEY;
    h.clear_flags = SYS_ALRT_BLTIN_ROWS[i].clear_flags;
    // Aural message numbers run from 0 to 49 and anything from 50 up means none, so 255 means no
    // sound. The zero left by the initialisation would not do, because 0 is a valid message
    // number.
    h.set_aud_id = 255;
    h.clr_aud_id = 255;
  }
  return t;
}
// Being constexpr, it forces the build to happen at compile time, and inline gives all source
// files that include it one shared object. To find a header, check that the identifier lies in
// 2000 to 2157 and then subtract 2000: 2129 gives h[129], the "LOI" alert. The entries are
// constant, so code that needs a changed text or flag must work on its own copy.
inline constexpr sys_alrt_bltin_tbl SYS_ALRT_BLTIN = sys_alrt_bltin_build();
