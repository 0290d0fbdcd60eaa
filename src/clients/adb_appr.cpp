// Arrivals, departures and SBAS final approach segment records of an airport: counts, names with
// their segments by kind, transitions by kind and index, the searches by name, the FAS records
// with the test of their SBAS provider, and the texts of a route's departure and arrival.
#include <cstring>

#include "adb_appr.h"
#include "adb_leg.h"
#include "adb_proc_list.h"
#include "adb_txt.h"
#include "adb_wpt.h"
#include "rte_intf.h"
#include "rte_leg.h"
#include "wpt_ident.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

// Answers queries about an airport's arrivals, departures and FAS records by reading the database
// region, and builds the route texts from the answers. The arrival and departure calls hand a list
// bit to shared helpers, and the bit also selects the entry layout for the common walk over
// segments and legs. A search by name yields a procedure index and a transition index, 255 meaning
// not found, and the calls by index take these same numbers. The route texts chain the two: names
// to indexes, indexes to legs, and a leg to its fix.
const char SRC[] = "adb_appr";

enum : uint32_t {
  LINE_PROC_IDX = 2525,        // an arrival or departure index beyond the list
  WALK_MAX = 255,
  PROC_NAME_LEN = 6,
  TRANS_NAME_LEN = 5,
  FAS_MORE_BIT = 0x02,
};

// Every bit other than the arrivals' counts as departures, so this must not be asked about the
// approach or FAS lists.
proc_list list_of(uint32_t bit) { return bit == ADB_LIST_ARVL ? PROC_ARVL : PROC_DPRT; }

// Entry j of the arrivals (bit 7) or departures (bit 8); 0xFFFFFF, reported when the list is
// too short, when there is none.
uint32_t proc_ent(uint32_t apt, uint32_t bit, uint32_t j) {
  bool short_list = false;
  uint32_t ofst = adb_proc_list_ent(adb_proc_list_start(apt, bit), j, list_of(bit), &short_list);
  if (short_list) UTL_rpt_err(SRC, LINE_PROC_IDX, 0, "procedure index beyond the list");
  return ofst;
}

// out needs seven bytes, because the trim writes a terminator at index 6.
void proc_name_of(uint32_t entry, char* out) {
  uint8_t h[5];
  adb_proc_read(entry, sizeof h, h);
  adb_txt_unpack_id6(h + 4, PROC_NAME_LEN, out);
  adb_proc_trim(out, PROC_NAME_LEN);
}

// The walk calls this for each leg, so a segment is counted at its leg 0 only. ctx is an array of
// counters indexed by the two-bit segment kind.
bool count_kinds(const proc_leg* l, void* ctx) {
  if (l->leg == 0) ++static_cast<uint8_t*>(ctx)[l->seg_kind];
  return true;
}

// The name is preset to underscores, so a failed lookup still leaves a printable placeholder. The
// walk's result is not checked: if it breaks off, the counts cover the segments reached and the
// call still returns true.
bool get_name(uint32_t apt, uint32_t bit, uint32_t j, adb_proc_name* out) {
  if (!out) return false;
  memset(out, 0, sizeof *out);
  memcpy(out->name, "______", PROC_NAME_LEN + 1);
  uint32_t entry = proc_ent(apt, bit, j);
  if (entry == ADB_APPR_NONE) return false;
  proc_name_of(entry, out->name);
  uint32_t end = 0, nseg = 0;
  adb_proc_walk(adb_proc_first_seg(entry, list_of(bit)), list_of(bit), count_kinds, out->seg_cnt, &end, &nseg);
  return true;
}

// The header of segment k of kind t of the entry; 0xFFFFFF when there is none.
struct seg_find {
  // seen counts the segments of the wanted kind passed before the hit, so after a search by name
  // it is the index of the segment within its kind.
  uint32_t kind, k, seen, seg_ofst;
  const char* name;            // by name instead of by index when given
  uint32_t seg_size;
};

// Returning false ends the walk, which is how a hit stops it. With segments of kinds 0, 2, 2 and a
// wanted kind 2, the second one of that kind is met with seen at 1.
bool find_seg(const proc_leg* l, void* ctx) {
  seg_find* f = static_cast<seg_find*>(ctx);
  if (l->leg != 0 || l->seg_kind != f->kind) return true;
  bool hit;
  if (f->name) {
    char txt[8];
    adb_proc_name_txt(l->seg_name, txt);
    hit = strcmp(txt, f->name) == 0;
  } else {
    hit = f->seen == f->k;
  }
  if (hit) {
    // The offset passed in is that of leg 0, directly behind the segment header. With a header of
    // 4 bytes and leg 0 at 1004, the segment starts at 1000.
    f->seg_ofst = l->ofst - f->seg_size;
    return false;
  }
  ++f->seen;
  return true;
}

// Sets seen, seg_ofst and seg_size itself, so callers need to fill in only kind, k and name. The
// walk returns false both for a hit and for bad data, so seg_ofst is what tells them apart.
uint32_t find_kind_seg(uint32_t entry, proc_list list, seg_find* f) {
  f->seen = 0;
  f->seg_ofst = ADB_APPR_NONE;
  f->seg_size = adb_proc_seg_size(list);
  uint32_t end = 0, nseg = 0;
  adb_proc_walk(adb_proc_first_seg(entry, list), list, find_seg, f, &end, &nseg);
  return f->seg_ofst;
}

// k counts only the segments of the given kind, not all segments of the procedure. When no segment
// fits, adb_proc_trans_rec refuses the offset and out keeps the defaults set here.
bool get_trans(uint32_t apt, uint32_t bit, uint32_t j, uint32_t kind, uint32_t k, adb_trans_rec* out) {
  if (!out) return false;
  memset(out, 0, sizeof *out);
  memcpy(out->name, "_____", TRANS_NAME_LEN + 1);
  out->leg_ofst = ADB_APPR_NONE;
  uint32_t entry = proc_ent(apt, bit, j);
  if (entry == ADB_APPR_NONE) return false;
  seg_find f = {kind, k, 0, ADB_APPR_NONE, nullptr, 0};
  return adb_proc_trans_rec(find_kind_seg(entry, list_of(bit), &f), list_of(bit), out);
}

// Both results are set together or both stay 255: a procedure whose name fits but which lacks the
// transition counts as not found. The first entry with the name decides, and later entries of the
// same name are not looked at.
void find_proc(uint32_t apt, uint32_t bit, const char* name, uint32_t kind, const char* trans, uint8_t* proc,
               uint8_t* tr) {
  uint8_t p = 255, t = 255;
  if (kind <= ADB_SEG_RNWY_TRANS && name && trans) {
    // strncpy leaves a name of full length without a terminator; the trim adds it and cuts
    // trailing blanks and underscores, as is done to the database names, so "ABC___" and "ABC"
    // compare equal.
    char want[8] = {}, want_trans[8] = {};
    strncpy(want, name, PROC_NAME_LEN);
    adb_proc_trim(want, PROC_NAME_LEN);
    strncpy(want_trans, trans, TRANS_NAME_LEN);
    adb_proc_trim(want_trans, TRANS_NAME_LEN);
    const uint32_t start = adb_proc_list_start(apt, bit);
    const uint32_t cnt = adb_proc_list_cnt(start, list_of(bit));
    // Rising indexes let adb_proc_list_ent go on from the entry it found last instead of walking
    // from the list's start each time.
    for (uint32_t j = 0; j < cnt; ++j) {
      bool short_list = false;
      uint32_t entry = adb_proc_list_ent(start, j, list_of(bit), &short_list);
      if (entry == ADB_APPR_NONE) break;
      char txt[8];
      proc_name_of(entry, txt);
      if (strcmp(txt, want) != 0) continue;
      seg_find f = {kind, 0, 0, ADB_APPR_NONE, want_trans, 0};
      if (find_kind_seg(entry, list_of(bit), &f) != ADB_APPR_NONE) {
        p = static_cast<uint8_t>(j);
        t = static_cast<uint8_t>(f.seen);
      }
      break;
    }
  }
  if (proc) *proc = p;
  if (tr) *tr = t;
}

// Offset of FAS record k of an airport; 0xFFFFFF when there is none. *walked gets the records
// reached.
uint32_t fas_rec(uint32_t apt, uint32_t k, uint8_t* buf, uint32_t* walked = nullptr) {
  if (walked) *walked = 0;
  uint32_t ofst = adb_proc_list_start(apt, ADB_LIST_FAS);
  const uint32_t size = adb_hdr_get_size(ADB_S_FAS_REC);
  memset(buf, 0, ADB_FAS_REC_READ);
  // A record size below the bytes read would mix in data from behind the record, so such a
  // database counts as having no FAS records.
  if (ofst == ADB_APPR_NONE || size < ADB_FAS_REC_READ) return ADB_APPR_NONE;
  for (uint32_t n = 0;; ++n) {
    if (!adb_proc_read(ofst, ADB_FAS_REC_READ, buf)) return ADB_APPR_NONE;
    if (walked) *walked = n + 1;
    if (n == k) return ofst;
    // The flag in the record just read tells whether another follows. The limit ends the walk at n
    // = 255, after 256 records at most.
    if (!(buf[ADB_FAS_MORE_BYTE] & FAS_MORE_BIT) || n >= WALK_MAX) return ADB_APPR_NONE;
    ofst += size;
  }
}

// A text of at most 24 characters being put together.
struct rte_txt {
  char t[ADB_RTE_TXT_LEN + 1];
  uint32_t n;
  void add(const char* s) {
    // Text beyond the limit is dropped without notice, and n stays on the terminator, so further
    // calls remain harmless.
    for (; *s && n < ADB_RTE_TXT_LEN; ++s) t[n++] = *s;
    t[n] = 0;
  }
};

// The airport's identifier and a dash, nothing when the identifier begins with '_'.
void add_apt(rte_txt& out, uint32_t apt) {
  char id[WPT_IDENT_SIZE];
  adb_wpt_get_ident(apt, id);
  if (id[0] == '_') return;
  out.add(id);
  out.add("-");
}

// Legs without a fix of their own.
bool leg_has_no_fix(uint8_t type) {
  // The V types are tested as a range, which relies on RTE_LEG_VA to RTE_LEG_VR being numbered
  // without other types between them.
  return type == RTE_LEG_CA || type == RTE_LEG_CD || type == RTE_LEG_CI || type == RTE_LEG_CR ||
         (type >= RTE_LEG_VA && type <= RTE_LEG_VR);
}

// The first or last leg of the transition of kind and name of the procedure; false when it has
// no legs or cannot be found.
bool trans_leg(uint32_t apt, uint32_t bit, const char* proc, uint8_t kind, const char* trans, bool last,
               uint8_t* leg) {
  uint8_t p = 255, t = 255;
  find_proc(apt, bit, proc, kind, trans, &p, &t);
  adb_trans_rec r;
  // Checking p is enough, since find_proc sets t whenever it sets p.
  if (p == 255 || !get_trans(apt, bit, p, kind, t, &r) || r.leg_cnt == 0) return false;
  uint32_t at = r.leg_ofst;
  // Legs can only be reached in order, each call moving the offset on. For the last of four legs
  // all four are read into the same buffer, and the fourth remains.
  for (uint32_t i = 0; i < (last ? r.leg_cnt : 1u); ++i) adb_appr_get_leg(apt, &at, leg);
  return leg[RTE_LEG_OFS_TYPE] != RTE_LEG_EMPTY;
}

void add_fix(rte_txt& out, const uint8_t* leg) {
  char id[WPT_IDENT_SIZE];
  adb_wpt_get_ident(adb_rec_get_wpt_id(leg), id);
  out.add(id);
}

}  // namespace

// ---- arrivals and departures ----

extern "C" uint32_t adb_apt_get_arvl_cnt(uint32_t apt) {
  return adb_proc_list_cnt(adb_proc_list_start(apt, ADB_LIST_ARVL), PROC_ARVL);
}

// This counts departures, whereas adb_apt_get_proc_name and adb_apt_get_proc_trans_name take
// arrival indexes, whose range comes from adb_apt_get_arvl_cnt.
extern "C" uint32_t adb_apt_get_proc_cnt(uint32_t apt) {
  return adb_proc_list_cnt(adb_proc_list_start(apt, ADB_LIST_DPRT), PROC_DPRT);
}

extern "C" uint32_t adb_apt_get_proc_cnt_1st(uint32_t apt) { return adb_apt_get_arvl_cnt(apt); }

extern "C" bool adb_apt_get_proc_name(uint32_t apt, uint32_t j, adb_proc_name* out) {
  return get_name(apt, ADB_LIST_ARVL, j, out);
}

extern "C" bool adb_apt_get_dprt_name(uint32_t apt, uint32_t j, adb_proc_name* out) {
  return get_name(apt, ADB_LIST_DPRT, j, out);
}

extern "C" bool adb_apt_get_proc_trans_name(uint32_t apt, uint32_t j, uint32_t kind, uint32_t k, adb_trans_rec* out) {
  return get_trans(apt, ADB_LIST_ARVL, j, kind, k, out);
}

extern "C" bool adb_apt_get_dprt_trans_name(uint32_t apt, uint32_t j, uint32_t kind, uint32_t k, adb_trans_rec* out) {
  return get_trans(apt, ADB_LIST_DPRT, j, kind, k, out);
}

extern "C" void adb_proc_find_arvl(uint32_t apt, const char* name, uint32_t kind, const char* trans, uint8_t* proc,
                                   uint8_t* tr) {
  find_proc(apt, ADB_LIST_ARVL, name, kind, trans, proc, tr);
}

extern "C" void adb_proc_find_dprt(uint32_t apt, const char* name, uint32_t kind, const char* trans, uint8_t* proc,
                                   uint8_t* tr) {
  find_proc(apt, ADB_LIST_DPRT, name, kind, trans, proc, tr);
}

// ---- FAS records ----

extern "C" uint32_t adb_apt_get_fas_cnt(uint32_t apt) {
  uint8_t buf[ADB_FAS_REC_READ];
  uint32_t n = 0;
  // Index 256 is never reached, as the walk gives up at 255, so the call runs to the end of the
  // list and n receives the number of records.
  fas_rec(apt, WALK_MAX + 1, buf, &n);
  return n;
}

extern "C" uint8_t adb_apt_has_sbas(uint32_t apt) { return adb_apt_get_fas_cnt(apt) > 0 ? 1 : 0; }

// out43 may be null to ask only whether the record exists; otherwise it must hold ADB_FAS_REC_READ
// bytes.
extern "C" bool adb_appr_get_sbas_rec(uint32_t apt, uint32_t k, uint8_t* out43) {
  uint8_t buf[ADB_FAS_REC_READ];
  if (fas_rec(apt, k, buf) == ADB_APPR_NONE) return false;
  if (out43) memcpy(out43, buf, sizeof buf);
  return true;
}

// True means that the record was read; the result of decoding it is not passed on.
extern "C" bool adb_apt_get_fas_data(uint32_t apt, uint32_t k, adb_fas_blk* out) {
  uint8_t buf[ADB_FAS_REC_READ];
  if (fas_rec(apt, k, buf) == ADB_APPR_NONE) return false;
  if (out) adb_appr_decode_fas_blk(buf, out);
  return true;
}

extern "C" bool adb_appr_sbas_on(uint32_t prvdr) { return adb_sbas_prvdr_is_on(prvdr); }

// ---- route texts ----

extern "C" void udb_rte_dprt_txt(uint8_t n, char* out) {
  // out needs ADB_RTE_TXT_LEN + 1 bytes. It is emptied first, so each early return leaves an empty
  // text.
  if (!out) return;
  out[0] = 0;
  char name[8] = {}, t1[8] = {}, t2[8] = {};
  uint8_t k1 = RTE_KIND_NONE, k2 = RTE_KIND_NONE;
  uint32_t word = ADB_WPT_NO_ID;
  udb_intf_get_rte_dprt_info(n, name, &k1, t1, &word, &k2, t2);
  const uint32_t apt = udb_intf_get_rte_dprt_apt(n);
  if (k1 == RTE_KIND_NONE || k2 == RTE_KIND_NONE || apt == ADB_WPT_LOCKED) return;
  rte_txt t = {{0}, 0};
  add_apt(t, apt);
  // A waypoint identifier, when given, takes the place of the first transition's name.
  if (word != ADB_WPT_NO_ID) {
    char id[WPT_IDENT_SIZE];
    adb_wpt_get_ident(word, id);
    t.add(id);
  } else {
    t.add(t1);
  }
  t.add(".");
  t.add(name);
  uint8_t leg[RTE_LEG_SIZE];
  // A runway transition is shown by name, any other by the fix of its last leg, as in
  // "KABC-RW09.ABCDE1.FIXAA". When that leg has no fix, the dot is left out as well.
  if (k2 == ADB_SEG_RNWY_TRANS) {
    t.add(".");
    t.add(t2);
  } else if (trans_leg(apt, ADB_LIST_DPRT, name, k2, t2, true, leg) && !leg_has_no_fix(leg[RTE_LEG_OFS_TYPE])) {
    t.add(".");
    add_fix(t, leg);
  }
  memcpy(out, t.t, t.n + 1);
}

extern "C" void udb_rte_arvl_txt(uint8_t n, char* out) {
  if (!out) return;
  out[0] = 0;
  char name[8] = {}, t1[8] = {}, t2[8] = {};
  uint8_t k1 = RTE_KIND_NONE, k2 = RTE_KIND_NONE;
  udb_intf_get_rte_arvl_info(n, name, &k1, t1, &k2, t2);
  const uint32_t apt = udb_intf_get_rte_arvl_apt(n);
  if (k1 == RTE_KIND_NONE || k2 == RTE_KIND_NONE || apt == ADB_WPT_LOCKED) return;
  rte_txt t = {{0}, 0};
  add_apt(t, apt);
  uint8_t leg[RTE_LEG_SIZE];
  // An arrival reads from its entry to its end, so the first part is the fix of the transition's
  // first leg, unless the first kind is a runway transition, which is shown by name.
  if (k1 == ADB_SEG_RNWY_TRANS)
    t.add(t1);
  else if (trans_leg(apt, ADB_LIST_ARVL, name, k2, t2, false, leg))
    add_fix(t, leg);
  t.add(".");
  t.add(name);
  t.add(".");
  t.add(t2);
  memcpy(out, t.t, t.n + 1);
}
