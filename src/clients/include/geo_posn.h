// Position formats: a position (two 32-bit semicircles) as the two text lines of the degrees and
// minutes, degrees-minutes-seconds, MGRS and UTM/UPS formats and back, the format table that the
// display fields size, label and edit those lines by, and the datum's ellipsoid in the system
// variables that the grid mathematics (geo_grid.h) works on.
#pragma once
#include <cstdint>

enum : uint8_t {
  GEO_FRMT_DM = 0,        // degrees and decimal minutes
  GEO_FRMT_DMS = 1,       // degrees, minutes and seconds
  GEO_FRMT_MGRS = 2,
  GEO_FRMT_UTM = 3,       // UTM, or UPS near the poles
  GEO_FRMT_CNT = 4,
  GEO_DEG_MARK = 0x91,    // the degree mark of the display font
  GEO_LINE_MAX = 16,      // room for the longest line and its terminator
};

// One row of the format table: what a display field needs to label, size and edit the lines.
struct geo_posn_frmt_row {
  const char* label1;      // label texts of the two lines
  const char* label2;
  const uint8_t* tmpl;     // edit kind of each character of the entry field (both lines)
  uint8_t tmpl_len;
  const char* scan1;       // scan formats of the two lines
  const char* scan2;
  uint8_t len1;            // line lengths
  uint8_t len2;
  const char* inval1;      // the texts of a position that cannot be shown
  const char* inval2;
};

extern "C" {
// The format table, indexed by the position format (registry 3010).
extern const geo_posn_frmt_row geo_posn_frmt[GEO_FRMT_CNT];

// The two lines of the position (latitude, longitude semicircles) in the format; each line needs
// GEO_LINE_MAX bytes. A format above 3 writes nothing.
void geo_posn_frmt_txt(char* line1, char* line2, const int32_t* posn, uint8_t format);
// Reads the two lines of the format back into the position. Text that is not a position of the
// format (a value out of range, a foreign letter, a missing field) and a format above 3 leave
// the position unchanged and answer false.
bool geo_posn_parse(const char* line1, const char* line2, int32_t* posn, uint8_t format);
// Copies the format's two label strings (each at most GEO_LINE_MAX bytes with the terminator);
// an unknown format writes empty strings.
void geo_posn_frmt_labels(uint8_t format, char* text, char* text2);

// Copies the selected datum's ellipsoid (semi-major axis, flattening, e squared) into the system
// variables.
void geo_set_datum_ellipsoid(void);
}
