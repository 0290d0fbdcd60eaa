// The packets of the simulated aircraft's units as the bus would bring them: the air data
// computers and attitude/heading units (with their magnetometers) into I/O process B's store,
// the integrated units' GPS receivers and date and time into I/O process C's; a unit that has
// failed sends nothing.
#pragma once
#include <cstdint>

#include "iosim_fdm.h"
#include "iosim_sttng.h"

// The failure items of the units this part serves (byte i of setting 2116 is 1 when i works).
enum : uint8_t {
  IOSIM_FAIL_PXO = 0,     // 0, 1: the integrated units
  IOSIM_FAIL_GPS = 8,     // 8, 9
  IOSIM_FAIL_AHRS = 10,   // 10, 11
  IOSIM_FAIL_ADC = 12,    // 12, 13
  IOSIM_FAIL_MAG = 14,    // 14, 15
};

// The puts the kernel refused: dropped and counted. A refusal now and then is an I/O process
// slowed for a moment (the next step sends fresh values); puts refused without a single one taken
// for IOSIM_DROP_LOG_MS of the kernel's clock are an I/O process that takes no packets, logged once.
enum : uint32_t { IOSIM_DROP_LOG_MS = 5000 };
struct iosim_puts {
  uint32_t sent, dropped;
  bool logged;
  bool refusing;          // the last put was refused
  uint32_t refused_since; // the kernel's time of the first refusal of the present run
};

extern "C" {
// An angle (or rate) as a 32-bit binary angle: 2^31 is half a turn (or half a turn a second).
uint32_t iosim_bam(double rad);
// The integrated units' 8-byte date-time packet of UTC seconds since 1970.
void iosim_date_time_pkt(double utc, uint8_t out[8]);
// GPS time of week (seconds since Sunday's start, 18 leap seconds ahead of UTC).
double iosim_gps_tow(double utc);
// UTC seconds since 1970 of the date (month, day, u16 year) and the seconds of the day.
double iosim_utc_of(const uint8_t date[4], double secs);
// The 156-byte GPS state of the aircraft at UTC seconds since 1970.
void iosim_gps_state(const iosim_fdm* f, const iosim_sttngs* s, double utc, uint8_t out[156]);
// The solution kind that setting 2049 and the receiver flag 2104 give.
uint16_t iosim_gps_soln(uint8_t soln, uint8_t rcvr);
// Puts a packet into I/O process B's or C's store as its unit would send it (a refused put is
// counted).
void iosim_put_b(iosim_puts* p, uint16_t id, const void* d);
void iosim_put_b_invalid(iosim_puts* p, uint16_t id, const void* d);
void iosim_put_c(iosim_puts* p, uint16_t id, const void* d);
// Puts a packet of I/O process C invalid: for a packet that never times out, the unit's word that
// its data are gone.
void iosim_put_c_invalid(iosim_puts* p, uint16_t id, const void* d);
// Puts a packet of variable size (len bytes) into I/O process C's store.
void iosim_put_c_var(iosim_puts* p, uint16_t id, const void* d, uint16_t len);
// True when the failure item's unit works.
bool iosim_works(const uint8_t* fail, uint8_t item);

// Attitude, heading and their rates (every step).
void iosim_put_att(iosim_puts* p, const iosim_fdm* f, const uint8_t* fail, double mag_var);
// Air data, accelerations and the attitude units' discrete words (every second step).
void iosim_put_air(iosim_puts* p, const iosim_fdm* f, const uint8_t* fail);
// The GPS position messages and states and the date and time (every second).
void iosim_put_gps(iosim_puts* p, const iosim_fdm* f, const iosim_sttngs* s, double utc);
// The GPS receivers' status words.
void iosim_put_gps_sts(iosim_puts* p, const uint8_t* fail);
}
