// Shaping of map label texts: mixed case for names stored in capitals, upper case, elevation
// numbers with their unit (feet, or metres under the metric flag), dates of the map data and the
// highway prefixes. Texts are code-page 1252 byte strings.
#pragma once
#include <cstdint>

// Set at start from the altitude unit setting (29: metres).
void mdb_lbl_set_metric(bool metric);
bool mdb_lbl_metric(void);

// Mixed case in place; a text that holds any lower-case letter is left as it is.
void mdb_lbl_mixed_case(char* text);
void mdb_lbl_upper(char* text);
// The elevation number of a label in place (buffer of size bytes).
void mdb_lbl_elev(char* text, uint32_t size, bool with_unit);
// "MMM yyyy" of a month byte (0: "___") and a year byte from 1900; empty for a month above 12 or
// a buffer too short.
void mdb_lbl_date(uint8_t month, uint8_t year, char* text, uint32_t size);
const char* mdb_lbl_hwy_prefix(uint8_t type);
// The text abbreviated to at most length characters, in upper case (the runtime's abbreviation).
void mdb_lbl_shorten(char* text, uint32_t length);
// Installs the prefix and elevation shaping into the label reader.
void mdb_lbl_prj_install(void);
