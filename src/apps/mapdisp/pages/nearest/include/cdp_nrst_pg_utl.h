// What the nearest pages share besides their list read: field records and positions of their
// field lists, the list descriptor with its scroll bar at the panel's edge, the display-size
// build, field flags, the keys that go to the map window, and the hand-over of a frequency row
// to FREQUENCY INFORMATION with the list's step back onto it when the page returns.
#pragma once
#include <cstdint>

#include "cdp_fld_angle.h"
#include "cdp_fld_freq.h"
#include "cdp_fld_map.h"
#include "cdp_fld_num.h"
#include "cdp_fld_wpt.h"
#include "cdp_fld_struct.h"
#include "cdp_main.h"

namespace cdp_nrst {

constexpr uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

// The list option that gives an unneeded scroll bar's area the boxes' fill (palette 1).
constexpr uint16_t LIST_BOX_FILL = 1;

#pragma pack(push, 1)
// A field of a field list: its descriptor and its position.
template <class D>
struct rec {
  D d;
  uint32_t pos;
};
struct bare_desc {
  uint32_t type;
};
// A text field (84, 102): text attribute, box width and characters.
struct line_desc {
  uint32_t type;
  uint32_t style;
  int16_t box_w;
  int16_t max_len;
};
// A list's row: one group field.
struct item_desc {
  rec<cdp_fld_grp_desc> grp;
  uint32_t end;
};
// The columns of a row of the nearest airport and waypoint lists: marker, identifier, symbol,
// course and distance.
struct row_members {
  rec<bare_desc> mark;
  rec<cdp_fld_wpt_entry_desc> ident;
  rec<cdp_fld_wpt_smbl_desc> smbl;
  rec<cdp_fld_angle_desc> crs;
  rec<cdp_fld_num_desc> dst;
  uint32_t end;
};
#pragma pack(pop)

enum : uint8_t { FLAG_SEL = 3, FLAG_SHOWN = 2, FLAG_HIDDEN = 0 };

// The display-size build: 0 (the large panel), 1 or 2.
uint8_t dspl_size();
// Sets flag f of the page's field list when it has that field.
void set_flag(cdp_page_inst* p, uint8_t f, uint8_t v);
// The place of a list's scroll bar in the list panel, left of the boxes' right edge.
int16_t bar_x();
// A list (type 100) of rows filled by fill, its scroll bar at the panel's right edge.
cdp_fld_list_desc list_desc(const void* item, uint16_t item_size, cdp_fld_list_item_fn fill, uint16_t rows,
                            uint16_t row_h, uint16_t opts);
// The numbers at a row's right end (distances, frequencies) end at their place, the unit after
// them, so that they stay inside the list's box, left of its scroll bar: the place of such a
// column given for the large panel's rows, in the narrower builds no nearer to their bar than
// the large panel's last column (7 columns before it); and the text style aligned to end there.
int16_t col_end_x(int16_t x);
uint32_t end_aligned(uint32_t style);
// Fits a row's columns, placed as given for the large panel, to the identifiers the row shows
// (max_len characters): the symbol and then the course move right only as far as they must to
// stand clear of the widest identifier in the row's size, but no nearer to the distance than two
// fields stand apart (left of their places where the row is too narrow for them); the
// identifier's box then ends before the symbol.
void fit_row(cdp_ctx* ctx, row_members* m);
// The identifiers of a list show in one size: the row's own (row_style) where its box holds every
// identifier of the list (the n ids and the extra row's, CDP_WPT_NONE none), else the largest
// smaller size of the field fonts that holds them all. True when the size changed, so that the
// list is drawn anew from the background.
bool fit_idents(row_members* m, uint32_t row_style, const uint32_t* ids, uint32_t n, uint32_t extra);
// A line of a detail box (text of style in a box box_w columns wide) shows inside its box: in its
// own size where the box holds it, else in the largest smaller field font that does; where none
// does, in the smallest, cut after the last whole character that fits. The style to draw it in.
uint32_t fit_line(uint32_t style, int16_t box_w, char* text);
// The format of a frequency row's frequency: a COM frequency, read-only, its box as wide as its
// text (the point counted as narrow as it is), so that the flag character before it shows whole.
constexpr uint16_t ROW_FREQ_FMT = CDP_FLD_FREQ_COM | CDP_FLD_FREQ_POINT_W | CDP_FLD_FREQ_READ_ONLY;
// A frequency row's flag character (one narrow glyph, 169 or 170, in a text box of the
// frequency's style) stands just before the box of the frequency field freq that ends at
// freq_end: the place of its box.
int16_t flag_x(const cdp_fld_freq_desc& freq, int16_t freq_end);
// DRCT TO, the joystick keys and the joystick turn (and ENT when with_ent) go to the map window.
bool map_key(uint16_t code, bool with_ent);
// Whether row r of an airport's frequency list (comm_cnt communication frequencies, then its
// landing aids, total rows) has detail items, so that ENT opens FREQUENCY INFORMATION on it.
bool freq_detail_row(int16_t r, uint32_t apt, uint8_t comm_cnt, int32_t total);
// Queues the frequency information request of row r of apt at the front of the page's queue and
// pushes FREQUENCY INFORMATION.
void freq_info(cdp_ctx* ctx, int16_t r, uint32_t apt);
// Steps the frequency list (desc, state) by one with the inner knob, as on the page's return from
// FREQUENCY INFORMATION.
void freq_step(cdp_ctx* ctx, const void* desc, cdp_fld_list_state* st);
// After the page's background has been drawn again, which clears its map window: the map view
// shows in the window again only with the map task's next picture, which nothing else asks for
// when a small popup over the page has closed, so the view is asked to draw anew. *drawn is 0 until
// the page's first background (at open the view draws its first picture anyway).
void map_wnd_cleared(cdp_ctx* ctx, cdp_fld_map_state* map, uint8_t* drawn);

}  // namespace cdp_nrst
