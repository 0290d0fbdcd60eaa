// The airport weather texts: the station search in the data-link METAR and TAF products, the
// METAR decoded into plain lines followed by the report as received, the TAF split at its "FM"
// groups, the word wrap of both into list lines, and one line of a text for a list row.
#pragma once
#include <cstdint>

#include "adb_wpt.h"
#include "cdp_fld_struct.h"

enum : uint32_t {
  CDP_APT_WX_TEXT = 1024,        // METAR, TAF and scratch texts
  CDP_APT_WX_METAR_REC = 77,
  CDP_APT_WX_TAF_REC = 12,
  CDP_APT_WX_LINES = 64,         // wrapped lines of one report
  CDP_APT_WX_PART = 255,         // characters of one TAF part
  CDP_APT_TXT_ROW_LEN = 24,      // one list row: 23 characters and the zero
  CDP_APT_WX_SMPHR_MS = 5000,
  // Data-link products: METAR from the first, else the second; the TAF likewise.
  CDP_APT_WX_METAR_A = 8,
  CDP_APT_WX_METAR_B = 21,
  CDP_APT_WX_TAF_A = 10,
  CDP_APT_WX_TAF_B = 22,
};

// One row of a text list: the row group the list field draws, the column arrays and one line.
struct cdp_apt_txt_row {
  cdp_fld_grp_state grp;
  uint8_t list_byte;             // kept by the list field
  const uint8_t* pos;
  const uint8_t* member;
  void* vals[1];
  char text[CDP_APT_TXT_ROW_LEN];
};

extern "C" {
// The first station record (of count records of rec_size bytes) of the airport: a 4-character
// identifier matches whole, a 3-character one the record's bytes 1 to 3 unless the record's
// 4-character identifier is itself a database airport; -1 outside the data-link coverage or
// for any other identifier.
int32_t cdp_apt_wx_find_stn(const uint8_t* recs, uint32_t rec_size, const adb_apt_info* apt, uint32_t count);
// The METAR text of the airport from product prod into out (decoded lines, a blank line,
// "ORIGINAL METAR TEXT:" and the wrapped report; the wrapped report alone for an undecoded
// record); *lines its line count. False when the product, the station or the text is missing,
// bad or too long. raw is the work buffer.
bool cdp_apt_wx_metar(const adb_apt_info* apt, uint32_t prod, char* out, uint32_t out_size, char* raw,
                      uint32_t raw_size, int32_t* lines);
// A METAR text builder of the signature of cdp_apt_wx_metar.
typedef bool (*cdp_apt_wx_metar_fn)(const adb_apt_info* apt, uint32_t prod, char* out, uint32_t out_size, char* raw,
                                    uint32_t raw_size, int32_t* lines);
// The METAR builder of this application's airport pages: an application whose pages decode
// the report in their own way sets its own; nullptr restores cdp_apt_wx_metar.
void cdp_apt_wx_set_metar_fn(cdp_apt_wx_metar_fn fn);
// The METAR text of the airport from product prod by the application's builder (as above).
bool cdp_apt_wx_app_metar(const adb_apt_info* apt, uint32_t prod, char* out, uint32_t out_size, char* raw,
                          uint32_t raw_size, int32_t* lines);
// The TAF text of the airport from product prod, split at every "FM" and wrapped; as above.
bool cdp_apt_wx_taf(const adb_apt_info* apt, uint32_t prod, char* out, uint32_t out_size, char* work,
                    uint32_t work_size, int32_t* lines);
// Word-wraps raw into out (at most 64 lines, then "\n") in the weather list's font and width;
// the text is cut at the last whole line that fits out_size. The line count.
int32_t cdp_apt_wx_wrap(char* out, uint32_t out_size, const char* raw);
// Word-wraps text into out in the font of field code 0x1026 (0x0826 in the larger builds) at a
// box width, at most max_lines lines, cut at the last whole line that fits out_size and ended
// with "\n". The line count.
int32_t cdp_apt_wrap_text(char* out, uint32_t out_size, const char* text, int32_t box_w, int32_t max_lines);
// Line n of text (up to its n+1-th "\n") into the row's buffer, cut at 23 characters; false and
// an empty line when the text has fewer terminated lines.
bool cdp_apt_wx_line(const char* text, int32_t n, cdp_apt_txt_row* row);
// Points the row's group at its one text value.
void cdp_apt_txt_row_init(cdp_apt_txt_row* row);
// The METAR and TAF texts of an airport (0x3FFFF none) as the airport pages show them: "NONE\n"
// and one line where none can be built. scratch is a 1024-byte work buffer.
void cdp_apt_wx_fetch(uint32_t apt, char* metar, int32_t* metar_lines, char* taf, int32_t* taf_lines, char* scratch);
}
