// The AFCS and air data screens. The AFCS screen shows the autopilot's annunciations and
// flight-director commands and the pilot's altitude, barometric, course and heading selections,
// which its softkeys set to fixed, extreme and invalid values; the air data screen shows the items
// of both air data sources, the selected source and the values the display applications use, and
// its softkeys choose the source; the altitude encoder screen shows the encoder's altitude and
// temperature.
#include <cmath>
#include <cstring>

#include "iohub_pkt_intf.h"
#include "iop_air_intf.h"
#include "iop_ap_intf.h"
#include "iop_sensor_select.h"
#include "iop_snsr_kind.h"
#include "iop_test.h"
#include "utl_bytes.h"

namespace {

enum : int16_t { TITLE_X = 100, TITLE_Y = 100, LINE_X = 120 };
enum : uint8_t { CDI_GPS = 0, CDI_VLC_1 = 1, CDI_VLC_2 = 2 };
// The ANNUNC_SYS_STATUS and ANNUNC_VERT_REF offsets count from the annunciation body, which starts
// 4 bytes into the record, so the vertical reference sits at record byte 20. The FD offsets count
// from the start of their own record.
enum : uint32_t { ANNUNC_BODY = 4, ANNUNC_SYS_STATUS = 11, ANNUNC_VERT_REF = 16, FD_PITCH = 4, FD_ROLL = 8 };
// Angles arrive as 32-bit fractions of a circle where 2^31 stands for 180 degrees.
constexpr double SEMI_TO_DEG = 180.0 / 2147483648.0;
// The barometric setting is kept in pascals and shown in inches of mercury: 81273.28125 Pa prints
// as 24.000000.
constexpr double PA_TO_INHG = 0.0002953;

// The cast to a signed value makes the upper half of the range negative: 0x40000000 gives 90
// degrees and 0xC0000000 gives -90, not 270.
double degrees(uint32_t semi) { return static_cast<int32_t>(semi) * SEMI_TO_DEG; }

const char* const SKEY_LINES[] = {
    "SKEY1 - alt_select=12.0, baro_select=24.0, crs_select=1234, hdg_select=5678 prmry_cdi=0",
    "SKEY2 - alt_select=56.0, baro_select=23.0, crs_select=5678, hdg_select=1234 prmry_cdi=1",
    "SKEY3 - Minimums - baro_select=0.0, alt_select=-1000.0",
    "SKEY4 - Maximums - baro_select=100.0, alt_select=1000000.0",
    "SKEY5 - Invalids - baro_select=INF, alt_select=INF",
    "SKEY6 - prmry_cdi=2, then 100 (should result in 2)",
};
// The annunciation fields shown, by their offset in the record's body.
struct field {
  const char* name;
  // Counted from the body, not from the record; the screen reads a single byte there.
  uint32_t at;
};
// Table order is row order on the screen. Body byte 10 has no row, so sys_status does not follow
// on from roll_arm_mode.
const field ANNUNC_FIELDS[] = {
    {"ap_engage_state", 0}, {"yd_engage_state", 1},  {"coupled_side", 2},     {"pitch_coupled_mode", 3},
    {"pitch_couple_cond", 4}, {"pitch_arm_1_mode", 5}, {"pitch_arm_2_mode", 6}, {"roll_coupled_mode", 7},
    {"roll_couple_cond", 8}, {"roll_arm_mode", 9},    {"sys_status", ANNUNC_SYS_STATUS},
};

// The setter's result is dropped, so a key press reports nothing itself; the effect has to be read
// from the screen.
void set_prmry_cdi(uint8_t src) { (void)IOP_set_cdi_src(src, 0); }

// Primary CDI source and its course, in turn for the given sources.
void courses(const uint8_t (&srcs)[3], const uint32_t (&crs)[3]) {
  // The source goes first because IOP_set_crs_select takes no source of its own. The order of the
  // pairs matters too: the last one stays primary, so SKEY1's 1, 2, 0 ends on the GPS source with
  // course 1234.
  for (int i = 0; i < 3; ++i) {
    set_prmry_cdi(srcs[i]);
    IOP_set_crs_select(crs[i]);
  }
}

}  // namespace

extern "C" void iop_test_scrn_afcs(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(10));
  int16_t y = 120;
  for (const char* l : SKEY_LINES) {
    iop_test_text(c, font, LINE_X, y, l);
    y = static_cast<int16_t>(y + 20);
  }
  // Zeroed so that the rows print defined bytes even if the read fails without filling the record.
  uint8_t rec[IOP_AP_ANNUNC_SIZE] = {};
  // One read serves the whole block, so the rows describe the same record and repeat the same
  // result.
  const int ok = IOP_get_afcs_annunc_data(rec) ? 1 : 0;
  const uint8_t* body = rec + ANNUNC_BODY;
  y = 260;
  // Eleven fields fill rows 260 to 460, vert_ref_val follows at 480 and the fixed rows begin at
  // 500. A twelfth field would push vert_ref_val onto the roll line unless those rows move down.
  for (const field& f : ANNUNC_FIELDS) {
    iop_test_line(c, font, LINE_X, y, "IOP_get_afcs_annunc_data( &annunc_data ) = %d, annunc_data.%-19s= %d", ok, f.name,
                  body[f.at]);
    y = static_cast<int16_t>(y + 20);
  }
  float vert;
  // Copied out byte by byte because the record is a plain byte buffer with no alignment promised
  // for a float.
  memcpy(&vert, body + ANNUNC_VERT_REF, sizeof vert);
  iop_test_line(c, font, LINE_X, y, "IOP_get_afcs_annunc_data( &annunc_data ) = %d, annunc_data.%-19s= %f", ok,
                "vert_ref_val", static_cast<double>(vert));
  uint8_t fd[IOP_AP_CMD_REF_SIZE] = {};
  const int fd_ok = iop_ap_get_cmd_ref(fd) ? 1 : 0;
  iop_test_line(c, font, LINE_X, 500, "IOP_get_afcs_fd_cmnd_data( &fd_cmnd_data ) = %d, fd_cmnd_data.roll = %f", fd_ok,
                degrees(utl_get_le32(fd + FD_ROLL)));
  iop_test_line(c, font, LINE_X, 520, "IOP_get_afcs_fd_cmnd_data( &fd_cmnd_data ) = %d, fd_cmnd_data.pitch = %f", fd_ok,
                degrees(utl_get_le32(fd + FD_PITCH)));
  iop_test_line(c, font, LINE_X, 540, "IOP_get_alt_select() = %f", static_cast<double>(IOP_get_alt_select()));
  iop_test_line(c, font, LINE_X, 560, "IOP_get_baro_select() = %f", static_cast<double>(IOP_get_baro()) * PA_TO_INHG);
  // Each source's course is read by its source, so the stored primary source stays as it is.
  iop_test_line(c, font, LINE_X, 580, "IOP_CDI_GPS::IOP_get_crs_select() = %d",
                static_cast<int32_t>(IOP_get_crs_select_src(CDI_GPS)));
  iop_test_line(c, font, LINE_X, 600, "IOP_CDI_VLC_1::IOP_get_crs_select() = %d",
                static_cast<int32_t>(IOP_get_crs_select_src(CDI_VLC_1)));
  iop_test_line(c, font, LINE_X, 620, "IOP_CDI_VLC_2::IOP_get_crs_select() = %d",
                static_cast<int32_t>(IOP_get_crs_select_src(CDI_VLC_2)));
  iop_test_line(c, font, LINE_X, 640, "IOP_get_hdg_select() = %d", static_cast<int32_t>(IOP_get_hdg_select()));
  iop_test_line(c, font, LINE_X, 660, "IOP_get_prmry_cdi() = %d", usr_get_side_sel());
  // Only the success of the status read is shown; the record's content is not used, so it needs no
  // initial value.
  uint8_t sts[IOP_AP_STATUS_SIZE];
  iop_test_line(c, font, LINE_X, 680, "IOP_get_afcs_status_data() = %d", iop_ap_get_status(0, sts) ? 1 : 0);
}

extern "C" void iop_test_key_afcs(uint16_t key) {
  // The subtraction is done in int, so SKEY1 (15) gives 1 and a code below 15 gives zero or less
  // instead of wrapping. ENT (33) gives 19 and, like the other codes outside 1 to 6, changes
  // nothing.
  switch (key - IOP_KEY_SKEY1 + 1) {
    case 1:
      IOP_set_alt_select(12.0f);
      // 24.0 inches of mercury in pascals; SKEY2 and SKEY4 likewise pass the pascal values for
      // 23.0 and 100.0.
      IOP_set_baro(81273.28125f);
      IOP_set_hdg_select(5678);
      courses({CDI_VLC_1, CDI_VLC_2, CDI_GPS}, {1235, 1236, 1234});
      break;
    case 2:
      IOP_set_alt_select(56.0f);
      IOP_set_baro(77886.89f);
      IOP_set_hdg_select(1234);
      courses({CDI_GPS, CDI_VLC_2, CDI_VLC_1}, {5678, 5670, 5679});
      break;
    case 3:
      IOP_set_baro(0.0f);
      IOP_set_alt_select(-1000.0f);
      break;
    case 4:
      IOP_set_baro(338638.6875f);
      IOP_set_alt_select(1000000.0f);
      break;
    case 5:
      IOP_set_baro(INFINITY);
      IOP_set_alt_select(INFINITY);
      break;
    case 6:
      // Source 2 is set first to give a known starting point; the list on the screen expects the
      // following request for 100 to leave 2 in place.
      set_prmry_cdi(CDI_VLC_2);
      set_prmry_cdi(100);
      break;
    default:
      break;
  }
}

namespace {

struct air_item {
  // Must take a double and then an int, in that order: the compiler's format check is switched off
  // where these strings are used.
  uint32_t item;
  const char* fmt;
};
// Rows follow this order, not the item numbers. Eleven rows from 160 end at 360, clear of the
// selected-sensor line at 400.
const air_item AIR_ITEMS[] = {
    {6, "Density altitude (m):  %f, Valid:  %d"},       {7, "Pressure altitude (m):  %f, Valid:  %d"},
    {0, "Indicated airspeed (m/s):  %f, Valid:  %d"},   {3, "True airspeed (m/s):  %f, Valid:  %d"},
    {5, "Vertical speed (m/s):  %f, Valid:  %d"},       {1, "Mach number (M):  %f, Valid:  %d"},
    {2, "Static air temp (C):  %f, Valid:  %d"},        {4, "Total air temp (C):  %f, Valid:  %d"},
    {9, "Static pressure (Pa):  %f, Valid:  %d"},       {8, "Differential pressure (Pa):  %f, Valid:  %d"},
    {10, "Heading (deg):  %f, Valid:  %d"},
};
enum : uint32_t { ITEM_HDG = 10, KIND_AIR = 0 };

// Lets one column routine serve both sides, which differ only in the reader and the x position.
typedef bool (*air_reader)(uint32_t item, void* out);

// The format strings come from the table, each with a value and a flag.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void air_column(GFX_ctx* c, const uint8_t* font, int16_t x, air_reader read) {
  int16_t y = 160;
  for (const air_item& a : AIR_ITEMS) {
    alignas(4) uint8_t v[IOP_PKT_DATA_MAX] = {};   // the reader copies the item's whole packet
    const int ok = read(a.item, v) ? 1 : 0;
    double shown;
    // Heading is the one item held as an integer angle; the others are floats. The bytes of
    // 0x40000000 mean 90 degrees here but would read as 2.0 if taken as a float.
    if (a.item == ITEM_HDG) {
      shown = degrees(utl_get_le32(v));
    } else {
      float f;
      memcpy(&f, v, sizeof f);
      shown = f;
    }
    iop_test_line(c, font, x, y, a.fmt, shown, ok);
    y = static_cast<int16_t>(y + 20);
  }
}
#pragma GCC diagnostic pop

typedef bool (*used_reader)(float* out);
struct used_value {
  used_reader read;
  // Takes a double and then an int, as the item table's formats do.
  const char* fmt;
};
const used_value USED_VALUES[] = {
    {iop_air_get_baro_alt_crctd, "Baro altitude (m):  %f, Valid:  %d"},
    {iop_air_get_prs_alt, "Density altitude (m):  %f, Valid:  %d"},
    {iop_air_get_baro_alt, "Pressure altitude (m):  %f, Valid:  %d"},
    {iop_air_get_ias, "Indicated airspeed (m/s):  %f, Valid:  %d"},
    {iop_air_get_temp_a, "Outside (Static) air temp (C):  %f, Valid:  %d"},
    {iop_air_get_tas, "True airspeed (m/s):  %f, Valid:  %d"},
    {iop_air_get_temp_b, "True (Total) air temp (C):  %f, Valid:  %d"},
    {iop_snsr_get_item33, "Vertical speed (m/s):  %f, Valid:  %d"},
    {iop_air_get_mach, "Mach number (M):  %f, Valid:  %d"},
    {iop_air_get_stat_prs, "Static pressure (Pa):  %f, Valid:  %d"},
    {iop_air_get_dif_prs, "Differential pressure (Pa):  %f, Valid:  %d"},
    {iop_air_get_avg_tas, "Average pilot/copilot TAS (m/s):  %f, Valid:  %d"},
};

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
extern "C" void iop_test_scrn_air(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, LINE_X, TITLE_Y, iop_test_scrn_name(15));
  iop_test_text(c, font, 0, 140, "Left side data");
  iop_test_text(c, font, 500, 140, "Right side data");
  air_column(c, font, 0, iop_snsr_get_data_src0);
  air_column(c, font, 500, iop_air_get_item_side2);
  // Asks for the source selected for this unit's own side, although the keys set both; any nonzero
  // source is shown as RIGHT.
  const uint8_t src = iop_sensor_select_get_selected(KIND_AIR, iop_utl_get_side(), 0);
  iop_test_line(c, font, 250, 400, "Actual data, Selected Sensor = %s", src != 0 ? "RIGHT" : "LEFT");
  int16_t y = 420;
  for (const used_value& u : USED_VALUES) {
    // Starts at zero so that a failed read that leaves it alone prints 0 beside Valid: 0.
    float v = 0.0f;
    const int ok = u.read(&v) ? 1 : 0;
    iop_test_line(c, font, 250, y, u.fmt, static_cast<double>(v), ok);
    y = static_cast<int16_t>(y + 20);
  }
  // The mean heading of both sides' sources, magnetic (with the heading-reference correction)
  // and true.
  const struct {
    uint8_t magnetic;
    const char* fmt;
  } hdgs[] = {{1, "Average pilot/copilot magnetic heading (deg):  %f, Valid:  %d"},
              {0, "Average pilot/copilot true heading (deg):  %f, Valid:  %d"}};
  // Continues from the y the previous loop left: twelve values from 420 end at 640, so the
  // headings land at 660 and 680.
  for (const auto& h : hdgs) {
    int32_t semi = 0;
    const int ok = iop_snsr_get_hdg(h.magnetic, &semi) ? 1 : 0;
    iop_test_line(c, font, 250, y, h.fmt, degrees(static_cast<uint32_t>(semi)), ok);
    y = static_cast<int16_t>(y + 20);
  }
}
#pragma GCC diagnostic pop

extern "C" void iop_test_key_air(uint16_t key) {
  // SKEY1 picks source 0 and SKEY12 source 1, applied with second argument 0 and then 1 so that
  // both sides follow the same source. Other keys leave the selection alone.
  if (key == IOP_KEY_SKEY1 || key == IOP_KEY_SKEY12) {
    const uint8_t src = key == IOP_KEY_SKEY1 ? 0 : 1;
    (void)iop_sensor_select_set_src(KIND_AIR, 0, src);
    (void)iop_sensor_select_set_src(KIND_AIR, 1, src);
  }
}

// The encoder's altitude and temperature, the two floats of I/O process D's packet 26; a value
// shows 0 until the packet is read.
extern "C" void iop_test_scrn_alt_enc(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(30));
  float alt = 0.0f;
  float temp = 0.0f;
  (void)iohub_d_pkt26_val0(&alt);
  (void)iohub_d_pkt26_val1(&temp);
  // The read results are not shown, so a 0 on these two lines can be a real reading or a packet
  // that has not been read.
  iop_test_line(c, font, LINE_X, 120, "IOP_get_alt_enc_alt() result: %f.", static_cast<double>(alt));
  iop_test_line(c, font, LINE_X, 140, "IOP_get_alt_enc_temp() result: %f.", static_cast<double>(temp));
}
