// The interface functions of the auxiliary display application: ADF and DME tuning and its
// packets, unit presence and status, the weather radar's trims and the display units' status.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
// ADF tuning record (tags 10012, 10013): frequencies in Hz, mode (0 ANT, 1 ADF, 2 ADF/BFO,
// 3 ANT/BFO), volume in percent.
struct afd_adf_rec {
  uint32_t active;
  uint32_t stby;
  uint8_t mode;
  uint8_t vol;
  uint8_t rsvd[2];
};
// DME tuning record (tags 10014, 10015): frequency in kHz, source (0 NAV1, 1 NAV2, 2 HOLD).
struct afd_dme_rec {
  uint32_t freq;
  uint8_t src;
  uint8_t rsvd[3];
};
#pragma pack(pop)
static_assert(sizeof(afd_adf_rec) == 12 && sizeof(afd_dme_rec) == 8);

constexpr float AFD_INTF_INVALID = 9.9e24f;

extern "C" {
// True when an ADF of unit type 10 or 11 is connected: frequencies end at 1749.5 kHz.
bool afd_adf_limited(void);
// The highest ADF frequency (Hz): 1749500 with such a unit, else 1799500.
uint32_t afd_adf_limit(void);
// A completed frequency entry (Hz): rounded to 500 Hz and kept within 190 kHz..the limit.
uint32_t afd_adf_freq_entry(uint32_t hz);
// The ADF frequency text "DDDD.D" (kHz) with the digit at pos (0..3, 5 the tenths) moved by
// knob steps within its range, wrapping: 0..1 first, 1..9 after a leading 0 and 0..7 after a
// leading 1, 9 after "01", 0..4 after "17" with the 1749.5 kHz limit, the tenths 0 or 5; a
// leading "1" with a second digit above 7 becomes "17", "00" becomes "01" (then "019").
// False, the text unchanged, for a text or position of another form.
bool afd_adf_freq_digit(char* text, uint8_t pos, int8_t steps, bool limited);
bool afd_adf_present(uint32_t unit);
// DME unit present by its connected unit type (8 DME1, 9 DME2).
bool afd_dme_present(uint32_t unit);
// The stored tuning (its default written back when missing), ADF frequencies cut to the limit.
void afd_adf_get_tuning(uint32_t unit, afd_adf_rec* r);
void afd_dme_get_tuning(uint32_t unit, afd_dme_rec* r);
// A DME following NAV1 or NAV2 takes that radio's frequency.
void afd_dme_follow_nav(afd_dme_rec* r);
// The record to I/O process C as packet 235/244 (ADF) or 226/227 (DME); stored first with store.
void afd_adf_send(uint32_t unit, uint32_t active, uint32_t stby, uint16_t mode_vol, bool store);
void afd_dme_send(uint32_t unit, uint32_t khz, uint8_t src, bool store);
// The units' status packets valid.
bool afd_adf_status(uint32_t unit, void* buf);
bool afd_dme_status(uint32_t unit, void* buf);
bool afd_dspl_unit_status(uint32_t idx, void* buf);
// Words 2 and 3 of the weather radar's stored configuration (0 when unreadable).
int16_t afd_radar_trim_get_pitch(void);
int16_t afd_radar_trim_get_roll(void);
// The radar's configuration record fetched, the trims put in and sent as action 4 with the save
// flag; false, nothing sent, when the record cannot be fetched.
bool afd_radar_trim_send(int16_t pitch, int16_t roll, uint8_t save);
// Degrees to the radar's binary angle (round(degrees x 182.04445)) and back (to 0.05 degrees).
int16_t afd_radar_trim_units(double degrees);
double afd_radar_trim_degrees(int16_t word);
// The numeric reference setting (tag 2102; invalid 9.9e24 when unset or unreadable).
bool afd_ref_get_2102(float* out);
void afd_ref_set_2102(float v);
// Fuel on board: tag 10009 (fuel at start) less the fuel used, not below 0; invalid without it.
float afd_fuel_rmng(void);
// Byte 24 of the airport's database record, the index of the runway its nearest row names; 0
// for a waypoint that is not an airport.
uint8_t afd_apt_rnwy_byte(uint32_t wpt);
// The index of the airport's longest runway of a known length (0 without a runway list).
uint32_t afd_apt_longest_rnwy(uint32_t apt);
}
