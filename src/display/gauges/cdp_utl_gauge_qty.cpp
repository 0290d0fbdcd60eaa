// The gauges' quantity table and the texts and value-field descriptors taken from it: labels,
// unit texts, titles, and the readout and scale-label descriptors.
#include <cstring>

#include "cdp_cnvt.h"
#include "cdp_utl_gauge.h"
#include "res_bank.h"
#include "utl_rpt.h"

namespace {

constexpr const char* SRC = "cdp_utl_gauge";
constexpr int16_t N = CDP_GAUGE_UNIT_NONE, RD = CDP_GAUGE_UNIT_RDOUT;
constexpr uint32_t RDOUT_CODE = 0x9D8F, SCALE_CODE1 = 0x058F, SCALE_CODE2 = 0x458F;
constexpr uint32_t FLD_NUM = 0x46;
constexpr uint8_t SCALE_WIDTH = 4;

// Title codes and readout codes by zone: normal (and invalid), caution, warning with the flash
// phase on, warning with it off.
constexpr uint32_t TITLE_CODES[4] = {0x898F, 0x8961, 0x890F, 0x89E8};
// These differ from the title codes only in the font, 4 instead of 2. 0x91E8 is foreground 8 on
// background 15, the swapped colours of 0x910F.
constexpr uint32_t RDOUT_CODES[4] = {0x918F, 0x9161, 0x910F, 0x91E8};

void copy_cut(char* out, const char* text) {
  // Null text gives an empty string. The cut at CDP_GAUGE_TXT - 1 leaves room for the terminator,
  // so out must hold CDP_GAUGE_TXT bytes.
  const size_t n = text ? strnlen(text, CDP_GAUGE_TXT - 1) : 0;
  if (n) memcpy(out, text, n);
  out[n] = '\0';
}

// Appends what fits of the text to out.
void append_cut(char* out, const char* text) {
  // out must already hold a terminated string; when it is full, k is 0 and the text stays as it
  // was.
  const size_t n = strnlen(out, CDP_GAUGE_TXT - 1);
  const size_t k = text ? strnlen(text, CDP_GAUGE_TXT - 1 - n) : 0;
  if (k) memcpy(out + n, text, k);
  out[n + k] = '\0';
}

// Callers must test for null: an id past the table is reported and has no row.
const cdp_utl_gauge_qty_row* qty_row(uint32_t qty) {
  if (qty < CDP_GAUGE_QTYS) return &cdp_utl_gauge_qty[qty];
  UTL_rpt_err(SRC, __LINE__, 0, "gauge quantity id out of range");
  return nullptr;
}

// Only a warning looks at the flash phase; zones other than caution and warning share slot 0.
uint32_t zone_slot(uint8_t zone, bool flash_on) {
  if (zone == CDP_GAUGE_ZONE_CAUT) return 1;
  if (zone == CDP_GAUGE_ZONE_WARN) return flash_on ? 2 : 3;
  return 0;
}

}  // namespace

// The quantity id is the index, so rows must keep their places. The linear gauge, for one, relies
// on COOLANT being row 20. Rows with an empty label are valid and give an empty text.
extern "C" const cdp_utl_gauge_qty_row cdp_utl_gauge_qty[CDP_GAUGE_QTYS] = {
    {"RPM", 10.0f, 0x0008, 0x0005, 4, 0, N},
    {"MAN", 0.1f, 0x120C, 0x128C, 4, 1, 12},
    {"FUEL FLOW", 0.1f, 0x1213, 0x1293, 5, 1, RD},
    {"FUEL PRESS", 0.1f, 0x120B, 0x128B, 5, 1, RD},
    {"FUEL QTY", 0.1f, 0x1212, 0x1212, 5, 0, RD},
    {"EGT", 1.0f, 0x120F, 0x128F, 4, 0, RD},
    {"CHT", 1.0f, 0x120F, 0x128F, 4, 0, RD},
    {"OIL TEMP", 1.0f, 0x120F, 0x128F, 4, 0, RD},
    {"OIL PRES", 0.1f, 0x120B, 0x128B, 5, 1, RD},
    {"ALTN", 0.1f, 0x1008, 0x1254, 3, 0, 20},
    {"BATT", 0.1f, 0x1008, 0x1254, 4, 1, 20},
    {"GEN", 1.0f, 0x1008, 0x1254, 3, 0, 20},
    {"BUS", 0.1f, 0x1008, 0x1210, 4, 1, 16},
    {"N1%", 0.1f, 0x1289, 0x1289, 5, 1, N},
    {"N2%", 0.1f, 0x1289, 0x1289, 5, 1, N},
    {"ITT", 1.0f, 0x120F, 0x128F, 4, 0, RD},
    {"HYD", 1.0f, 0x120B, 0x128B, 5, 0, 11},
    {"VAC", 0.1f, 0x120D, 0x128D, 4, 1, 12},
    {"TIT", 1.0f, 0x120F, 0x128F, 4, 0, RD},
    {"FUEL TEMP", 1.0f, 0x120F, 0x128F, 4, 0, RD},
    {"COOLANT", 1.0f, 0x120F, 0x128F, 4, 0, RD},
    {"GEARBOX", 1.0f, 0x120F, 0x128F, 4, 0, RD},
    {"LOAD", 1.0f, 0x1289, 0x1289, 3, 0, 9},
    {"TEMP", 1.0f, 0x120F, 0x128F, 4, 0, RD},
    {"", 1.0f, 0x1008, 0x1214, 3, 0, N},
    {"", 1.0f, 0x1008, 0x1254, 3, 0, N},
    {"", 1.0f, 0x101F, 0x105F, 3, 0, 30},
    {"CO", 1.0f, 0x1008, 0x1219, 5, 0, 25},
};

extern "C" void cdp_utl_gauge_get_label(const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, char* out) {
  if (!out) return;
  // Terminated before the early returns, so a caller can read out even when no label is found.
  out[0] = '\0';
  if (!d) return;
  // A label from the record replaces the table's. Without a record the text stays empty; the
  // quantity's label is not used instead.
  if (d->flags & CDP_GAUGE_LBL_TXT) {
    if (r) copy_cut(out, TXT_get_string(r->label_txt));
    return;
  }
  if (const cdp_utl_gauge_qty_row* q = qty_row(d->qty)) copy_cut(out, q->label);
}

extern "C" void cdp_utl_gauge_get_unit(uint32_t qty, char* out) {
  if (!out) return;
  out[0] = '\0';
  const cdp_utl_gauge_qty_row* q = qty_row(qty);
  if (!q || q->unit_kind == CDP_GAUGE_UNIT_NONE) return;
  // A row's unit comes either from its own kind or, when marked RD, from the readout's format
  // word. MAN passes 12, FUEL FLOW passes its readout word, and RPM has already returned with no
  // unit.
  const uint32_t kind = q->unit_kind == CDP_GAUGE_UNIT_RDOUT ? q->rdout_word : static_cast<uint32_t>(q->unit_kind);
  copy_cut(out, cdp_cnvt_get_unit_text(kind, nullptr));
}

// Builds the title as label, first value's name, unit, each part cut to the room left. False means
// there is no title to draw; true can still come with an empty text, as for a quantity without a
// label.
extern "C" bool cdp_utl_gauge_title_text(const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, char* out) {
  if (!out) return false;
  out[0] = '\0';
  if (!d) return false;
  const bool unit = d->flags & CDP_GAUGE_UNIT;
  // Without a label the unit stands alone, with no leading space and no name.
  if (d->flags & CDP_GAUGE_NO_LABEL) {
    if (!unit) return false;
    cdp_utl_gauge_get_unit(d->qty, out);
    return true;
  }
  cdp_utl_gauge_get_label(d, r, out);
  if ((d->flags & CDP_GAUGE_NAME_IN_TITLE) && r && r->name[0][0]) {
    // The name may fill its field with no terminator, so the extra zeroed byte ends the copy.
    char name[CDP_GAUGE_NAME_LEN + 1] = {};
    memcpy(name, r->name[0], CDP_GAUGE_NAME_LEN);
    append_cut(out, " ");
    append_cut(out, name);
  }
  if (unit) {
    char u[CDP_GAUGE_TXT];
    cdp_utl_gauge_get_unit(d->qty, u);
    append_cut(out, " ");
    append_cut(out, u);
  }
  return true;
}

extern "C" uint32_t cdp_utl_gauge_title_code(uint8_t zone, bool flash_on) { return TITLE_CODES[zone_slot(zone, flash_on)]; }
extern "C" uint32_t cdp_utl_gauge_rdout_code(uint8_t zone, bool flash_on) { return RDOUT_CODES[zone_slot(zone, flash_on)]; }

extern "C" bool cdp_utl_gauge_rdout_desc(uint32_t qty, cdp_fld_num_desc* out) {
  if (!out) return false;
  *out = {};
  // The descriptor was cleared first, so an unknown quantity leaves zeros and not stale values.
  const cdp_utl_gauge_qty_row* q = qty_row(qty);
  if (!q) return false;
  *out = {FLD_NUM, RDOUT_CODE, q->rdout_word, q->width, static_cast<int8_t>(q->decimals), 0, {}};
  return true;
}

// Both descriptors share format word and width and differ only in bit 0x4000 of the code, which
// right-aligns the second one. The linear gauge can therefore place it at the scale's right end.
extern "C" bool cdp_utl_gauge_scale_desc(uint32_t qty, cdp_fld_num_desc* first, cdp_fld_num_desc* second) {
  if (!first || !second) return false;
  *first = *second = {};
  const cdp_utl_gauge_qty_row* q = qty_row(qty);
  // A false return makes the gauges leave out their scale labels.
  if (!q) return false;
  *first = {FLD_NUM, SCALE_CODE1, q->scale_word, SCALE_WIDTH, 0, 0, {}};
  *second = {FLD_NUM, SCALE_CODE2, q->scale_word, SCALE_WIDTH, 0, 0, {}};
  return true;
}
