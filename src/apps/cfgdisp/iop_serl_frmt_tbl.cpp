// The format tables of the serial configuration pages: for each ARINC 429 and RS-232 format of
// the display units and the integrated avionics units its direction kind (0 input only, 1 output
// only, 2 and 3 both, 4 and above none) and its text, and the transponders' format texts by
// direction. A code past a table has kind 4 and no text.
#include "cfgdisp_tbls.h"

namespace {

// Answers two questions about a serial format code, its direction kind and its display text, from
// constant tables in which the code is the position. For the display and avionics units both
// answers come from the same row, so they cannot drift apart. The transponder tables hold texts
// only, one table per direction, because the same code means different formats for input and
// output. Codes past a table are answered quietly, without a report.
struct frmt_def {
  const char* txt;
  uint8_t kind;
};

constexpr frmt_def KVR_A429[] = {{"OFF", 3}, {"VAH40 #1", 0}, {"VAH40 #2", 0}, {"PYB50 #1", 0}, {"PYB50 #2", 0}};
constexpr frmt_def KVR_RS232[] = {{"OFF", 3},    {"KVR DEBUG", 2}, {"FYB310", 2},      {"TRV410", 2},
                                  {"FYB320", 2}, {"TRV420", 2},    {"GENERIC RMT", 2}, {"KVR DIAGNOSTICS", 2}};
// OFF appears three times: code 0 for both directions, 15 for input only and 16 for output only.
// Comparing texts therefore cannot tell which code is set.
constexpr frmt_def PXO_A429[] = {
    {"OFF", 3},                  {"VAH40 #1", 0},           {"VAH40 #2", 0},           {"PYB50 #1", 0},
    {"PYB50 #2", 0},             {"DATA LOGGER", 1},        {"HND FADEC1", 0},         {"HND FADEC2", 0},
    {"HND FUEL QUANTITY", 0},    {"GEN PURPOSE", 1},        {"TRAFFIC ADVISORY", 0},   {"FADEC MSTG E1", 0},
    {"FADEC MSTG E2", 0},        {"MSTG GEN PURPOSE", 1},   {"PRES SYS IN", 0},        {"OFF", 0},
    {"OFF", 1},                  {"MSTG LH FUEL QUANTITY", 0}, {"MSTG RH FUEL QUANTITY", 0}, {"RAD ALT", 0},
    {"EMBRAER PRES SYS IN", 0},  {"IESI OUT", 1},           {"EMBR P100 FADEC E1", 0}, {"EMBR P100 FADEC E2", 0},
    {"EMBR P100 FADEC OUT", 1},  {"EMBR EFCU IN", 0},       {"EMBR GP OUT", 1},        {"WINDSHIELD HEAT", 0},
    {"OUT ADAS", 1},
};
// The kinds repeat, row for row, those of RS232_KIND behind iop_pxo_frmt_c, so a change here
// belongs there too.
constexpr frmt_def PXO_RS232[] = {
    {"OFF", 3},           {"VAH40 #1", 3},           {"PYB50 #1", 2},           {"PYB50 #2", 2},
    {"WX-500", 2},        {"RBN 21 #1", 3},          {"RBN 22 #1", 3},          {"RBN 22 #1 w/ TIS", 3},
    {"HUX900 #1", 3},     {"PXO DEBUG", 2},          {"AFCS DEBUG", 2},         {"RBN 21 #2", 3},
    {"RBN 22 #2", 3},     {"RBN 22 #2 w/ TIS", 3},   {"VAH40 #2", 3},           {"HUX900 #2", 3},
    {"CO GUARDIAN", 3},   {"WYK 18", 2},             {"AVIATION", 1},           {"MEGGITT FUEL QTY 1", 0},
    {"MEGGITT FUEL QTY 2", 0}, {"AEROSANCE FADEC 250", 0}, {"XUF12 ALT ENCODER", 0}, {"AEROSANCE FADEC 300", 0},
};
// Checks the row count only; a swapped pair of rows would still compile.
static_assert(sizeof PXO_RS232 / sizeof PXO_RS232[0] == CFG_FRMT_RS232_CNT);

// The transponders' texts by code; null: no such format in that direction.
constexpr const char* XPDR_A429_IN[] = {"OFF", "GPS", "AIR DATA", "AHRS", "EFIS / Airdata", "A718 ADLP"};
constexpr const char* XPDR_A429_OUT[] = {"OFF", "TAVRIK OUT", "TAVRIK OUT w/ TIS", "A718 ADLP"};
// The null at code 3 keeps later formats at their codes, so "REMOTE" stays 7. A loop over codes
// must skip a null rather than stop at it.
constexpr const char* XPDR_RS232_IN[] = {"OFF", "GPS", "Icarus-alt", nullptr, "Shadin-adc", "Shadin-alt", "Shadin-fadc", "REMOTE"};
constexpr const char* XPDR_RS232_OUT[] = {"OFF", "Icarus-alt", nullptr, "REMOTE", "REMOTE w/ TIS"};

template <uint32_t N>
uint8_t kind_of(const frmt_def (&t)[N], uint32_t code) {
  // With the five rows of KVR_A429, code 4 gives kind 0 and code 5 gives none.
  return code < N ? t[code].kind : uint8_t(CFG_FRMT_KIND_NONE);
}
template <uint32_t N>
const char* txt_of(const frmt_def (&t)[N], uint32_t code) {
  return code < N ? t[code].txt : nullptr;
}
template <uint32_t N>
const char* xpdr_txt(const char* const (&t)[N], uint32_t code) {
  // Null covers both a gap inside the table and a code past its end; the caller cannot tell them
  // apart.
  return code < N ? t[code] : nullptr;
}

}  // namespace

extern "C" {

uint8_t iop_kvr_a429_frmt_dir(uint32_t code) { return kind_of(KVR_A429, code); }
const char* iop_kvr_a429_frmt_txt(uint32_t code) { return txt_of(KVR_A429, code); }
uint8_t iop_kvr_rs232_frmt_dir(uint32_t code) { return kind_of(KVR_RS232, code); }
const char* iop_kvr_rs232_frmt_txt(uint32_t code) { return txt_of(KVR_RS232, code); }
uint8_t iop_pxo_a429_frmt_dir(uint32_t code) { return kind_of(PXO_A429, code); }
const char* iop_pxo_a429_frmt_txt(uint32_t code) { return txt_of(PXO_A429, code); }
// Unlike iop_pxo_frmt_c, which reports a fatal error for code 24, this just returns the none kind.
uint8_t iop_pxo_rs232_frmt_dir(uint32_t code) { return kind_of(PXO_RS232, code); }
const char* iop_pxo_rs232_frmt_txt(uint32_t code) { return txt_of(PXO_RS232, code); }

// Any nonzero dir means output. Code 3 is "AHRS" for dir 0 and "A718 ADLP" for dir 1.
const char* iop_xpdr_a429_frmt_txt(uint32_t code, uint32_t dir) {
  return dir == 0 ? xpdr_txt(XPDR_A429_IN, code) : xpdr_txt(XPDR_A429_OUT, code);
}
// Code 2 is "Icarus-alt" as input and null as output; code 3 is null as input and "REMOTE" as
// output.
const char* iop_xpdr_rs232_frmt_txt(uint32_t code, uint32_t dir) {
  return dir == 0 ? xpdr_txt(XPDR_RS232_IN, code) : xpdr_txt(XPDR_RS232_OUT, code);
}

}  // extern "C"
