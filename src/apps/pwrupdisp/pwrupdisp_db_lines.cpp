// The DATABASE box of the power-up page: one line per database (checklist file, basemap, airport
// diagrams, terrain, airport terrain, obstacles, aviation, charts) with its state or expiry date,
// the expiry in the attention style when today lies outside the database's period, then the
// map-data disclaimer and the active pilot profile; and the database notice of the aviation
// database's header.
#include <cstdio>
#include <cstring>

#include "adb_hdr.h"
#include "cdp_main.h"
#include "cht_intf.h"
#include "ckl_intf.h"
#include "hwm_usr.h"
#include "mdb_intf.h"
#include "pwrupdisp.h"
#include "sys_usr.h"
#include "sys_usr_posn.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_pwrp";

enum : uint32_t {
  RGN_BMAP = 7,
  RGN_APT_DIAG = 25,
  RGN_TERR = 10,
  RGN_OBST = 21,
  RGN_APT_TERR = 23,
  RGN_VERIFYING = 12,
  MDB_BMAP = 7,
  MDB_APT_DIAG = 25,
  LINE_X_NEAR = 709,
  LINE_X_FAR = 674,
  LINE_Y0 = 218,
  LINE_DY = 18,
  LINE_FAR_FIRST = 16,
  LINE_DISCLAIMER = 16,
  LINE_PROFILE = 24,
  MAP_TASK = 33,
  MAP_DATES_MS = 100,
  CHT_INFO_SIZE = 152,
  CHT_INFO_EXPIRY = 144,
  CHT_INFO_DISABLE = 148,
  CHT_KIND_VFR = 1,
  CHT_STS_NONE = 255,
  DATE_TXT = 16,   // "31-DEC-65535"
  HDR_TERR = 0,    // the header records of the terrain, obstacle and airport-terrain databases
  HDR_OBST = 1,
  HDR_APT_TERR = 2,
  TERR_REV_LEN = 6,
  PART_TXT = 33,   // the header record's texts with their terminating zeros
  REV_TXT = 7,
  SERIAL_TXT = 21,
  DESC_TXT = 41,
  CODE_TXT = 5,
};
enum : uint16_t { OP_MAP_DATES = 0x8011 };

const char* const MONTHS[13] = {"   ", "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char NO_DATE[] = "__-___-____";
const char* const DISCLAIMER[3] = {"All map and terrain data provided is only to be",
                                   "used as a general reference to your surrounding",
                                   "and as an aid to situational awareness."};

void set_text(pwrp_line* l, const char* s) { snprintf(l->text, sizeof l->text, "%s", s); }

bool has_date(const pwrp_date& d) { return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31 && d.year != 0; }

// "<prefix><date>" when the date has a month, a day and a year, else "<prefix>__-___-____"; the
// attention style unless today is known and in the period.
void expiry_line(pwrp_line* l, const char* prefix, const pwrp_date& begin, const pwrp_date& end) {
  char date[DATE_TXT];
  if (!has_date(end)) {
    snprintf(l->text, sizeof l->text, "%s%s", prefix, NO_DATE);
    return;
  }
  pwrp_fmt_date(&end, date, sizeof date);
  snprintf(l->text, sizeof l->text, "%s%s", prefix, date);
  date_type today{};
  pwrp_date t{};
  const bool known = SYS_get_date(&today) != 0;
  if (known) t = {today.month, today.day, today.year};
  l->style = known && cdp_date_in_period(&t, &begin, &end) ? &pwrp_style_normal : &pwrp_style_attention;
}

bool verifying(uint32_t rgn) {
  uint8_t b = 0;
  return hwm_usr_read_rgn(rgn, 0, 1, &b) == RGN_VERIFYING;
}

void checklist_line(pwrp_line* l) {
  if (ckl_get_err() == CKL_NOT_FOUND) ckl_load(cdp_main_ctx());
  switch (ckl_get_err()) {
    case CKL_LOADED: {
      char name[PWRP_LINE_TXT - 16];
      ckl_get_hdr3(name, sizeof name);
      snprintf(l->text, sizeof l->text, "Checklist File: %s", name);
      break;
    }
    case CKL_INVALID:
      set_text(l, "Checklist File: Invalid");
      break;
    default:
      set_text(l, "Checklist File: N/A");
      break;
  }
}

void basemap_line(pwrp_line* l) {
  l->style = &pwrp_style_normal;
  if (verifying(RGN_BMAP)) {
    set_text(l, "Verifying Basemap Land Data");
    return;
  }
  // The whole name, so that its last word (the version) is there; the line bounds what is shown.
  char name[PWRP_LINE_TXT] = {};
  int16_t value = -1;
  mdb_intf_map_get_db_name(MDB_BMAP, name, sizeof name, &value);
  if (value == -1) {
    set_text(l, "Basemap Land: N/A");
    return;
  }
  // The last blank-separated word of the name (the whole name without a blank).
  const char* blank = strrchr(name, ' ');
  snprintf(l->text, sizeof l->text, "Basemap Land %s", blank ? blank + 1 : name);
}

void apt_diag_line(pwrp_line* l) {
  if (verifying(RGN_APT_DIAG)) {
    l->style = &pwrp_style_normal;
    set_text(l, "Verifying Rampglide Data");
    return;
  }
  char name[PWRP_LINE_TXT] = {};
  int16_t value = -1;
  mdb_intf_map_get_db_name(MDB_APT_DIAG, name, sizeof name, &value);
  if (value == -1) {
    l->style = &pwrp_style_normal;
    set_text(l, "Rampglide: N/A");
    return;
  }
  pwrp_date begin{}, end{};
  mdb_intf_map_get_dates(&begin, &end);
  if (end.year < 2000 || !has_date(end)) {
    snprintf(l->text, sizeof l->text, "Rampglide  Expires %s", NO_DATE);
    return;
  }
  expiry_line(l, "Rampglide  Expires ", begin, end);
}

// A terrain database's header record (0 terrain, 1 obstacles, 2 airport terrain): its revision
// text and its two dates; false when the record does not read, or when it names neither a part
// number nor a revision (the region holds a database without a header record).
bool read_db_hdr(uint32_t rec, char* rev, uint32_t rev_size, pwrp_date* begin, pwrp_date* end) {
  char part[PART_TXT], serial[SERIAL_TXT], desc[DESC_TXT], code[CODE_TXT], rev_all[REV_TXT];
  hwm_prod_date d1{}, d2{};
  if (hwm_get_db_hdr(rec, part, sizeof part, rev_all, sizeof rev_all, serial, sizeof serial, desc, sizeof desc, &d1, &d2,
                     code, sizeof code) != 0)
    return false;
  if (part[0] == 0 && rev_all[0] == 0) return false;
  if (rev) snprintf(rev, rev_size, "%s", rev_all);
  if (begin) *begin = {d1.month, d1.day, d1.year};
  if (end) *end = {d2.month, d2.day, d2.year};
  return true;
}

// The terrain and airport-terrain lines: the database's revision (at most six characters) when
// its header record reads, else being verified or not available.
void terrain_line(pwrp_line* l, uint32_t rec, uint32_t rgn, const char* label, const char* verifying_txt,
                  const char* na_txt) {
  l->style = &pwrp_style_normal;
  char rev[TERR_REV_LEN + 1] = {};
  if (read_db_hdr(rec, rev, sizeof rev, nullptr, nullptr)) {
    snprintf(l->text, sizeof l->text, "%s %s", label, rev);
    return;
  }
  set_text(l, verifying(rgn) ? verifying_txt : na_txt);
}

// The obstacle line: the expiry of the database's period (its header record's second date).
void obstacle_line(pwrp_line* l) {
  l->style = &pwrp_style_normal;
  pwrp_date begin{}, end{};
  if (!read_db_hdr(HDR_OBST, nullptr, 0, &begin, &end)) {
    set_text(l, verifying(RGN_OBST) ? "Verifying Obstacle Data" : "Obstacle Data: N/A");
    return;
  }
  expiry_line(l, "Obstacle  Expires ", begin, end);
}

void aviation_line(pwrp_line* l) {
  l->style = &pwrp_style_normal;
  if (adb_hdr_get_state() != ADB_HDR_PRESENT) {
    set_text(l, "Jeppesen\xAE Data: N/A");
    return;
  }
  int16_t cycle = 0;
  adb_date dates[3] = {};
  adb_hdr_get_cycle_dates(&cycle, dates, nullptr);
  const pwrp_date begin{dates[0].b0, dates[0].b1, dates[0].w}, end{dates[1].b0, dates[1].b1, dates[1].w};
  expiry_line(l, "Aviation  Expires ", begin, end);
}

pwrp_date date_at(const uint8_t* p) { return {p[0], p[1], static_cast<uint16_t>(utl_get_le16(p + 2))}; }

void chart_line(pwrp_page_data* d, pwrp_line* l) {
  const uint8_t sts = cht_intf_get_db_sts();
  if (sts == d->last_cht_sts) return;
  d->last_cht_sts = sts;
  switch (sts) {
    case 1: {
      uint8_t info[CHT_INFO_SIZE] = {};
      cht_intf_get_db_info(info);
      const bool vfr = info[0] == CHT_KIND_VFR;
      const pwrp_date expiry = date_at(info + CHT_INFO_EXPIRY), disable = date_at(info + CHT_INFO_DISABLE);
      const char* prefix = vfr ? "RirarAriv  Disables " : "Plateview  Expires ";
      char date[DATE_TXT];
      if (has_date(expiry))
        pwrp_fmt_date(vfr ? &disable : &expiry, date, sizeof date);
      else
        snprintf(date, sizeof date, "%s", NO_DATE);
      snprintf(l->text, sizeof l->text, "%s%s", prefix, date);
      l->style = &pwrp_style_normal;
      break;
    }
    case 2: set_text(l, "Chart data is out of date!"), l->style = &pwrp_style_attention; break;
    case 3: set_text(l, "Chart data update available."), l->style = &pwrp_style_normal; break;
    case 4: set_text(l, "Verify chart database cycle."), l->style = &pwrp_style_attention; break;
    case 7: set_text(l, "Chart data is disabled."), l->style = &pwrp_style_attention; break;
    case 8: set_text(l, "Verifying Chart data"); break;
    case 9: set_text(l, "Chart Data is Corrupt!"), l->style = &pwrp_style_attention; break;
    case 10: set_text(l, "Chart Data: N/A"); break;
    case 13:
      set_text(l, " ");
      cht_intf_send_fail(0);
      break;
    default: break;
  }
}

static_assert(uint32_t{ADB_NOTICE_LINE} == uint32_t{PWRP_NOTICE_LINE}, "a notice line as the header library lays it out");

// The notice that a valid aviation database carries: its line count and colour code, then at
// most five lines of 36 characters, each read from the region (a line past its end ends them).
void read_db_notice(pwrp_notice* n) {
  uint32_t ofst = 0, line_ofst = 0, stride = 0;
  uint8_t head[2] = {};
  if (!adb_hdr_get_notice(&ofst, &line_ofst, &stride) || hwm_usr_read_rgn(ADB_RGN, ofst, sizeof head, head) != 0)
    return;
  const uint32_t want = head[0] < PWRP_NOTICE_LINES ? head[0] : uint32_t{PWRP_NOTICE_LINES};
  if (want == 0) return;
  uint32_t got = 0;
  for (; got < want; ++got) {
    char* line = n->lines[got];
    if (hwm_usr_read_rgn(ADB_RGN, line_ofst + got * stride, PWRP_NOTICE_LINE, line) != 0) {
      memset(line, ' ', PWRP_NOTICE_LINE - 1);
      break;
    }
    line[PWRP_NOTICE_LINE - 1] = 0;
  }
  n->present = got > 0 ? 1 : 0;
  n->colour = head[1];
  n->count = static_cast<int32_t>(got);
}

void hide(pwrp_line* l) { l->style = nullptr; }

// The next line index, with a fatal report past the last line.
uint32_t next_line(pwrp_page_data* d) {
  if (d->line_cnt >= PWRP_LINE_CNT) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "too many text lines");
    return PWRP_LINE_CNT - 1;
  }
  return d->line_cnt++;
}

void open_notice(cdp_ctx* ctx, const pwrp_notice& n) {
  cdp_main_goto_page(ctx, 0, cdp_pg_db_notice_hndlr, 0);
  cdp_page_inst* p = cdp_main_find_page(ctx, cdp_pg_db_notice_hndlr);
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = 0x8065;
  m.page = cdp_main_page_ref(p);
  utl_put_le32(m.data, static_cast<uint32_t>(n.colour));
  utl_put_le32(m.data + 4, static_cast<uint32_t>(n.count));
  memcpy(m.data + 8, n.lines, sizeof n.lines);
  cdp_main_send_msg(ctx, &m, sizeof m);
}

}  // namespace

extern "C" {

const pwrp_style pwrp_style_normal = {0xFFFFFFFFu, 0xFF202020u, 15.0f, 300.0f, 4};
const pwrp_style pwrp_style_disclaimer = {0xFFFFFFFFu, 0xFF202020u, 12.0f, 0.0f, 2};
const pwrp_style pwrp_style_attention = {0xFFFFFF00u, 0xFF202020u, 15.0f, 0.0f, 4};

void pwrp_fmt_date(const pwrp_date* d, char* out, uint32_t size) {
  if (!out || size == 0) return;
  const char* m = d && d->month <= 12 ? MONTHS[d->month] : MONTHS[0];
  snprintf(out, size, "%d-%s-%d", d ? d->day : 0, m, d ? d->year : 0);
}

bool cdp_date_in_period(const pwrp_date* t, const pwrp_date* b, const pwrp_date* e) {
  if (!t || !b || !e) return false;
  if (t->year == b->year && t->month == b->month && t->day < b->day) return false;
  if (t->year == e->year && t->month == e->month && t->day > e->day) return false;
  if (t->year == b->year && t->month < b->month) return false;
  if (t->year == e->year && t->month > e->month) return false;
  return b->year <= t->year && t->year <= e->year;
}

void mdb_intf_map_get_dates(pwrp_date* begin, pwrp_date* end) {
  uint8_t m[8] = {};
  utl_put_le16(m, OP_MAP_DATES);
  uint8_t reply[8] = {};
  tsk_reply_type rp = {reply, sizeof reply, -1};
  tsk_rqst_type rq = {m, sizeof m, &rp, MAP_DATES_MS, TSK_MODE_RQST};
  const bool ok = tsk_usr_send_msg_ex(MAP_TASK, &rq) == 0 && rp.result == 0 && rp.size == sizeof reply;
  if (begin) *begin = ok ? date_at(reply) : pwrp_date{};
  if (end) *end = ok ? date_at(reply + 4) : pwrp_date{};
}

void cdp_pg_pwrp_db_lines(pwrp_page_data* d) {
  if (!d) return;
  pwrp_line* l = d->lines;
  checklist_line(&l[d->db_line[PWRP_DB_CKL]]);
  basemap_line(&l[d->db_line[PWRP_DB_BMAP]]);
  apt_diag_line(&l[d->db_line[PWRP_DB_APT_DIAG]]);
  terrain_line(&l[d->db_line[PWRP_DB_TERR]], HDR_TERR, RGN_TERR, "Terrain", "Verifying Terrain Data", "Terrain Data: N/A");
  terrain_line(&l[d->db_line[PWRP_DB_APT_TERR]], HDR_APT_TERR, RGN_APT_TERR, "Airport Terrain",
               "Verifying Airport Terrain Data", "Airport Terrain Data: N/A");
  obstacle_line(&l[d->db_line[PWRP_DB_OBST]]);
  aviation_line(&l[d->db_line[PWRP_DB_AVTN]]);
  if (sys_usr_ftr61_in_mode()) chart_line(d, &l[d->db_line[PWRP_DB_CHART]]);
}

void cdp_pg_pwrp_db_notice(pwrp_notice* n) {
  if (!n) return;
  memset(n, 0, sizeof *n);
  for (auto& line : n->lines) memset(line, ' ', PWRP_NOTICE_LINE - 1);
  if (adb_hdr_get_state() == ADB_HDR_PRESENT) {
    read_db_notice(n);
    return;
  }
  if (adb_hdr_get_state() != ADB_HDR_WRONG) return;
  static const char* const REV[3] = {"Database revision is", "incompatible with", "Orlenta software."};
  n->present = 1;
  n->colour = 2;
  n->count = 3;
  for (uint32_t i = 0; i < 3; ++i) snprintf(n->lines[i], PWRP_NOTICE_LINE, "%s", REV[i]);
}

void cdp_pg_pwrp_build_lines(cdp_ctx* ctx, pwrp_page_data* d) {
  for (uint32_t i = 0; i < PWRP_LINE_CNT; ++i) {
    pwrp_line& l = d->lines[i];
    l = {};
    l.visible = 1;
    l.x = static_cast<int16_t>(i < LINE_FAR_FIRST ? LINE_X_NEAR : LINE_X_FAR);
    l.y = static_cast<int16_t>(LINE_Y0 + LINE_DY * i);
    l.style = &pwrp_style_normal;
  }
  d->line_cnt = 0;
  d->last_cht_sts = CHT_STS_NONE;
  for (uint32_t db = 0; db < PWRP_DB_CNT; ++db) {
    d->db_line[db] = static_cast<uint8_t>(next_line(d));
    hide(&d->lines[next_line(d)]);
  }
  if (!sys_usr_ftr61_in_mode()) hide(&d->lines[d->db_line[PWRP_DB_CHART]]);
  cdp_pg_pwrp_db_lines(d);
  for (uint32_t i = 0; i < 3; ++i) {
    pwrp_line& l = d->lines[next_line(d)];
    set_text(&l, DISCLAIMER[i]);
    l.style = &pwrp_style_disclaimer;
  }
  while (d->line_cnt < LINE_PROFILE) hide(&d->lines[next_line(d)]);
  if (d->prof_enbl) {
    pwrp_line& l = d->lines[next_line(d)];
    set_text(&l, d->prof_name);
  }
  hide(&d->lines[next_line(d)]);
  for (uint32_t i = d->line_cnt; i < PWRP_LINE_CNT; ++i) hide(&d->lines[i]);
  pwrp_notice n;
  cdp_pg_pwrp_db_notice(&n);
  if (n.present) open_notice(ctx, n);
}

}  // extern "C"
