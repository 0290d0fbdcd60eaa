// The configuration-style test page: its field list, the list's item callback and the states.
#include "cdp_cfg_page.h"

#include <cmath>
#include <cstring>

#include "cdp_fld_angle.h"
#include "cdp_fld_date.h"
#include "cdp_fld_freq.h"
#include "cdp_fld_int.h"
#include "cdp_fld_posn.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_time.h"

namespace cfg_page {

// Builds a page of entry fields as packed byte streams, each descriptor followed by its x and y.
// The constructor fills the group's members first, then the list item that points to them, then
// the page list that points to the item, so each stream has to be complete before its address is
// used. When a row is filled, the list's callback finds the page through g_page and points the row
// at the values in units. leaves() repeats the same geometry, so tests can reach each value field
// directly.
const char* const CHOICES[3] = {"OFF", "ON", "AUTO"};

namespace {

constexpr int MEMBERS = 4;
// These arrays are static because the row groups keep pointers to them.
const int8_t POS[MEMBERS] = {0, 1, 2, 3};
const uint8_t MEMBER[MEMBERS] = {0, 1, 2, 3};
constexpr int16_t MEMBER_X[MEMBERS] = {0, 76, 144, 230};
constexpr int16_t EXTRA_X[5] = {0, 150, 282, 372, 460};

// The callback gets no page argument, so the page constructed last is the one that serves it.
page* g_page = nullptr;  // the page whose items the list's callback fills

// A list row: its group over the item's values; the row's selection stays in the row buffer.
uint8_t fill_row(cdp_ctx*, void* buf, int32_t index) {
  // Returns 0 without touching the buffer when no page exists or the index is outside units.
  if (!g_page || index < 0 || size_t(index) >= g_page->units.size()) return 0;
  auto* it = static_cast<row_item*>(buf);
  unit_vals& u = g_page->units[size_t(index)];
  it->grp.pos = POS;
  it->grp.member = MEMBER;
  it->grp.states = it->states;
  // The order must match the order in which the constructor adds the members, and the one in
  // leaves().
  it->states[0] = &u.ident;
  it->states[1] = &u.heading;
  it->states[2] = &u.height;
  it->states[3] = &u.timer;
  return 1;
}

// Scales degrees so that 180 would be 2^31: 90 gives 1073741824. The input must stay below 180,
// which no longer fits the signed result.
int32_t scir(double deg) { return static_cast<int32_t>(deg / 180.0 * 2147483648.0); }

cdp_fld_int_desc int_desc(uint8_t type, uint16_t fmt, uint8_t width, int8_t decimals, int16_t box_w) {
  cdp_fld_int_desc d{};
  d.type = type;
  d.style = STYLE;
  d.fmt = fmt;
  d.width = width;
  d.decimals = decimals;
  d.box_w = box_w;
  return d;
}

}  // namespace

// Appends n bytes of the descriptor and four bytes of position, with no padding. Growth can move
// the buffer, so earlier pointers into it do not survive a call.
template <class D>
void page::add(std::vector<uint8_t>& to, const D& d, size_t n, int16_t x, int16_t y) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&d);
  to.insert(to.end(), p, p + n);
  const int16_t xy[2] = {x, y};
  const uint8_t* q = reinterpret_cast<const uint8_t*>(xy);
  to.insert(to.end(), q, q + 4);
}

page::page(const layout& l) : l_(l) {
  g_page = this;
  const uint32_t end = 113;
  const bool g = l.unit_glyphs;
  // The group's members, relative to the group.
  add(members_, int_desc(71, 16 | CDP_INT_ZERO_PAD | CDP_INT_NO_UNIT, 4, 0, 66), sizeof(cdp_fld_int_desc), MEMBER_X[0], 0);
  const cdp_fld_int_rng_desc hdg{int_desc(82, uint16_t(32 | CDP_INT_ZERO_PAD | (g ? 0 : CDP_INT_NO_UNIT)), 3, 0, 58),
                                 1, 360, 1, 1, {}};
  add(members_, hdg, sizeof hdg, MEMBER_X[1], 0);
  // Both forms use type 81 and a box 76 wide, so the timer's place does not depend on the glyph
  // setting.
  const cdp_fld_flt_rng_desc hgt = g ? cdp_fld_flt_rng_desc{int_desc(81, 0, 5, 0, 76), 61.0f, 457.2f, 100, 0, {}}
                                     : cdp_fld_flt_rng_desc{int_desc(81, 16 | CDP_INT_NO_UNIT, 6, 1, 76), 0, 999, 0.5f, 0, {}};
  add(members_, hgt, sizeof hgt, MEMBER_X[2], 0);
  add(members_, cdp_fld_time_desc{85, STYLE, uint16_t(38 | CDP_TIME_SIGNED | (g ? 0 : CDP_TIME_NO_LBL)), 80},
      sizeof(cdp_fld_time_desc), MEMBER_X[3], 0);
  // The end mark is four bytes with no position after it. From here members_ must not grow,
  // because the item stores its address.
  members_.insert(members_.end(), reinterpret_cast<const uint8_t*>(&end), reinterpret_cast<const uint8_t*>(&end) + 4);
  // The list's item: the group at the list's place.
  add(item_, cdp_fld_grp_desc{87, members_.data()}, sizeof(cdp_fld_grp_desc), 0, 0);
  cdp_fld_list_desc ld{};
  ld.type = 100;
  ld.opts = CDP_LIST_BAR_NEEDED | 2;
  ld.item_size = sizeof(row_item);
  ld.item = item_.data();
  ld.fill = fill_row;
  ld.rows = l.rows;
  ld.row_h = ROW_H;
  // The page: the list, then the other fields row by row.
  units.resize(l.units);
  // Keeps at least one item so that &items_[0] below is valid for a page with no units.
  items_.resize(l.units ? l.units : 1);
  // The heading wraps inside 1 to 360: unit 0 gets 91, unit 8 gets 331 and unit 9 gets 1. Timers
  // start at -1800 and turn positive at unit 3, with 180.
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = {int32_t(1000 + 111 * i), int32_t(1 + (90 + 30 * i) % 360), float((200 + 100 * (i % 3)) * 0.3048037),
                int32_t(-1800 + 660 * int32_t(i))};
  list_state = {nullptr, l.units, &items_[0], 0, 0};
  // Records an offset, not a pointer, since list_ still grows. at_ and states_ are filled in
  // pairs, so one index serves both.
  at_.push_back(list_.size());
  add(list_, ld, sizeof ld, LIST_X, LIST_Y);
  states_.push_back(&list_state);
  extras.resize(l.extra_rows);
  // Starts the other fields 8 below the list: with 5 rows, 20 + 5 * 26 + 8 = 158.
  const int16_t y0 = int16_t(LIST_Y + l.rows * ROW_H + 8);
  for (size_t r = 0; r < extras.size(); ++r) {
    // The date is a day number times 86400 seconds, and the variation is in radians: -10 degrees
    // in row 0, -3 in row 1.
    extras[r] = {{scir(39.5 - r), scir(-95.25 + 2 * r)}, uint32_t((6633 + 41 * r) * 86400), float((-10.0 + 7 * r) * M_PI / 180),
                 uint16_t(r % 3), uint32_t(121500 + 25 * r)};
    // states_ keeps pointers into this element, so extras must not be resized once the page is
    // built.
    extra_vals& e = extras[r];
    const int16_t y = int16_t(y0 + r * EXTRA_H);
    at_.push_back(list_.size());
    add(list_, cdp_fld_posn_desc{73, STYLE, 136, 0}, sizeof(cdp_fld_posn_desc), int16_t(LIST_X + EXTRA_X[0]), y);
    states_.push_back(e.posn);
    at_.push_back(list_.size());
    add(list_, cdp_fld_date_desc{55, STYLE, 1, 0, 108}, sizeof(cdp_fld_date_desc), int16_t(LIST_X + EXTRA_X[1]), y);
    states_.push_back(&e.date);
    at_.push_back(list_.size());
    add(list_, cdp_fld_angle_desc{40, STYLE, uint16_t(g ? 34 | CDP_ANG_ZERO_PAD : 30 | CDP_ANG_ZERO_PAD | CDP_ANG_NO_UNIT), 64},
        sizeof(cdp_fld_angle_desc), int16_t(LIST_X + EXTRA_X[2]), y);
    states_.push_back(&e.var);
    at_.push_back(list_.size());
    add(list_, cdp_fld_pick_list_desc{66, STYLE, 0, 0, 72, 3, 0, CHOICES, 0}, sizeof(cdp_fld_pick_list_desc),
        int16_t(LIST_X + EXTRA_X[3]), y);
    states_.push_back(&e.choice);
    at_.push_back(list_.size());
    add(list_, cdp_fld_freq_desc{61, STYLE, CDP_FLD_FREQ_COM, 7, 3, 96, 56}, sizeof(cdp_fld_freq_desc),
        int16_t(LIST_X + EXTRA_X[4]), y);
    states_.push_back(&e.khz);
  }
  list_.insert(list_.end(), reinterpret_cast<const uint8_t*>(&end), reinterpret_cast<const uint8_t*>(&end) + 4);
}

page::~page() {
  // A page built later may have taken over the callback; destroying this one must not detach it.
  if (g_page == this) g_page = nullptr;
}

// Pointers are worked out from the offsets now that list_ is final; the extra last entry is the
// end mark in its last four bytes.
std::vector<void*> page::descs() const {
  std::vector<void*> d;
  for (size_t a : at_) d.push_back(const_cast<uint8_t*>(list_.data() + a));
  d.push_back(const_cast<uint8_t*>(list_.data() + list_.size() - 4));
  return d;
}

std::vector<leaf> page::leaves() {
  std::vector<leaf> out;
  std::vector<const void*> member_descs;
  const void* e = members_.data();
  const void* next = nullptr;
  // Walks the packed members until the end mark, collecting one descriptor per member.
  while (cdp_fld_utl_next_desc(e, nullptr, &next)) {
    member_descs.push_back(e);
    e = next;
  }
  // Stops at the shorter of visible rows and units: 5 rows with 3 units give 3 * 4 = 12 leaves.
  // Row 2's heading lies at x 16 + 76 = 92, y 20 + 52 = 72.
  for (size_t r = 0; r < l_.rows && r < units.size(); ++r) {
    unit_vals& u = units[r];
    void* st[MEMBERS] = {&u.ident, &u.heading, &u.height, &u.timer};
    for (int m = 0; m < MEMBERS && size_t(m) < member_descs.size(); ++m)
      out.push_back({member_descs[size_t(m)], int16_t(LIST_X + MEMBER_X[m]), int16_t(LIST_Y + r * ROW_H), st[m]});
  }
  const std::vector<void*> d = descs();
  // Entry 0 is the list itself, whose values were added above member by member.
  for (size_t i = 1; i < at_.size(); ++i) {
    const uint32_t* pos = nullptr;
    cdp_fld_utl_next_desc(d[i], &pos, nullptr);
    out.push_back({d[i], cdp_fld_pos_x(pos), cdp_fld_pos_y(pos), states_[i]});
  }
  return out;
}

}  // namespace cfg_page
