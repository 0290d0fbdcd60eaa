// The diagnostics page's layout: the page tree walked document by document (a document is one
// frame of the page) into display items made from one pool and freed together. A body gives the
// frame's fill; forms give boxed labels with select lists below them; rules give lines; tables
// give cells placed on their columns and rows. A document with neither body nor frameset shows
// "Error with file", and every message of a document shows as a line.
#include <cstring>

#include "dom_css.h"
#include "xhtml_lay.h"

namespace {

// COLSPAN, SELECTED_INDEX, TITLE and CLASS are attribute ids handed to attr_text; the others are
// element ids, compared with a node's id.
enum : uint8_t {
  ID_COLSPAN = 9,
  ID_FORM = 18,
  ID_OPTION = 37,
  ID_SELECT = 45,
  ID_SELECTED_INDEX = 47,
  ID_TABLE = 52,
  ID_TD = 53,
  ID_TITLE = 57,
  ID_TR = 58,
  ID_BODY = 5,
  ID_FRAMESET = 21,
  ID_HTML = 27,
  ID_CLASS = 6,
  ID_HR = 23,
};

// FRAMES_MAX bounds the frame loop in xhtml_layout, so the page's frames array needs at least that
// many entries.
enum : uint32_t { WIDTH_STYLE_MAX = 1024, FRAMES_MAX = 4, CHILD_DOCS_MAX = 1023 };

// The built-in palette (red, green, blue) the style colours are matched against.
const uint8_t PALETTE[][3] = {
    {64, 64, 64},  {0, 0, 0},       {0, 0, 128},     {0, 0, 255},     {0, 128, 0},     {0, 255, 0},
    {0, 255, 255}, {128, 0, 0},     {255, 0, 0},     {255, 0, 255},   {128, 128, 0},   {255, 255, 0},
    {32, 32, 32},  {192, 192, 192}, {128, 128, 128}, {255, 255, 255}, {220, 220, 220}, {84, 84, 84},
};

// While this is null, text_w and line_h give 0, so items are still made but have no measured size.
const xhtml_metrics* g_metrics;

// One pool serves every page, so releasing or laying out any page reuses the bytes under all items
// made before.
alignas(8) uint8_t g_pool[XHTML_ITEM_POOL];
uint32_t g_pool_used;

// Sizes are rounded up to 8 to keep each block aligned: 13 bytes take 16. The bytes are not
// cleared, and a request that does not fit takes nothing.
void* pool_take(uint32_t size) {
  size = (size + 7u) & ~7u;
  if (size > XHTML_ITEM_POOL - g_pool_used) return nullptr;
  void* p = g_pool + g_pool_used;
  g_pool_used += size;
  return p;
}

int32_t text_w(uint32_t attr, const char* text) {
  return g_metrics && g_metrics->text_w ? g_metrics->text_w(attr, text) : 0;
}
int32_t line_h(uint32_t attr) { return g_metrics && g_metrics->line_h ? g_metrics->line_h(attr) : 0; }

bool is_elem(const dom_node* n, uint8_t id) { return n && n->type == DOM_ELEM && n->id == id; }

// Null covers a null element, an element without attributes and a missing attribute alike. The
// text is the tree's own, not a copy.
const char* attr_text(const dom_node* elem, uint8_t id) {
  dom_node* a = elem && elem->attr ? dom_find_attr(id, nullptr, elem->attr) : nullptr;
  return a ? a->text : nullptr;
}

// The default stands only for a missing attribute. Leading digits count and anything else ends the
// number: "12px" gives 12, "-3" gives 0. The loop stops once v reaches 100000, so the result is at
// most 999999 and cannot overflow.
int32_t attr_int(const dom_node* elem, uint8_t id, int32_t dflt) {
  const char* t = attr_text(elem, id);
  if (!t) return dflt;
  int32_t v = 0;
  for (uint32_t i = 0; t[i] >= '0' && t[i] <= '9' && v < 100000; ++i) v = v * 10 + (t[i] - '0');
  return v;
}

// Siblings form a ring whose last node points back to the parent's first child; that step is
// turned into null so that loops end.
dom_node* next_of(const dom_node* parent, dom_node* n) { return n->next == parent->child ? nullptr : n->next; }

// Only direct children are searched, and a null parent gives null, which lets lay_doc pass on a
// missing html node.
dom_node* first_child(const dom_node* parent, uint8_t id) {
  for (dom_node* n = parent ? parent->child : nullptr; n; n = next_of(parent, n))
    if (is_elem(n, id)) return n;
  return nullptr;
}

// Longer text is cut at XHTML_TEXT_MAX, and null counts as 0 characters. Allocation and copying
// both use this length.
uint32_t text_len(const char* s) {
  uint32_t n = 0;
  while (s && s[n] && n < XHTML_TEXT_MAX) ++n;
  return n;
}

// ---- the cursor ----

struct lay_run {
  xhtml_page* pg;
  dom_doc* doc;
  uint8_t frame;
  // Set once the frame has its fill, so that a message line does not add a second one over the
  // body's.
  uint8_t has_bg[FRAMES_MAX];
  // Row heights and column widths belong to the table being laid out; lay_table clears them at its
  // start.
  int16_t row_h[XHTML_ROWS];
  int16_t col_w[XHTML_COLS];
  // The pen: new_item stamps it on each item. y restarts at 0 in every document, so item positions
  // are relative to their frame.
  int16_t y, x;
  // Once this is not DOM_OK, the loops over documents, children, selects and rows stop; items
  // already made stay linked.
  int32_t err;
};

// The item and its text share one pool block, so the text needs no release of its own. Interactive
// items join the actv ring, whose order gives the slot numbers; the others join stat.
xhtml_item* new_item(lay_run& r, dom_node* node, uint32_t type, const char* text, uint32_t len, bool interactive) {
  auto* it = static_cast<xhtml_item*>(pool_take(sizeof(xhtml_item) + len));
  if (!it) {
    r.err = DOM_ENOMEM;
    return nullptr;
  }
  // Needed because the pool hands out bytes left from an earlier layout; fields not set below must
  // read as zero.
  memset(it, 0, sizeof *it);
  it->frame = r.frame;
  it->node = node;
  it->state = 2;
  it->x = r.x;
  it->y = r.y;
  it->type = type;
  it->len = static_cast<int16_t>(len);
  if (text) memcpy(it->text, text, len);
  it->text[len] = 0;
  xhtml_item** head = interactive ? &r.pg->actv : &r.pg->stat;
  if (!*head) {
    *head = it;
    it->prev = it->next = it;
  } else {
    // The head's prev is the last item, so appending needs no walk and keeps document order.
    xhtml_item* last = (*head)->prev;
    it->prev = last;
    it->next = *head;
    last->next = it;
    (*head)->prev = it;
  }
  return it;
}

// ---- styles ----

// Where a node's style properties land on the item it makes.
struct style_sink {
  // A null target means the item lacks that property, and a declaration for it is dropped.
  uint32_t* attr;
  uint32_t* box_attr;
  uint8_t* color;
  int16_t* width;
};

// The style value holds blue first, the palette red first, hence the crossed indexes: {255, 0, 0}
// matches {0, 0, 255} and gives 3. Only exact matches count.
uint8_t palette_index(const uint8_t v[4], uint8_t missing) {
  for (uint8_t i = 0; i < sizeof PALETTE / sizeof PALETTE[0]; ++i)
    if (PALETTE[i][0] == v[2] && PALETTE[i][1] == v[1] && PALETTE[i][2] == v[0]) return i;
  return missing;
}

// Replaces one field and leaves the other bits alone: value 3 at shift 5 with mask 0x1F clears
// bits 5 to 9 and stores 0x60.
void set_bits(uint32_t* word, uint32_t shift, uint32_t mask, uint32_t value) {
  if (word) *word = (*word & ~(mask << shift)) | ((value & mask) << shift);
}

// Keyword codes of the style library: center, left, right, then the six font sizes.
void apply_decl(const dom_css_decl* d, const style_sink& s) {
  // The attribute word packs the text colour in bits 0 to 4, the background in 5 to 9, the font
  // size in 10 to 13 and the alignment in 14 and 15.
  switch (d->kind) {
    case DOM_CSS_COLOR: {
      // A colour outside the palette becomes entry 6, {0, 255, 255}.
      const uint8_t c = palette_index(d->value, 6);
      set_bits(s.attr, 0, 0x1F, c);
      set_bits(s.box_attr, 0, 0x1F, c);
      break;
    }
    case DOM_CSS_BKGD: {
      // A background outside the palette becomes entry 1, black.
      const uint8_t c = palette_index(d->value, 1);
      set_bits(s.attr, 5, 0x1F, c);
      set_bits(s.box_attr, 5, 0x1F, c);
      // Fills and lines take their colour from the background property; the text colour never
      // reaches them.
      if (s.color) *s.color = c;
      break;
    }
    case DOM_CSS_FONT_SIZE:
      // Codes 3 to 8 become sizes 1 to 6; any other code leaves the size as it was.
      if (d->value[0] >= 3 && d->value[0] <= 8) set_bits(s.attr, 10, 0xF, d->value[0] - 2u);
      break;
    case DOM_CSS_TEXT_ALIGN: {
      // Indexed by keyword code, so the stored values are 0 for left, 1 for right and 2 for
      // center.
      static const uint8_t ALIGN[] = {2, 0, 1};
      if (d->value[0] < 3) set_bits(s.attr, 14, 0x3, ALIGN[d->value[0]]);
      break;
    }
    case DOM_CSS_WIDTH: {
      // The width is stored low byte first: {0x2C, 0x01} is 300. A width over the limit is
      // ignored, not clamped.
      const uint32_t w = d->value[0] | (d->value[1] << 8);
      if (w <= WIDTH_STYLE_MAX && s.width) *s.width = static_cast<int16_t>(w);
      break;
    }
    default:
      break;
  }
}

// Declarations apply in order, so a later one of the same kind wins. The walk ends at null, back
// at the head, or after 256 steps.
void apply_decls(const dom_css_decl* head, const style_sink& s) {
  const dom_css_decl* d = head;
  for (uint32_t i = 0; d && i < 256; ++i) {
    apply_decl(d, s);
    d = d->next;
    if (d == head) break;
  }
}

// A null cls selects only rules without a class, so class rules never leak into the element pass.
// Class names are compared with case.
void apply_rule(const dom_doc* doc, uint8_t elem, const char* cls, const style_sink& s) {
  const dom_css_rule* r = doc ? doc->rules : nullptr;
  for (uint32_t i = 0; r && i < 1024; ++i) {
    const bool cls_matches = cls ? r->cls && strcmp(r->cls, cls) == 0 : !r->cls;
    if (r->elem == elem && cls_matches) apply_decls(r->decls, s);
    r = r->next;
    if (r == doc->rules) break;
  }
}

// Element rule, inline style, class rule, inline style again: inline wins over a class rule
// and a class rule over an element rule.
void apply_styles(const dom_doc* doc, const dom_node* n, const style_sink& s) {
  apply_rule(doc, n->id, nullptr, s);
  apply_decls(n->style, s);
  if (const char* cls = attr_text(n, ID_CLASS)) {
    apply_rule(doc, n->id, cls, s);
    apply_decls(n->style, s);
  }
}

// ---- the elements ----

void ensure_bg(lay_run& r) {
  if (r.has_bg[r.frame]) return;
  const int16_t x = r.x, y = r.y;
  // The fill belongs at the frame's origin, so the pen is moved there and then put back.
  r.x = r.y = 0;
  if (xhtml_item* f = new_item(r, nullptr, XHTML_FLD_FILL, nullptr, 0, false)) f->color = XHTML_CLR_BLACK;
  r.x = x;
  r.y = y;
  r.has_bg[r.frame] = 1;
}

// The pen moves down before the line is made, so the first message sits at XHTML_LINE_STEP and y
// stays on the last line.
void add_line(lay_run& r, const char* text) {
  ensure_bg(r);
  r.y = static_cast<int16_t>(r.y + XHTML_LINE_STEP);
  const uint32_t len = text_len(text);
  xhtml_item* t = new_item(r, nullptr, XHTML_FLD_TEXT, text, len, false);
  if (!t) return;
  t->attr = XHTML_ATTR_TEXT;
  t->width = static_cast<int16_t>(text_w(t->attr, t->text));
}

// The default black must be set before the styles, which overwrite it only when a background is
// declared.
void lay_body(lay_run& r, dom_node* body) {
  const int16_t x = r.x, y = r.y;
  r.x = r.y = 0;
  xhtml_item* f = new_item(r, body, XHTML_FLD_FILL, nullptr, 0, false);
  r.x = x;
  r.y = y;
  if (!f) return;
  f->color = XHTML_CLR_BLACK;
  apply_styles(r.doc, body, style_sink{nullptr, nullptr, &f->color, nullptr});
  r.has_bg[r.frame] = 1;
}

struct option_scan {
  uint16_t cnt;
  uint32_t longest;   // characters of the longest option
  int32_t width;      // its width in the label's attribute
};

// Length is compared in characters, and the first of equals is kept. For "On", "Off" and
// "Disabled" it gives a count of 3, a longest of 8 and the width of "Disabled". The first option
// is measured even if empty.
option_scan scan_options(const dom_node* sel) {
  option_scan o{};
  for (dom_node* n = sel->child; n; n = next_of(sel, n)) {
    if (!is_elem(n, ID_OPTION)) continue;
    ++o.cnt;
    const uint32_t len = text_len(n->text);
    if (o.cnt == 1 || len > o.longest) {
      o.longest = len;
      o.width = text_w(XHTML_ATTR_LABEL, n->text ? n->text : "");
    }
  }
  return o;
}

// The label and list of one select; the label's height, or 0 when nothing was made.
int16_t lay_select(lay_run& r, dom_node* sel) {
  const option_scan o = scan_options(sel);
  if (o.cnt == 0) return 0;
  const char* title = attr_text(sel, ID_TITLE);
  if (!title) title = "";
  const uint32_t title_len = text_len(title);
  int32_t width = o.width;
  // The title sets the width only when it has more characters than the longest option.
  if (title_len > o.longest) width = text_w(XHTML_ATTR_LABEL, title);
  xhtml_item* lbl = new_item(r, sel, XHTML_FLD_LABEL, title, title_len, false);
  if (!lbl) return 0;
  lbl->attr = lbl->box_attr = XHTML_ATTR_LABEL;
  lbl->style = 3;
  lbl->width = static_cast<int16_t>(width + XHTML_LABEL_PAD);
  lbl->height = XHTML_LABEL_H;

  // The entry texts follow the list's header and descriptors in the pool.
  uint32_t texts = 0;
  // Each text needs its cut length plus a terminator: "On" and "Off" need 3 + 4 = 7 bytes. The
  // copy loop below must use the same lengths or it would overrun the block.
  for (dom_node* n = sel->child; n; n = next_of(sel, n))
    if (is_elem(n, ID_OPTION)) texts += text_len(n->text) + 1;
  const int16_t x = r.x, y = r.y;
  // The list sits 5 right of and 25 below its label; the pen then returns to the label's corner.
  r.x = static_cast<int16_t>(x + 5);
  r.y = static_cast<int16_t>(y + 25);
  xhtml_item* list = new_item(r, sel, XHTML_FLD_LIST, nullptr, 0, true);
  r.x = x;
  r.y = y;
  if (!list) return 0;
  auto* ents = static_cast<xhtml_entry*>(pool_take(o.cnt * sizeof(xhtml_entry)));
  auto* buf = static_cast<char*>(pool_take(texts));
  if (!ents || !buf) {
    r.err = DOM_ENOMEM;
    return 0;
  }
  // Set only once both blocks exist, so a list whose entries did not fit stays in the ring with a
  // count of 0.
  list->entries = ents;
  list->entry_cnt = o.cnt;
  list->sel = static_cast<uint16_t>(attr_int(sel, ID_SELECTED_INDEX, 0));
  // The starting entry width is a number of characters, not a measured width; a width style
  // replaces it.
  const xhtml_entry first{XHTML_FLD_TEXT, XHTML_ATTR_TEXT, 0, static_cast<int16_t>(o.longest), nullptr};
  for (uint16_t i = 0; i < o.cnt; ++i) ents[i] = first;
  apply_styles(r.doc, sel, style_sink{&lbl->attr, &lbl->box_attr, nullptr, &lbl->width});
  apply_styles(r.doc, sel, style_sink{&ents[0].attr, nullptr, nullptr, &ents[0].width});
  // A width style on the select makes both widths equal, for example 120 each; the label then gets
  // its padding again to stay wider than the list.
  if (lbl->width == ents[0].width) lbl->width = static_cast<int16_t>(lbl->width + XHTML_LABEL_PAD);
  // The next select of the form goes to the right of this one, on the same row.
  r.x = static_cast<int16_t>(r.x + lbl->width + 8);

  uint16_t i = 0;
  for (dom_node* n = sel->child; n && i < o.cnt; n = next_of(sel, n)) {
    if (!is_elem(n, ID_OPTION)) continue;
    const uint32_t len = text_len(n->text);
    // An option without text may have a null pointer, so nothing is copied and only the terminator
    // is written.
    if (len) memcpy(buf, n->text, len);
    buf[len] = 0;
    ents[i].text = buf;
    buf += len + 1;
    apply_styles(r.doc, n, style_sink{&ents[i].attr, nullptr, nullptr, &ents[i].width});
    ++i;
  }
  return lbl->height;
}

// Selects are looked for among the children of the form's first child, which must be an element;
// otherwise the form shows nothing.
void lay_form(lay_run& r, dom_node* form) {
  dom_node* block = form->child;
  if (!block || block->type != DOM_ELEM) return;
  bool first = true;
  int16_t last_h = -1;
  for (dom_node* n = block->child; n && r.err == DOM_OK; n = next_of(block, n)) {
    if (!is_elem(n, ID_SELECT) || !first_child(n, ID_OPTION)) continue;
    // The margin is applied once, and only when a select with options exists, so an empty form
    // takes no space.
    if (first) {
      r.y = static_cast<int16_t>(r.y + 8);
      r.x = static_cast<int16_t>(r.x + 5);
      first = false;
    }
    const int16_t h = lay_select(r, n);
    if (h) last_h = h;
  }
  // The selects share one row, so y moves by one label height: starting at 30, with a label 20
  // high, it goes to 38 and then to 60.
  if (last_h >= 0) r.y = static_cast<int16_t>(r.y + last_h + 2);
}

// The line starts at x 0, so a width style can be written straight to end_x. A rule takes three
// units of y: from 40, the line is at 41 and the pen ends at 43.
void lay_hr(lay_run& r, dom_node* hr) {
  r.x = 0;
  r.y = static_cast<int16_t>(r.y + 1);
  xhtml_item* l = new_item(r, hr, XHTML_FLD_LINE, nullptr, 0, false);
  if (!l) return;
  l->end_x = static_cast<int16_t>(r.pg->w - r.pg->x);
  l->end_y = r.y;
  l->color = XHTML_CLR_LINE;
  apply_styles(r.doc, hr, style_sink{nullptr, nullptr, &l->color, &l->end_x});
  r.y = static_cast<int16_t>(r.y + 2);
}

// A newline at the very end opens no further line: "a\nb\n" has 2, and empty text has 1.
int32_t text_lines(const char* t) {
  int32_t lines = 1;
  for (uint32_t i = 0; t[i] && i < XHTML_TEXT_MAX; ++i)
    if (t[i] == '\n' && t[i + 1]) ++lines;
  return lines;
}

// A span of 0, or one that would pass the last column, counts as 1.
uint32_t cell_span(const dom_node* td, uint32_t col) {
  // This limit also keeps the column index in lay_table inside col_w when a spanning cell is
  // placed.
  const int32_t s = attr_int(td, ID_COLSPAN, 1);
  if (s <= 0 || col + static_cast<uint32_t>(s) > XHTML_COLS) return 1;
  return static_cast<uint32_t>(s);
}

struct table_cell {
  xhtml_item* item;
  uint8_t row, col, span;
};

// Works in two passes, since a column's width is known only after its last cell: the first makes
// and measures the cells, the second gives them their positions.
void lay_table(lay_run& r, dom_node* table) {
  memset(r.row_h, 0, sizeof r.row_h);
  memset(r.col_w, 0, sizeof r.col_w);
  // Only the first cnt entries belong to the current table. Every cell takes at least one column,
  // so the array cannot overflow.
  static table_cell cells[XHTML_ROWS * XHTML_COLS];
  uint32_t cnt = 0;
  uint32_t row = 0;
  // Rows and columns past the kept heights and widths are not laid out.
  for (dom_node* tr = table->child; tr && row < XHTML_ROWS && r.err == DOM_OK; tr = next_of(table, tr)) {
    if (!is_elem(tr, ID_TR)) continue;
    uint32_t col = 0;
    for (dom_node* td = tr->child; td && col < XHTML_COLS; td = next_of(tr, td)) {
      if (!is_elem(td, ID_TD)) continue;
      const uint32_t len = text_len(td->text);
      xhtml_item* c = new_item(r, td, XHTML_FLD_CELL, td->text, len, false);
      if (!c) break;
      c->attr = XHTML_ATTR_TEXT;
      c->spacing = XHTML_CELL_SPACING;
      // -1 marks the absence of a width style, because 0 is a width a style can give.
      int16_t styled = -1;
      apply_styles(r.doc, td, style_sink{&c->attr, nullptr, nullptr, &styled});
      // Measured after the styles, since they can change the font size in the attribute.
      const int32_t measured = text_w(c->attr, c->text);
      c->width = static_cast<int16_t>(styled >= 0 ? styled : measured);
      // A cell with a colspan attribute does not widen its first column, as its width may cover
      // several.
      if (!attr_text(td, ID_COLSPAN) && c->width > r.col_w[col]) r.col_w[col] = c->width;
      int32_t lines = text_lines(c->text);
      // Rounds up: text 250 wide in a cell of 100 takes 3 lines. The test for a positive width
      // also prevents a division by zero.
      if (lines == 1 && c->width > 0 && measured > c->width) lines = (measured + c->width - 1) / c->width;
      // Lines are 2 apart with no gap after the last: 3 lines of 16 give 52.
      c->height = static_cast<int16_t>(lines * (line_h(c->attr) + 2) - 2);
      if (c->height > r.row_h[row]) r.row_h[row] = c->height;
      const uint32_t span = cell_span(td, col);
      cells[cnt++] = table_cell{c, static_cast<uint8_t>(row), static_cast<uint8_t>(col), static_cast<uint8_t>(span)};
      col += span;
    }
    ++row;
  }
  if (cnt == 0) return;
  r.x = 0;
  r.y = static_cast<int16_t>(r.y + 1);
  int32_t cur_row = -1;
  for (uint32_t i = 0; i < cnt; ++i) {
    const table_cell& tc = cells[i];
    // A new row starts below the tallest cell of the previous one and returns to x 8. Rows without
    // cells never come up here and take no space.
    if (tc.row != cur_row) {
      if (cur_row >= 0) r.y = static_cast<int16_t>(r.y + r.row_h[cur_row] + 1);
      cur_row = tc.row;
      r.x = 8;
    }
    xhtml_item* c = tc.item;
    c->x = r.x;
    c->y = r.y;
    c->height = r.row_h[tc.row];
    // Moves past every spanned column and its gap of 3: with columns of 40 and 60, a cell spanning
    // both at x 8 puts the next at 114.
    for (uint32_t k = 0; k < tc.span; ++k) r.x = static_cast<int16_t>(r.x + r.col_w[tc.col + k] + 3);
    // The gaps inside a span belong to the cell, so a span of 2 adds 3.
    c->width = static_cast<int16_t>(c->width + 3 * (tc.span - 1));
  }
  r.y = static_cast<int16_t>(r.y + r.row_h[cur_row] + 2);
}

void lay_children(lay_run& r, dom_node* parent);

// Elements not listed here are skipped along with everything inside them.
void lay_elem(lay_run& r, dom_node* n) {
  if (n->type != DOM_ELEM) return;
  switch (n->id) {
    case ID_BODY:
      lay_body(r, n);
      lay_children(r, n);
      break;
    case ID_FORM:
      lay_form(r, n);
      break;
    case ID_HR:
      lay_hr(r, n);
      break;
    case ID_TABLE:
      lay_table(r, n);
      break;
    default:
      break;
  }
}

// Each child starts again at the left margin while y carries on, which stacks the elements.
void lay_children(lay_run& r, dom_node* parent) {
  for (dom_node* n = parent->child; n && r.err == DOM_OK; n = next_of(parent, n)) {
    r.x = r.pg->x;
    lay_elem(r, n);
  }
}

dom_node* html_of(const dom_doc* d) {
  for (dom_node* n = d->root; n; n = n->next == d->root ? nullptr : n->next)
    if (is_elem(n, ID_HTML)) return n;
  return nullptr;
}

bool has_msgs(const dom_doc* d) {
  for (const char* m : d->msgs)
    if (m) return true;
  return false;
}

void lay_doc(lay_run& r, dom_doc* d) {
  r.doc = d;
  r.y = 0;
  r.x = r.pg->x;
  dom_node* html = html_of(d);
  dom_node* body = first_child(html, ID_BODY);
  dom_node* from = body ? body : first_child(html, ID_FRAMESET);
  // The fill is made first, so the messages and elements follow it in the stat ring.
  if (body) lay_body(r, body);
  if (!from && !has_msgs(d)) add_line(r, "Error with file\n");
  for (const char* m : d->msgs)
    if (m && r.err == DOM_OK) add_line(r, m);
  // The children are laid out directly because lay_elem would make the body's fill a second time.
  if (body) lay_children(r, body);
  d->flags &= ~XHTML_DOC_CHANGED;
}

// With no item left to point at them, the nodes that scripts took out of the tree or made and
// let go are deleted.
void sweep_detached(dom_doc* top) {
  dom_doc_sweep_detached(top);
  dom_doc* c = top->children;
  for (uint32_t i = 0; c && i < CHILD_DOCS_MAX; ++i, c = c->next == top->children ? nullptr : c->next)
    dom_doc_sweep_detached(c);
}

}  // namespace

// The pointer is kept, not copied, so the metrics must outlive every layout that uses them.
extern "C" void xhtml_set_metrics(const xhtml_metrics* m) { g_metrics = m; }

// Items are not freed singly: the rings are dropped and the pool starts over, so item pointers
// held elsewhere become stale.
extern "C" void xhtml_release(xhtml_page* pg) {
  if (!pg) return;
  pg->stat = pg->actv = nullptr;
  pg->fld_cnt = 0;
  pg->frame_cnt = 0;
  pg->sel = XHTML_SEL_NONE;
  g_pool_used = 0;
}

// Counts from 0. In a ring of 3, n = 3 arrives back at the head and gives null rather than the
// first item again.
extern "C" xhtml_item* xhtml_item_at(xhtml_item* head, uint32_t n) {
  xhtml_item* it = head;
  for (uint32_t i = 0; it && i < n; ++i) {
    it = it->next;
    if (it == head) return nullptr;
  }
  return it;
}

extern "C" xhtml_item* xhtml_slot_item(const xhtml_page* pg, uint32_t slot) {
  if (!pg || slot >= XHTML_SLOTS || slot >= pg->fld_cnt) return nullptr;
  return xhtml_item_at(pg->actv, slot);
}

extern "C" int32_t xhtml_layout(xhtml_page* pg, dom_doc* top) {
  if (!pg) return DOM_EINVAL;
  // Releasing resets the selection, so it is saved here to survive a new layout of the same page.
  const uint8_t sel = pg->sel;
  xhtml_release(pg);
  pg->sel = sel;
  pg->redraw = 1;
  if (!top) return DOM_OK;
  // Must come after the release, because items point at nodes that this may delete.
  sweep_detached(top);
  lay_run r{};
  r.pg = pg;
  int32_t abs_y = pg->y;
  dom_doc* d = top;
  dom_doc* child = nullptr;
  for (uint32_t i = 0; d && i < FRAMES_MAX && r.err == DOM_OK; ++i) {
    r.frame = static_cast<uint8_t>(i);
    if (i >= 2) {
      if (abs_y > pg->h) {
        pg->frames[i - 1].h = pg->h;
        break;
      }
      pg->frames[i - 1].h = static_cast<int16_t>(abs_y);
    }
    pg->frame_cnt = static_cast<uint8_t>(i + 1);
    // The frame reaches down to the page's bottom: with y 10 and h 200, a frame starting at 60
    // gets a height of 150.
    pg->frames[i] = xhtml_rect{pg->x, static_cast<int16_t>(abs_y), pg->w, static_cast<int16_t>(pg->h + pg->y - abs_y)};
    lay_doc(r, d);
    // lay_doc restarted y at 0, so its final value is the height this document used.
    abs_y += r.y;
    child = child ? (child->next == top->children ? nullptr : child->next) : top->children;
    d = child;
  }
  uint32_t cnt = 0;
  // Stops at 255 because the count is stored in 8 bits.
  for (xhtml_item* it = pg->actv; it && cnt < 255; it = it->next == pg->actv ? nullptr : it->next) ++cnt;
  pg->fld_cnt = static_cast<uint8_t>(cnt);
  // The old selection is kept while its slot exists: with two lists, 1 stays and 2 becomes none.
  if (pg->sel >= pg->fld_cnt) pg->sel = XHTML_SEL_NONE;
  return r.err;
}
