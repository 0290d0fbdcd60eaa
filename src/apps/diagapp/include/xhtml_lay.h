// The diagnostics page's layout: the loaded page tree turned into two lists of display items
// (the static fills, texts, labels, rules and cells, and the interactive select lists), placed
// in up to four frame rectangles of the view, and the page's 20 key slots over the select lists.
#pragma once
#include <cstdint>

#include "dom_xml.h"

enum : uint32_t {
  XHTML_SLOTS = 20,           // field slots of the page: the reachable select lists
  XHTML_ROWS = 40,            // table rows and columns that are laid out
  XHTML_COLS = 30,
  XHTML_TEXT_MAX = 4096,      // characters of an option or cell text
  XHTML_ITEM_POOL = 1u << 21, // bytes of the item pool, freed together on each layout
  XHTML_LINE_STEP = 20,
  XHTML_LABEL_H = 30,
  XHTML_LABEL_PAD = 12,
  XHTML_CELL_SPACING = 2,
};

// Bit 1 of a document's flags: its tree changed since the last layout (set as it is made).
enum : uint32_t { XHTML_DOC_CHANGED = DOM_F_PATH };

// Field types of the items.
enum : uint32_t {
  XHTML_FLD_FILL = 50,
  XHTML_FLD_LIST = 60,
  XHTML_FLD_LINE = 65,
  XHTML_FLD_TEXT = 84,
  XHTML_FLD_LABEL = 89,
  XHTML_FLD_PAGE = 99,
  XHTML_FLD_CELL = 102,
};

enum : uint16_t {
  XHTML_ATTR_TEXT = 4134,   // foreground 6, background 1, size code 4, left
  XHTML_ATTR_LABEL = 2095,  // foreground 15, background 1, size code 2, left
  XHTML_CLR_BLACK = 1,
  XHTML_CLR_LINE = 32,
  XHTML_SEL_NONE = 255,
};

// One entry of a select list.
struct xhtml_entry {
  uint32_t type;   // 84
  uint32_t attr;
  int16_t width;   // 0 unless a width style sets it
  int16_t len;     // characters of the longest entry text
  const char* text;
};

// A display item: the header, the data of its field type, and a copy of its text.
struct xhtml_item {
  uint8_t frame;
  dom_node* node;
  uint8_t state;     // 2 when made
  int16_t x, y;
  uint32_t type;
  uint32_t attr;       // text attribute of texts, cells and labels
  uint32_t box_attr;   // boxed label
  uint8_t color;       // fill and line colour index
  uint8_t style;       // boxed label: 3
  int16_t width, height, len, spacing;
  int16_t end_x, end_y;  // line
  uint16_t entry_cnt, sel;  // list
  xhtml_entry* entries;
  xhtml_item* prev;
  xhtml_item* next;
  char text[1];
};

struct xhtml_rect {
  int16_t x, y, w, h;
};

// The page as laid out in the view (origin x, y and size w, h of the frame window).
struct xhtml_page {
  int16_t x, y, w, h;
  xhtml_rect frames[4];
  uint8_t frame_cnt;
  uint8_t fld_cnt;   // items of the interactive list
  uint8_t sel;       // selected interactive item, 255: none
  uint8_t redraw;    // a full redraw is due
  xhtml_item* stat;
  xhtml_item* actv;
};

// How texts measure: the pixel width of a text in a text attribute, and the font's line height.
struct xhtml_metrics {
  int32_t (*text_w)(uint32_t attr, const char* text);
  int32_t (*line_h)(uint32_t attr);
};

extern "C" {
// The measurement every layout uses (the display's fonts in the task; null: every text 0 wide).
void xhtml_set_metrics(const xhtml_metrics* m);
// Both lists built from the tree (the top document and its frames, at most 4); DOM_OK, or
// DOM_ENOMEM when the pool ran out (the items made so far stay).
int32_t xhtml_layout(xhtml_page* pg, dom_doc* top);
// Every item released, the field count and the selection cleared.
void xhtml_release(xhtml_page* pg);
// The interactive item key slot j stands for; null for a slot beyond the page's fields.
xhtml_item* xhtml_slot_item(const xhtml_page* pg, uint32_t slot);
// The n-th item of a list, or null.
xhtml_item* xhtml_item_at(xhtml_item* head, uint32_t n);
}
