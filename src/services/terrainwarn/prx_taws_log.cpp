// The log of terrain awareness: tab-separated lines of alerts, phase changes, the departure, the
// destination, the airport cache and the approach-area test, written while logging is on, each
// sent as a debug packet of this unit to I/O process D and as "TAWS:" text in 0x8022 chunks to
// the diagnostics terminal task.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "iohub_d_dbg_pkt_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_sensor_select.h"
#include "nav_intf_tst.h"
#include "adb_apt.h"
#include "prx_taws.h"
#include "sys_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"
#include "wpt_ident.h"

// Turns the shared state into text lines and sends them out. The line writers test the logging
// switch, put a time prefix into a local buffer, print their tab-separated fields behind it and
// hand the result to iop_taws_log_line. That function passes the text to the debug packet and then
// to the terminal in pieces. prx_taws_log_init must have chosen the packet first, because a packet
// number of zero drops the line. Values are read at the moment of the call, so a caller must have
// updated the state beforehand.
extern "C" void iohub_d_dbg_send_pkt(uint16_t id, const void* data, uint8_t inline_data, uint16_t len, uint8_t state);
extern "C" void iohub_d_dbg_set_pkt(uint16_t id, uint32_t value);

namespace {

const char SRC_LOG[] = "iop_taws_log_intf";
const char SRC_MAIN[] = "prx_taws_main";
enum : uint32_t {
  LINE_BAD_UNIT = 127,
  LINE_BAD_PT_ALERT = 2890,
  LINE_BAD_ALERT = 6002,
  LINE_BAD_PHASE = 6003,
  LINE_BAD_PHASE_CHG = 6429,
  LINE_SIZE = 400,
  CHUNK_MSG = 1316,
  CHUNK_TEXT = 8,
  CHUNK_MAX = 100,
  CHUNK_STEP = 99,
  CHUNK_CODE = 0x8022,
  DBG_SET_CODE = 0x8001,
  DBG_MAX_ID = 52,
  DBG_DONE = 0xC0FFFF,
  LRU_PFD1 = 1,
  LRU_PFD2 = 2,
  LRU_MFD = 4,
};

constexpr double PT_TO_RAD = 2.9258520051200776e-09;
// The state is kept in metres and metres per second; conversion happens only while printing, so
// 100 m/s appears as 194.38.
constexpr float KT = 1.9438f, FT = 3.2808f, FPM = 196.85f, NMI = 0.00053996f;

// Indexed directly by alert code, so the order must follow the codes and the limit of 12 in
// prx_taws_alert_name must follow the length.
const char* const ALERT_NAMES[13] = {"NO TAWS", "NCR",  "EDRC", "PDA",  "IOIC", "ROCC", "ITIC",
                                     "RTCC",    "IOIW", "ROCW", "ITIW", "RTCW", "EDRW"};
const char* const PHASE_NAMES[5] = {"DEPARTURE", "ENROUTE", "ARRIVAL", "APPROACH", "MISSED_APP"};

prx_taws_state& st() { return *prx_taws_state_get(); }

// Only the exact value 1 turns logging on.
bool logging() { return st().log_enbl == 1; }

// "hh:mm:ss" of the time of day, or of the millisecond timer without one.
int time_prefix(char* out, size_t size) {
  utl_tod_type t{};
  if (SYS_get_time(&t)) return snprintf(out, size, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  const uint32_t ms = tsk_usr_get_timer();
  // Hours are not limited to a day: 3725000 ms prints as 01:02:05, and 25 hours as 25.
  return snprintf(out, size, "%02d:%02d:%02d", static_cast<int>(ms / 3600000), static_cast<int>(ms % 3600000 / 60000),
                  static_cast<int>(ms % 60000 / 1000));
}

const char* phase_name(uint8_t ph, uint32_t line) {
  // A bad phase is reported under the caller's line number, and the question mark lets the log
  // line go out all the same.
  if (ph > 4) {
    UTL_rpt_err(SRC_MAIN, line, 0, "flight phase out of range");
    return "?";
  }
  return PHASE_NAMES[ph];
}

// The glide-slope deviation of the navigation receiver that this side's selection names (1:
// receiver 2, 2: receiver 3); 0 without one or when it is flagged.
float vdi() {
  const uint8_t side = usr_get_side_sel();
  if (side != 1 && side != 2) return 0.0f;
  nav_gs_vdi gs{};
  // Side 1 asks for receiver 2 and side 2 for receiver 3, hence the added one.
  NAV_get_gs_vdi(static_cast<uint8_t>(side + 1), &gs);
  return gs.flag ? 0.0f : gs.dev;
}

// The buffer must hold seven characters, six of ident and the terminator. A missing id gives an
// empty text, so the lookup is not made for it.
void ident_of(uint32_t id, char* out7) {
  if (id == TAWS_NO_ID) {
    strcpy(out7, "");
    return;
  }
  adb_wpt_get_ident(id, out7);
}

// Metres in nautical miles and feet; the invalid value 1e25 stays as it is.
float nm(float m) { return m < 1e24f ? m * NMI : m; }
float ft(float m) { return m < 1e24f ? m * FT : m; }

}  // namespace

// Codes above 12 give a null pointer, which callers must test before printing it as text.
extern "C" const char* prx_taws_alert_name(uint8_t code) { return code <= 12 ? ALERT_NAMES[code] : nullptr; }

extern "C" void iohub_d_dbg_send_pkt(uint16_t id, const void* data, uint8_t inline_data, uint16_t len, uint8_t state) {
  iohub_d_dbg_pkt_send(id, data, inline_data, len, state);
}

extern "C" void iohub_d_dbg_set_pkt(uint16_t id, uint32_t value) {
  // Ids above 52 are dropped before the attach is tried, and without the attach nothing is sent.
  if (id > DBG_MAX_ID || !iohub_d_dbg_attach()) return;
  // Zeroed first, so the bytes not filled below go out as zero: the code sits at 0, the id at 4
  // and the value at 8.
  uint8_t m[CHUNK_MSG] = {};
  utl_put_le16(m, DBG_SET_CODE);
  utl_put_le16(m + 4, id);
  utl_put_le32(m + 8, value);
  iohub_d_send_msg(m);   // a failed send of a log line is not worth a report
}

extern "C" void prx_taws_log_init(void) {
  prx_taws_state& s = st();
  s.latch_500 = true;
  const uint32_t lru = SYS_get_this_lru();
  // Zero stands for no channel and is what iop_taws_log_line tests before sending.
  uint16_t pkt = 0;
  if (lru == LRU_PFD1) pkt = 36;
  else if (lru == LRU_PFD2) pkt = 38;
  else if (lru == LRU_MFD) pkt = 37;
  s.log_pkt = pkt;
  // A unit that is none of the three displays logs nothing; the task runs on.
  if (!s.log_pkt) UTL_rpt_err(SRC_LOG, LINE_BAD_UNIT, 0, "no log channel for this unit");
}

extern "C" void iop_taws_log_init(void) { prx_taws_log_init(); }

extern "C" void iop_taws_log_send_diag(const char* text) {
  char line[LINE_SIZE];
  // The buffer keeps 399 characters, so with the prefix and line end a text of up to 391 fits
  // whole; a longer one is cut and loses its line end.
  snprintf(line, sizeof line, "TAWS:\t%s\r\n", text);
  const size_t total = strlen(line);
  // Advances 99 characters at a time although up to 100 are copied, since the last byte of a full
  // piece becomes its terminator. A line of 250 characters goes out from 0, 99 and 198 with
  // lengths 100, 100 and 52.
  for (size_t at = 0; at < total; at += CHUNK_STEP) {
    uint8_t m[CHUNK_MSG] = {};
    const size_t left = total - at;
    const uint32_t n = static_cast<uint32_t>(left < size_t{CHUNK_MAX} ? left : size_t{CHUNK_MAX});
    utl_put_le16(m, CHUNK_CODE);
    utl_put_le32(m + 4, n);
    memcpy(m + CHUNK_TEXT, line + at, n);
    // Overwrites the hundredth character, which is not lost: the next piece begins with it.
    m[CHUNK_TEXT + CHUNK_STEP] = 0;
    iop_send_msg_tsk29(m);   // the terminal task is not part of the system: a refused send is ignored
  }
}

extern "C" void iop_taws_log_line(const char* text) {
  const prx_taws_state& s = st();
  if (!s.log_pkt) return;
  // The text goes first and the done value follows on the same packet id. The length is bounded by
  // the line size and leaves out the terminator.
  iohub_d_dbg_send_pkt(s.log_pkt, text, 1, static_cast<uint16_t>(strnlen(text, LINE_SIZE)), 1);
  iohub_d_dbg_set_pkt(s.log_pkt, DBG_DONE);
  iop_taws_log_send_diag(text);
}

extern "C" void prx_taws_log_alert(uint8_t code) {
  const prx_taws_state& s = st();
  if (!logging()) return;
  const char* name = prx_taws_alert_name(code);
  // The name is checked before any formatting, so an unknown code costs a report and no line.
  if (!name) {
    UTL_rpt_err(SRC_MAIN, LINE_BAD_ALERT, 0, "alert code out of range");
    return;
  }
  const char* ph = phase_name(s.phase, LINE_BAD_PHASE);
  char line[LINE_SIZE];
  const int n = time_prefix(line, sizeof line);
  snprintf(line + n, sizeof line - n,
           "\tALERT\tPhase\t%s\tLat\t%f\tLon\t%f\tVel(kt)\t%f\tAlt(ft)\t%f\tVS(fpm)\t%f\tVS_fltr(fpm)\t%f\tAlert\t%s"
           "\tHght Above Trn(ft)\t%f\tHght Above Dest(ft)\t%f\tDist 2 Dest(nm)\t%f\tVDI\t%f",
           ph, s.posn[0], s.posn[1], s.speed * KT, s.gps_alt * FT, s.raw_vs * FPM, s.filt_vs * FPM, name,
           ft(s.hgt_abv_trn), ft(s.hgt_abv_dest), nm(s.dist_to_dest), vdi());
  iop_taws_log_line(line);
  // A marked callout gets a second line with the same alert, without the speed field. The buffer
  // can be used again because the first line has already been handed over.
  if (!s.callout_marked) return;
  const int m = time_prefix(line, sizeof line);
  snprintf(line + m, sizeof line - m,
           "\tDFC ALERT\tPhase\t%s\tLat\t%f\tLon\t%f\tAlt(ft)\t%f\tVS(fpm)\t%f\tVS_fltr(fpm)\t%f\tAlert\t%s"
           "\tHght Above Trn(ft)\t%f\tHght Above Dest(ft)\t%f\tDist 2 Dest(nm)\t%f\tVDI\t%f",
           ph, s.posn[0], s.posn[1], s.gps_alt * FT, s.raw_vs * FPM, s.filt_vs * FPM, name, s.hgt_abv_trn * FT,
           ft(s.hgt_abv_dest), nm(s.dist_to_dest), vdi());
  iop_taws_log_line(line);
}

// Prints the phase now in the state; the phase before it is not part of the line. The last field
// is a constant 0.0.
extern "C" void prx_taws_log_phase_chng(void) {
  const prx_taws_state& s = st();
  if (!logging()) return;
  char line[LINE_SIZE];
  const int n = time_prefix(line, sizeof line);
  snprintf(line + n, sizeof line - n,
           "\tFPHASE CHG\tPhase\t%s\tLat\t%f\tLon\t%f\tVel(kt)\t%f\tAlt(ft)\t%f\tVS(fpm)\t%f\tVS_fltr(fpm)\t%f"
           "\tOn Ground\t%d\tHght Above Trn(ft)\t%f\tHght Above Dest(ft)\t%f\tDist 2 Dest(nm)\t%f\tVDI\t%f\tPDA Ang\t%f",
           phase_name(s.phase, LINE_BAD_PHASE_CHG), s.posn[0], s.posn[1], s.speed * KT, s.gps_alt * FT,
           s.raw_vs * FPM, s.filt_vs * FPM, s.on_ground ? 1 : 0, ft(s.hgt_abv_trn), ft(s.hgt_abv_dest),
           nm(s.dist_to_dest), vdi(), 0.0);
  iop_taws_log_line(line);
}

extern "C" void prx_taws_log_dep(void) {
  const prx_taws_state& s = st();
  if (!logging()) return;
  char ident[7] = {};
  ident_of(s.dep_apt, ident);
  char line[LINE_SIZE];
  const int n = time_prefix(line, sizeof line);
  // The distance field carries dist_from_dep, the distance from the departure airport.
  snprintf(line + n, sizeof line - n, "\tDEP APT\tDep Apt Indx\t%" PRId32 "\tDep Apt\t%s\tDest Dist(nm)\t%f",
           static_cast<int32_t>(s.dep_apt), ident, s.dist_from_dep * NMI);
  iop_taws_log_line(line);
}

extern "C" void prx_taws_log_dest(void) {
  const prx_taws_state& s = st();
  if (!logging()) return;
  char apt[7] = {}, rnwy[7] = {};
  ident_of(s.dest_apt, apt);
  ident_of(s.dest_rnwy, rnwy);
  char line[LINE_SIZE];
  const int n = time_prefix(line, sizeof line);
  // The track is printed in degrees from its signed 16-bit form, so westerly tracks come out
  // negative: 16384 units print as 90 and -16384 as -90.
  snprintf(line + n, sizeof line - n,
           "\tDEST APT\tDest Apt Indx\t%" PRId32 "\tDest Apt\t%s\tDest Rnwy Indx\t%" PRId32
           "\tDest Rnwy\t%s\tDist 2 Dest(nm)\t%f\tDist 2 Dest Rnwy(nm)\t%f\tHght Abv Apt Elev(ft)\t%f\tTrk\t%f"
           "\tBrg 2 Dest\t%f",
           static_cast<int32_t>(s.dest_apt), apt, static_cast<int32_t>(s.dest_rnwy), rnwy, nm(s.dest_dist),
           nm(s.thr_dist), ft(s.hgt_abv_dest_apt), s.trk16 * 0.0000958738f * 57.29578f, s.dest_brg_deg);
  iop_taws_log_line(line);
}

extern "C" void prx_taws_log_apts(void) {
  const prx_taws_state& s = st();
  if (!logging()) return;
  // Writes a line for every cache slot, valid or not, with the valid flag among the fields.
  for (int32_t k = 0; k < static_cast<int32_t>(TAWS_APT_CACHE); ++k) {
    const prx_taws_apt_rec& r = s.apt_cache[k];
    float nrst = TAWS_INVALID_F;
    uint32_t end_id = TAWS_NO_ID;
    for (int32_t j = 0; j < r.rnwy_cnt; ++j) {
      const prx_taws_rnwy_ent& e = r.rnwy[j];
      // Finds the nearest runway end over the airport: dist_b belongs to end 0 and dist_a to end
      // 1. The comparison is strict, so on a tie the end found first stays. Without runways the
      // distance remains invalid and the runway ident empty.
      if (e.dist_b < nrst) nrst = e.dist_b, end_id = adb_rnwy_make_id(r.id, static_cast<uint32_t>(j), 0);
      if (e.dist_a < nrst) nrst = e.dist_a, end_id = adb_rnwy_make_id(r.id, static_cast<uint32_t>(j), 1);
    }
    char apt[7] = {}, rnwy[7] = {};
    ident_of(r.id, apt);
    ident_of(end_id, rnwy);
    char line[LINE_SIZE];
    const int n = time_prefix(line, sizeof line);
    snprintf(line + n, sizeof line - n,
             "\tAPT RNWY\tApt%d Idx\t%" PRId32 "\tApt\t%s\tValid\t%d\tDist(nm)\t%f\tNum Rnwy\t%d\tNrst(nm)\t%f\tRnwy\t%s",
             static_cast<int>(k), static_cast<int32_t>(r.id), apt, r.valid ? 1 : 0, nm(r.dist),
             static_cast<int>(r.rnwy_cnt), nm(nrst), rnwy);
    iop_taws_log_line(line);
  }
}

extern "C" void prx_taws_log_dep_hgt(void) {
  if (!logging()) return;
  char line[LINE_SIZE];
  const int n = time_prefix(line, sizeof line);
  snprintf(line + n, sizeof line - n, "\tdprtr_h_abv(ft)\t%f", st().hgt_abv_dep * FT);
  iop_taws_log_line(line);
}

extern "C" void prx_taws_log_within_ils(const prx_taws_appr_rec* rec, bool inside, float xtk, float d_loc,
                                        float d_gs) {
  const prx_taws_state& s = st();
  // A null record is accepted and logs nothing, so the fields below can be read without further
  // tests.
  if (!logging() || !rec) return;
  char line[LINE_SIZE];
  const int n = time_prefix(line, sizeof line);
  // The cross-track and the two distances arrive in metres and are converted here; the record's
  // positions and tangents are printed unchanged.
  snprintf(line + n, sizeof line - n,
           "\tWITHIN_ILS\twithin?\t%d\tLat\t%f\tLon\t%f\tAlt(ft)\t%f\tLOC Lat\t%f\tLOC Lon\t%f\tProj XTK(ft)\t%f"
           "\tGS Lat\t%f\tGS Lon\t%f\tHght Above Dest(ft)\t%f\tDist 2 LOC(nm)\t%f\ttan LOC Ang\t%f\tDist 2 GS(nm)\t%f"
           "\ttan GS Ang\t%f",
           inside ? 1 : 0, s.posn[0], s.posn[1], s.gps_alt * FT, rec->b[0], rec->b[1], xtk * FT, rec->gs_ref[0],
           rec->gs_ref[1], ft(s.hgt_abv_dest), d_loc * NMI, rec->tan_loc, d_gs * NMI, rec->tan_gs);
  iop_taws_log_line(line);
}

extern "C" void prx_taws_log_point(uint32_t list, int32_t idx, const prx_taws_pt& p, uint8_t code,
                                   const prx_taws_pt_eval& ev, uint32_t lz_apt, uint32_t lz_rnwy) {
  const prx_taws_state& s = st();
  if (!logging()) return;
  const char* name = prx_taws_alert_name(code);
  if (!name) {
    UTL_rpt_err(SRC_MAIN, LINE_BAD_PT_ALERT, 0, "alert code out of range");
    return;
  }
  char within[40] = " ";
  // The runway index means something only together with an airport, so both are used here alone.
  // Three idents of six characters with their separators need 33 bytes, which fit into the 40.
  if (lz_apt != TAWS_NO_ID) {
    char apt[7] = {}, near_end[7] = {}, far_end[7] = {};
    ident_of(lz_apt, apt);
    ident_of(adb_rnwy_make_id(lz_apt, lz_rnwy, 0), near_end);
    ident_of(adb_rnwy_make_id(lz_apt, lz_rnwy, 1), far_end);
    snprintf(within, sizeof within, "\tWithin Apt\t%s-%s-%s", apt, near_end, far_end);
  }
  char line[LINE_SIZE];
  const int n = time_prefix(line, sizeof line);
  // The current clearance is altitude minus the point's height, and the projected one adds the
  // filtered vertical speed over the time to reach it: 500 m over a 400 m point at -3 m/s and 20 s
  // gives 100 m now and 40 m there. The height field prints ev.delta, which is positive when the
  // point is above the projected altitude.
  snprintf(line + n, sizeof line - n,
           "\t%s %s\t%d\tLat\t%f\tLon\t%f\tVel(kts)\t%f\tAlt(ft)\t%f\tVS Fltr(fpm)\t%f\tAlert\t%s"
           "\tHght Above Trn(ft)\t%f\tTime 2 Trn\t%f\tDist 2 Trn(nm)\t%f\tClearance,curr(ft)\t%f"
           "\tClearance,prjtd(ft)\t%f%s",
           list ? "OBS" : "TRN", lz_apt != TAWS_NO_ID ? "WITHIN-LZ" : "FLTA", static_cast<int>(idx),
           p.lat * PT_TO_RAD, p.lon * PT_TO_RAD, s.speed * KT, ev.h * FT, s.filt_vs * FPM, name, ev.delta * FT, ev.g,
           ev.d * NMI, (s.gps_alt - ev.h) * FT, (s.filt_vs * ev.g + s.gps_alt - ev.h) * FT, within);
  iop_taws_log_line(line);
}
