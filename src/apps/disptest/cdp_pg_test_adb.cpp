// The ADB TEST page: unit tests of the aviation-database client run against the loaded database,
// by number on the number-entry softkeys: the magnetic-model accessors with and without their
// block, the SBAS providers, the name tables, runway elevation, the header counts, the database
// CRC and the airway tables. Value tests report one entry per case, VALID inside the table and
// INVALID outside it; the references a test takes away are given back before it returns.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "adb_apt.h"
#include "adb_awy.h"
#include "adb_freq_site.h"
#include "adb_grid.h"
#include "adb_hdr.h"
#include "adb_igrf.h"
#include "adb_sua.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "hwm_usr.h"
#include "res_bank.h"
#include "sys_usr.h"

namespace {

enum : uint32_t {
  TEST_CNT = 23,
  SLOT_SIZE = 100,
  // The slot size counts the terminator, so a mask entry holds at most 65 characters of text and
  // the other value entries at most 99.
  MASK_SLOT_SIZE = 66,
  FONT_LINE = 14,
  CLR_GROUND = 16,
  FILL_SOLID = 3,
  AWY_LIST_SEC = 75,
  APPR_TYPE_SEC = 64,
  DB_CNT_NONE_ITEM = 10,
  DB_CNT_BASE_ITEM = 3,
  AWY_REF = 0x4242,
  CRC_MARKER = 0x42424242,
};
// RES_VALUE gives no verdict: it makes cdp_pg_test_adb_run copy the detail text into the status
// line, leaving the reader to judge the printed values. The other two end up as PASSED or FAILED.
enum : uint8_t { RES_FAILED = 0, RES_PASSED = 1, RES_VALUE = 2 };

// The page's data block. The page frame receives the address of this pointer through DEF, and
// cdp_pg_test_adb_data hands the pointer out, so it is null until something sets it.
tst_adb_page_data* g_page;

// ---- the detail text ----

// Appends one formatted entry to the detail text, cut at its size.
__attribute__((format(printf, 3, 4))) void add_entry(tst_adb_page_data* d, uint32_t slot_size, const char* fmt, ...) {
  char slot[SLOT_SIZE];
  va_list ap;
  va_start(ap, fmt);
  // The slot limit is applied before appending, so one long entry is cut on its own and cannot use
  // up the room of the entry after it.
  vsnprintf(slot, slot_size < sizeof slot ? slot_size : sizeof slot, fmt, ap);
  va_end(ap);
  const size_t have = strnlen(d->detail, sizeof d->detail);
  // The text goes through "%s" so that a percent sign inside a database name is not read as a
  // format. With the detail text full, the remaining size is 1 and only the terminator is written
  // again.
  snprintf(d->detail + have, sizeof d->detail - have, "%s", slot);
}

const char* case_name(bool valid) { return valid ? "VALID" : "INVALID"; }

// Entry count of header section n. A section with no entry, or one whose offset is 0xFFFFFF,
// counts as empty whatever its count field holds, so callers need only test for 0.
uint32_t sec_count(uint32_t n) {
  const adb_sec_ent* s = adb_hdr_get_sec(n);
  return s && s->ofst != 0xFFFFFF ? s->count : 0;
}

// ---- presence tests of the magnetic-model accessors ----

// Calls the accessor without the block (the output must keep its marker) and with it (the
// output must change); the reference is given back either way.
bool presence(void* out, const void* marker, size_t size, bool as_text, void (*call)(void*)) {
  adb_igrf_ref saved;
  adb_igrf_get_ref(&saved);
  const adb_igrf_ref none = {ADB_IGRF_NONE, 0};
  adb_igrf_set_ref(&none);
  memcpy(out, marker, size);
  call(out);
  // Text outputs are compared only up to the terminator, so bytes behind the string do not count;
  // other outputs must match the marker in every byte.
  const bool kept = as_text ? strcmp(static_cast<char*>(out), static_cast<const char*>(marker)) == 0 : memcmp(out, marker, size) == 0;
  adb_igrf_set_ref(&saved);
  // The marker is laid down again because the first call may have overwritten it, and a leftover
  // change would then pass for data read from the block.
  memcpy(out, marker, size);
  call(out);
  const bool changed = as_text ? strcmp(static_cast<char*>(out), static_cast<const char*>(marker)) != 0 : memcmp(out, marker, size) != 0;
  adb_igrf_set_ref(&saved);
  return kept && changed;
}

uint8_t result(bool passed) { return passed ? RES_PASSED : RES_FAILED; }

uint8_t t_base_year(tst_adb_page_data*) {
  float v, m = 5.0f;
  return result(presence(&v, &m, sizeof v, false, [](void* o) { ADB_get_igrf_base_year(static_cast<float*>(o)); }));
}
uint8_t t_byte(tst_adb_page_data*) {
  uint8_t v, m = 1;
  return result(presence(&v, &m, sizeof v, false, [](void* o) { ADB_get_igrf_byte(static_cast<uint8_t*>(o), 0); }));
}
uint8_t t_coef(tst_adb_page_data*) {
  float v[4], m[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  return result(presence(v, m, sizeof v, false, [](void* o) { ADB_get_igrf_coef(static_cast<float*>(o), 0); }));
}
uint8_t t_crc(tst_adb_page_data*) {
  uint32_t v, m = 1;
  return result(presence(&v, &m, sizeof v, false, [](void* o) { ADB_get_igrf_crc(static_cast<uint32_t*>(o)); }));
}
uint8_t t_data_len(tst_adb_page_data*) {
  uint32_t v, m = 1;
  return result(presence(&v, &m, sizeof v, false, [](void* o) { ADB_get_igrf_data_len(static_cast<uint32_t*>(o)); }));
}
uint8_t t_file_desc(tst_adb_page_data*) {
  char v[ADB_IGRF_DESC_SIZE], m[ADB_IGRF_DESC_SIZE] = "aaa";
  return result(presence(v, m, sizeof v, true, [](void* o) { ADB_get_igrf_file_desc(static_cast<char*>(o)); }));
}
uint8_t t_harmonic(tst_adb_page_data*) {
  uint32_t v, m = 1;
  return result(presence(&v, &m, sizeof v, false, [](void* o) { ADB_get_igrf_harmonic(static_cast<uint32_t*>(o)); }));
}
uint8_t t_hdr(tst_adb_page_data*) {
  adb_igrf_hdr v, m;
  // Filling by bytes rather than by fields gives any padding a known value too, which the
  // byte-wise comparison in presence relies on.
  memset(&m, 0x61, sizeof m);
  return result(presence(&v, &m, sizeof v, false, [](void* o) { ADB_get_igrf_hdr(static_cast<adb_igrf_hdr*>(o)); }));
}
uint8_t t_part_nmbr(tst_adb_page_data*) {
  char v[ADB_IGRF_PN_SIZE], m[ADB_IGRF_PN_SIZE] = "aaa";
  return result(presence(v, m, sizeof v, true, [](void* o) { ADB_get_igrf_part_nmbr(static_cast<char*>(o)); }));
}

// ---- value tests ----

uint8_t t_sbas_count(tst_adb_page_data* d) {
  add_entry(d, SLOT_SIZE, "%d", static_cast<int>(adb_get_sbas_prvdr_cnt()));
  return RES_VALUE;
}

uint8_t t_sbas(tst_adb_page_data* d) {
  // The count doubles as the source of the indexes. With 3 providers the VALID case asks for index
  // 2, the last one, and the INVALID case for index 4.
  const uint32_t n = adb_get_sbas_prvdr_cnt();
  if (n == 0) return RES_FAILED;
  for (bool valid : {true, false}) {
    adb_sbas_prvdr p;
    // Cleared first so that an index the call writes nothing for prints zero fields instead of
    // whatever was on the stack.
    memset(&p, 0, sizeof p);
    adb_get_sbas_prvdr(valid ? n - 1 : n + 1, &p);
    add_entry(d, SLOT_SIZE, "%s: Tavrik approved (%d), min WAAS SW (%lu), name (%s), mask (%X), ID (%d); ", case_name(valid), p.approved,
              static_cast<unsigned long>(p.min_ver), p.name, unsigned{p.mask}, p.id);
  }
  return RES_VALUE;
}

uint8_t t_sbas_mask(tst_adb_page_data* d) {
  const struct {
    uint32_t id;
    bool valid;
  } cases[] = {{0, true}, {3, true}, {16, false}};
  for (const auto& c : cases)
    add_entry(d, MASK_SLOT_SIZE, "%s: ID (%d), mask (%X); ", case_name(c.valid), static_cast<int>(c.id), unsigned{adb_sbas_prvdr_mask(c.id)});
  return RES_VALUE;
}

uint8_t t_srvc_lvl_str(tst_adb_page_data* d) {
  uint32_t n_long = 0, n_short = 0;
  adb_appr_srvc_lvl_str_cnts(&n_long, &n_short);
  if (n_long == 0 || n_short == 0) return RES_FAILED;
  // The smaller of the two counts is used because one index addresses both the long and the short
  // table. With counts of 10 and 12, n is 10 and the cases ask for 8 and 11.
  const int32_t n = static_cast<int32_t>(n_long < n_short ? n_long : n_short);
  for (bool valid : {true, false}) {
    const int32_t i = valid ? n - 2 : n + 1;
    char lng[ADB_NAME_SLOT_SIZE], shrt[ADB_NAME_SLOT_SIZE];
    ADB_get_appr_srvc_lvl_str(i, lng, shrt);
    add_entry(d, SLOT_SIZE, "%s: offset (%d), long string (%s), short string (%s); ", case_name(valid), static_cast<int>(i), lng, shrt);
  }
  return RES_VALUE;
}

uint8_t t_appr_type_str(tst_adb_page_data* d) {
  const int32_t n = static_cast<int32_t>(sec_count(APPR_TYPE_SEC));
  if (n == 0) return RES_FAILED;
  for (bool valid : {true, false}) {
    const int32_t i = valid ? n - 2 : n + 1;
    // Starts empty so that the entry still prints a proper string if the accessor leaves the
    // buffer alone.
    char s[ADB_NAME_SLOT_SIZE] = "";
    ADB_get_appr_type_str(i, s);
    add_entry(d, SLOT_SIZE, "%s: approach type (%d), approach string (%s); ", case_name(valid), static_cast<int>(i), s);
  }
  return RES_VALUE;
}

// The comparison is exact on purpose: the accessor has to return this very float constant for
// argument 0, not a value near it.
uint8_t t_rnwy_elev(tst_adb_page_data*) { return result(ADB_apt_rnwy_elev(0) == 1e25f); }

// The header counts read nothing while the client has no header, and the waypoint-id base once
// it has one (the first counts are airspace bases, which start at 0).
uint8_t t_db_max_cnt(tst_adb_page_data*) {
  // The header reference is shared by the whole client, so it must be put back before the last
  // check, which reads through it, and before returning. Any adb_hdr call between the two set
  // calls sees no header.
  uint8_t* saved = adb_hdr_cache_ref();
  adb_hdr_set_cache(nullptr);
  const bool none = adb_hdr_cnt(DB_CNT_NONE_ITEM) == 0 && adb_hdr_cnt(DB_CNT_BASE_ITEM) == 0;
  adb_hdr_set_cache(saved);
  return result(none && adb_hdr_cnt(DB_CNT_BASE_ITEM) != 0);
}

uint8_t t_sua_alt_uname(tst_adb_page_data* d) {
  const struct {
    uint32_t unit;
    bool valid;
  } cases[] = {{6, true}, {9, false}};
  for (const auto& c : cases) {
    char s[16] = "";
    ADB_get_sua_alt_uname(c.unit, s);
    add_entry(d, SLOT_SIZE, "%s: sua alt unit (%d), sua alt unit name (%s); ", case_name(c.valid), static_cast<int>(c.unit), s);
  }
  return RES_VALUE;
}

uint8_t t_sua_group_name(tst_adb_page_data* d) {
  const int32_t n = static_cast<int32_t>(adb_sua_group_cnt());
  for (bool valid : {true, false}) {
    const int32_t j = valid ? n - 2 : n + 1;
    // A negative index is never passed on, since the cast would turn it into a huge unsigned one.
    // With one group the VALID case computes -1 and prints an empty name; a null result prints the
    // same way.
    const char* s = j >= 0 ? ADB_get_sua_group_name(static_cast<uint32_t>(j)) : nullptr;
    add_entry(d, SLOT_SIZE, "%s: sua abbr idx (%d), sua group name (%s); ", case_name(valid), static_cast<int>(j), s ? s : "");
  }
  return RES_VALUE;
}

// The stored CRC is the database's last word; the accessor must agree on whether there is one
// and on its value, and leave its output alone when there is none.
uint8_t t_db_crc(tst_adb_page_data*) {
  uint32_t size = 0, stored = 0;
  uint8_t kind = 0;
  bool stored_ok = false;
  // The size test keeps size - 4 from wrapping below zero on a region too short to hold the last
  // word. A failed status or read leaves stored_ok false, and the accessor is then expected to
  // report no CRC.
  if (hwm_usr_rgn_status(ADB_RGN, &size, &kind) == 0 && size >= 4)
    stored_ok = hwm_usr_read_rgn(ADB_RGN, size - 4, 4, &stored) == 0;
  uint32_t out = CRC_MARKER;
  const bool valid = adb_hdr_get_crc(reinterpret_cast<uint8_t*>(&out));
  if (valid != stored_ok) return RES_FAILED;
  return result(stored_ok ? out == stored : out == CRC_MARKER);
}

uint8_t t_awy_idx(tst_adb_page_data*) {
  const uint32_t n = sec_count(AWY_LIST_SEC);
  // Index n is the first one past the list and n - 1 the last one in it. The n > 0 test comes
  // first so that an empty list fails at once and n - 1 is never computed from 0.
  return result(n > 0 && ADB_get_awy_idx(n) == ADB_AWY_NONE && ADB_get_awy_idx(n - 1) != ADB_AWY_NONE);
}

uint8_t t_awy_count(tst_adb_page_data*) { return result(adb_awy_cnt() == sec_count(ADB_AWY_SEC)); }

uint8_t t_awy_wpt(tst_adb_page_data*) {
  // Expected kinds for waypoints 1, 2 and 3, looked up as i - 1 because the numbering starts at 1.
  // The first two must also carry AWY_REF as their value; the third has no entry, so its value is
  // not looked at.
  const uint8_t kinds[3] = {ADB_AWY_VAL2, ADB_AWY_VAL3, ADB_AWY_NO_ENT};
  for (uint32_t i = 1; i <= 3; ++i) {
    adb_awy_ent e;
    memset(&e, 0, sizeof e);
    ADB_get_awy_wpt(i, &e);
    if (e.kind != kinds[i - 1]) return RES_FAILED;
    if (i <= 2 && e.u.val != AWY_REF) return RES_FAILED;
  }
  return RES_PASSED;
}

// ---- the airway regions ----

struct awy_rgn {
  int32_t span;
  uint32_t count;
  uint32_t first;
};
// Three 4-byte fields in 12 bytes leave no padding, which is what lets same compare records with
// memcmp. A new field that brought padding in would make equal answers differ at random.
static_assert(sizeof(awy_rgn) == 12);

awy_rgn rgn(int32_t lat, int32_t lon_w, int32_t lon_e) {
  awy_rgn r;
  // Zeroed so that outputs the call leaves untouched are equal between two records rather than
  // random.
  memset(&r, 0, sizeof r);
  ADB_get_awy_rgn(lat, lon_w, lon_e, &r.span, &r.count, &r.first);
  return r;
}
bool same(const awy_rgn& a, const awy_rgn& b) { return memcmp(&a, &b, sizeof a) == 0; }

// Latitude, west longitude and east longitude, in the order rgn takes them; an array so that
// boundary_holds can step one of them by index.
struct rgn_call {
  int32_t a[3];
};

// A call on a cell boundary gives the same record with the stepped argument one unit above and
// another one unit below.
bool boundary_holds(const rgn_call& c, uint32_t arg) {
  rgn_call up = c, down = c;
  ++up.a[arg];
  --down.a[arg];
  const awy_rgn at = rgn(c.a[0], c.a[1], c.a[2]);
  return same(at, rgn(up.a[0], up.a[1], up.a[2])) && !same(at, rgn(down.a[0], down.a[1], down.a[2]));
}

uint8_t t_awy_rgn(tst_adb_page_data*) {
  const struct {
    rgn_call c;
    uint32_t arg;
  } bounds[] = {
      {{{14570, 128216, -129673}}, 0}, {{{-7285, 123845, -123845}}, 0}, {{{-7285, -123845, -119474}}, 1},
      {{{-7285, 119474, 123845}}, 1},  {{{7285, 119474, 123845}}, 1},   {{{7285, -123845, -119474}}, 1},
      {{{7285, -123845, -119474}}, 2},
  };
  bool ok = true;
  // The call stands before "&& ok" so that each boundary is still queried after an earlier one has
  // failed; the same order is used below.
  for (const auto& b : bounds) ok = boundary_holds(b.c, b.arg) && ok;
  // Longitudes a whole circle apart name the same cells.
  const awy_rgn ref = rgn(-7285, 123845, -123845);
  // A whole circle is 262144 units: 123845 - 262144 = -138299 and 123845 + 262144 = 385989, so
  // both west limits must give the reference record.
  ok = same(rgn(-7285, -138299, -123845), ref) && same(rgn(-7285, 385989, -123845), ref) && ok;
  // The east limit is expected to match one circle up (-123845 + 262144 = 138299), while one
  // circle down, -385989, must give a different record.
  ok = same(rgn(-7285, 123845, 138299), ref) && !same(rgn(-7285, 123845, -385989), ref) && ok;
  const awy_rgn east = rgn(-7285, -123845, -116560);
  // These are -116560 shifted by -1, +1 and +2 circles, and here all three must match the
  // unshifted east limit.
  for (int32_t e : {-378704, 145584, 407728}) ok = same(rgn(-7285, -123845, e), east) && ok;
  // Areas expected to hold no airways: the count must be 0 and the first index ADB_AWY_NONE. The
  // span is not checked.
  for (const rgn_call& c : {rgn_call{{11656, 126759, -126759}}, rgn_call{{65565, 128216, -128216}}}) {
    const awy_rgn r = rgn(c.a[0], c.a[1], c.a[2]);
    ok = r.count == 0 && r.first == ADB_AWY_NONE && ok;
  }
  return result(ok);
}

// A test returns one of the RES_ codes and may append to the detail text; the name, at most 51
// characters, goes into the status line.
struct adb_test_row {
  char name[52];
  uint8_t (*fn)(tst_adb_page_data*);
};
// The position in the table is the number typed on the page, so inserting a row renumbers the ones
// after it. TEST_CNT has to follow the number of rows: with fewer rows than that, the tail would
// hold null functions that the range check lets through.
const adb_test_row TESTS[TEST_CNT] = {
    {"ADB_get_igrf_base_year", t_base_year},
    {"ADB_get_igrf_byte", t_byte},
    {"ADB_get_igrf_coef", t_coef},
    {"ADB_get_igrf_crc", t_crc},
    {"ADB_get_igrf_data_len", t_data_len},
    {"ADB_get_igrf_file_desc", t_file_desc},
    {"ADB_get_igrf_harmonic", t_harmonic},
    {"ADB_get_igrf_hdr", t_hdr},
    {"ADB_get_igrf_part_nmbr", t_part_nmbr},
    {"ADB_sbas_count", t_sbas_count},
    {"ADB_get_sbas", t_sbas},
    {"ADB_get_sbas_mask", t_sbas_mask},
    {"ADB_get_appr_srvc_lvl_str", t_srvc_lvl_str},
    {"ADB_get_appr_type_str", t_appr_type_str},
    {"ADB_apt_rnwy_elev", t_rnwy_elev},
    {"ADB_get_db_max_cnt", t_db_max_cnt},
    {"ADB_get_sua_alt_uname", t_sua_alt_uname},
    {"ADB_get_sua_group_name", t_sua_group_name},
    {"ADB_get_db_crc", t_db_crc},
    {"ADB_get_awy_idx", t_awy_idx},
    {"ADB_get_awy_count", t_awy_count},
    {"ADB_get_awy_wpt", t_awy_wpt},
    {"ADB_get_awy_rgn", t_awy_rgn},
};

// ---- the page ----

void draw(cdp_ctx* ctx, const tst_adb_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  const uint8_t* font = FNT_get_fnt_hdr(FONT_LINE);
  // Without the font the page stays a plain filled background, since no line of text can be drawn.
  if (!font) return;
  char num[12];
  snprintf(num, sizeof num, "%lu", static_cast<unsigned long>(d->num));
  // The array order is the row order on screen: title, status, detail and, last, the number being
  // entered.
  const char* lines[] = {d->title, d->status, d->detail, num};
  for (int32_t i = 0; i < 4; ++i) nav_test_text_line(c, font, lines[i], i);
}

void init(cdp_ctx*, void* vd, const void*) {
  auto* d = static_cast<tst_adb_page_data*>(vd);
  snprintf(d->status, sizeof d->status, "NO TEST IN PROGRESS");
  snprintf(d->title, sizeof d->title, "-- ADB TEST PAGE --");
}

void draw_page(cdp_ctx* ctx, void* d) { draw(ctx, static_cast<tst_adb_page_data*>(d)); }

void skey(cdp_ctx* ctx, void* vd, uint8_t cmd, const void*) {
  auto* d = static_cast<tst_adb_page_data*>(vd);
  uint32_t n = 0;
  // A test runs only on the key for which tst_num_step reports a number in n; other keys merely
  // change the entry state in d->num.
  if (tst_num_step(&d->num, cmd, &n)) cdp_pg_test_adb_run(d, n);
  // Sent after each key, not just after a test, so that a partly entered number shows as well.
  cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

void cdp_pg_test_adb_run(tst_adb_page_data* d, uint32_t n) {
  if (!d) return;
  // Cleared before each run because add_entry appends; otherwise the entries of the previous test
  // would stay in front. This also empties the detail text for a number out of range.
  memset(d->detail, 0, sizeof d->detail);
  // Numbers run from 0 to 22; 23 is the first one refused, before the table is indexed.
  if (n >= TEST_CNT) {
    snprintf(d->status, sizeof d->status, "%ld: INVALID TEST NUMBER", static_cast<long>(n));
    return;
  }
  const adb_test_row& t = TESTS[n];
  const uint8_t r = t.fn(d);
  if (r == RES_PASSED)
    snprintf(d->status, sizeof d->status, "%ld - %s: PASSED", static_cast<long>(n), t.name);
  else if (r == RES_VALUE)
    snprintf(d->status, sizeof d->status, "%ld - %s: %s", static_cast<long>(n), t.name, d->detail);
  else
    snprintf(d->status, sizeof d->status, "%ld - %s: FAILED", static_cast<long>(n), t.name);
}

tst_adb_page_data* cdp_pg_test_adb_data(void) { return g_page; }

// Page entry point: the shared number-page frame does the event handling and calls back into init,
// draw_page and skey. They are matched by position in DEF, so their order must follow the fields
// of tst_num_page_def.
void cdp_pg_test_adb_hndlr(cdp_ctx* ctx) {
  static const tst_num_page_def DEF = {sizeof(tst_adb_page_data), reinterpret_cast<void**>(&g_page), init, draw_page,
                                       skey, nullptr, nullptr};
  tst_num_page_frame(ctx, DEF);
}

}  // extern "C"
