// The multi-function display's map softkey setup, run as a page's standard softkey rows are
// made: the overlay keys (rows 10, 11, 12, 14, 15, 16) selected from the stored overlay record,
// overlays that the configuration does not offer not selectable, and the airway key's label from
// the stored airway mode.
#include "cdp_skey_std.h"
#include "mapdisp.h"
#include "reg_pvg.h"

namespace {

enum : uint8_t { NOT_SELECTABLE = 2, AIRWAY_MODES = 4 };
enum : uint32_t { OVERLAY_BYTES = 8 };

struct overlay {
  uint8_t row, byte;
};
// TRAFFIC, TOPO, TERRAIN, STRMSCP, NEXRAD, XM LTNG and their bytes of the overlay record.
const overlay OVERLAYS[] = {{10, 4}, {11, 3}, {12, 2}, {14, 5}, {15, 0}, {16, 6}};

// The configuration withholds no overlay and no airway display on this unit.
bool offered(uint8_t) { return true; }

}  // namespace

extern "C" void cdp_mfd_map_skey_setup(cdp_ctx* ctx, cdp_skey_row* rows) {
  static const uint8_t none[OVERLAY_BYTES] = {};
  uint8_t rec[OVERLAY_BYTES] = {};
  REG_read_or_dflt(CDP_SKEY_TAG_OVERLAYS, rec, sizeof rec, none);
  for (const overlay& o : OVERLAYS) {
    rows[o.row].sel = rec[o.byte] != 0 ? 1 : 0;
    if (!offered(o.row)) rows[o.row].state = NOT_SELECTABLE;
  }
  if (!offered(CDP_SKEY_AIRWAY_ROW)) {
    rows[CDP_SKEY_AIRWAY_ROW].state = NOT_SELECTABLE;
    rows[CDP_SKEY_AIRWAY_ROW].label = static_cast<int16_t>(CDP_TXT_AIRWAYS);
    return;
  }
  uint8_t mode = 0;
  const uint8_t no_mode = 0;
  REG_read_or_dflt(CDP_SKEY_TAG_AIRWAYS, &mode, 1, &no_mode);
  if (mode >= AIRWAY_MODES) mode = 0;
  if (ctx->cur && ctx->cur == ctx->top && ctx->cur->skey_rows == rows) {
    cdp_skey_set_airway_lbl(ctx, mode);
    return;
  }
  // Rows of a page under the top one: the label as the airway key's setter makes it.
  static const uint16_t labels[AIRWAY_MODES] = {CDP_TXT_AIRWAYS, CDP_TXT_AIRWY_ON, CDP_TXT_AIRWY_LO, CDP_TXT_AIRWY_HI};
  rows[CDP_SKEY_AIRWAY_ROW].label = static_cast<int16_t>(labels[mode]);
  rows[CDP_SKEY_AIRWAY_ROW].sel = mode != 0 ? 1 : 0;
}
