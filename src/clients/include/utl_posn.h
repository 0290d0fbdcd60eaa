// Angles between radians, degrees and 32-bit semicircles (2^31 = 180 degrees); positions between
// radians and semicircles with normalisation and the invalid marker; local time of day; the
// magnetic variation from the aviation database's grid; the character classes that a knob steps
// through in a text field; and a ring list of fixed-size records.
#pragma once
#include <cstdint>

enum : uint32_t { GEO_POSN_INVALID = 0x80000000u };   // both halves of an invalid position

// Character classes.
enum : uint16_t {
  CDP_CHR_IDENT = 0x01,    // A..Z, 0..9, '_'
  CDP_CHR_TEXT = 0x02,     // the same and ! " # $ & ' ( ) * + , . / : ; ?
  CDP_CHR_VOWEL = 0x04,    // A E I O U a e i o u
  CDP_CHR_DIGIT = 0x08,
  CDP_CHR_PRINT = 0x10,    // ' ' to 'z'
  CDP_CHR_USCORE = 0x20,
  CDP_CHR_DIAL = 0x40,     // digits, '#', '*', C D L P Q S T
};

// A ring list: the records run from the newest to the oldest. oldest is the slot just past the
// oldest record; newest is -1 while the ring is empty, and equals oldest when it is full.
enum : uint32_t { UTL_RING_OVERWRITE = 0x1 };
struct utl_ring {
  uint32_t flags;
  void* records;
  uint32_t capacity;   // a power of two
  uint32_t rec_size;
  int32_t oldest;
  int32_t newest;
};

extern "C" {
// The UTC second of day plus the local-time offset (registry 3012); a negative sum wraps by one day.
uint32_t utl_utc_to_lcl_sec(uint32_t* out, uint32_t utc_sec);

// ---- positions ----
void geo_posn_scir_to_rad(double* out, int32_t lat, int32_t lon);
// Within +-pi/2 and +-pi converted directly; beyond 3 pi / 2 in latitude, 4 pi in longitude (or
// not a number) the invalid position; otherwise normalised first.
void geo_posn_rad_to_scir(int32_t* out, double lat, double lon);
void geo_posn_rad_to_scir_flt(int32_t* out, float lat, float lon);
void geo_posn_rad_to_scir_pair(int32_t* out, const float* pair);
// The cosine of a latitude (radians), never below 3.9196398e-6, and half its sine: the terms of
// the flat-earth distance near that latitude.
void geo_lat_cos_half_sin(float lat, float* cos_lat, float* half_sin_lat);
// Clamps each half to +-2 pi, folds a latitude at or beyond a pole over it (moving the longitude
// by pi) and wraps the longitude into -pi..pi.
void geo_posn_normalize_rad(double* lat, double* lon);
// True for finite halves with -pi/2 <= lat < pi/2 and -pi <= lon < pi; otherwise false, and the
// position takes the fallback when one is given.
bool geo_posn_is_valid_flt(float* posn, const float* fallback);

// ---- angles ----
void cnvt_rad_to_deg_360(float* out, float rad);
void cnvt_deg_to_rad_pi(float* out, float deg);
void cnvt_deg_to_scir(int32_t* out, float deg);
int32_t cnvt_deg_to_scir_int(int32_t deg);
void cnvt_scir_to_deg_360(int32_t* out, int32_t scir);
// Heading of the selected attitude source in semicircles; with flag 1 the heading reference's
// correction is added. The read's result (the output is written only on success).
bool iop_ahrs_get_hdg_scir(uint8_t flag, int32_t* out);

// ---- magnetic variation ----
// Reads the grid's steps, columns and place from the aviation database (flash region 6).
void geo_mag_var_init(void);
// The variation at a position (radians, latitude first) in radians; false without a grid, for
// an invalid position and where the cell's values differ by more than about 10 degrees.
bool geo_get_mag_var(const float* posn, float* out);
bool geo_get_mag_var_at(const float* posn, float* out);

float utl_elapsed_sec_fwd(uint32_t ms_time);

// ---- characters ----
uint16_t cdp_chr_class(uint8_t c);
// The next code from start, stepping by step modulo 256, whose class has a bit of the mask; start
// itself when a full circle finds none.
uint8_t cdp_chr_next_in_class(uint8_t start, uint16_t mask, int32_t step);

// ---- ring list ----
// Copies the record at newest + offset; false when empty or past the stored records.
bool utl_ring_get(const utl_ring* ring, void* out, int32_t offset);
// Stores the record as the newest; a full ring refuses unless it overwrites its oldest.
bool utl_ring_push(utl_ring* ring, const void* record);
// Removes the newest record equal to the given one byte for byte; true when one was found.
bool utl_ring_remove(utl_ring* ring, const void* record);
}
