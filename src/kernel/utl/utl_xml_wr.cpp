// The typed XML writer: a recursive walk over a value along its type description. Containers
// (arrays and structures) open an element and write their elements or members inside it, all
// other types are leaves "<name value="..."/>" with an optional comment. Attribute texts are
// escaped as they are written, so the document stays well-formed whatever the data holds, and
// numbers are formatted the same way whatever the process locale is.
#include "utl_xml_wr.h"

#include <charconv>
#include <cstring>

#include "utl.h"

namespace {

// Formatting of the primitives 0..23: the float and signed columns.
struct prim_info {
  bool flt;
  bool sgn;
};

const prim_info PRIM[REG_PRIM_TYPE_CNT] = {
    {false, false},  // boolean
    {false, false},  // char
    {true, true},    // double
    {true, true},    // float
    {false, true},   // int
    {false, true},   // long
    {false, false},  // unsigned
    {false, true},   // sbit8
    {false, true},   // sbit16
    {false, true},   // sbit32
    {false, true},   // sint8
    {false, true},   // sint16
    {false, true},   // sint32
    {false, true},   // sint64
    {false, false},  // ubit8
    {false, false},  // ubit16
    {false, false},  // ubit32
    {false, false},  // uint
    {false, false},  // uint8
    {false, false},  // uint16
    {false, false},  // uint32
    {false, false},  // uint64
    {false, false},  // void
    {false, false},  // pointer
};

const char SPACES[] = "                                                                ";

// ---- output ----

// Output of one walk: the first error of the print callback ends all further output.
struct xml_out {
  utl_xml_wr* w;
  int32_t err;
};

void put(xml_out* o, const char* s, size_t n) {
  if (o->err || n == 0) return;
  int32_t r = o->w->print(o->w->user, s, static_cast<uint32_t>(n));
  if (r < 0) o->err = r;
}

void put_str(xml_out* o, const char* s) { put(o, s, strlen(s)); }

// Writes n bytes of attribute text with the XML specials, CR and LF as references.
void put_attr_text(xml_out* o, const char* s, size_t n) {
  size_t run = 0;
  for (size_t i = 0; i < n; ++i) {
    const char* ref = nullptr;
    switch (s[i]) {
      case '"': ref = "&quot;"; break;
      case '&': ref = "&amp;"; break;
      case '\'': ref = "&apos;"; break;
      case '<': ref = "&lt;"; break;
      case '>': ref = "&gt;"; break;
      case '\n': ref = "&#10;"; break;
      case '\r': ref = "&#13;"; break;
      default: break;
    }
    if (!ref) continue;
    put(o, s + run, i - run);
    put_str(o, ref);
    run = i + 1;
  }
  put(o, s + run, n - run);
}

void put_indent(xml_out* o, int32_t arr_idx) {
  const utl_xml_wr* w = o->w;
  int32_t width = 0;
  if (w->depth != 1 || w->indent != 0 || arr_idx >= 0) width = w->indent + 2 * w->depth + (arr_idx >= 0 ? 2 : 0);
  while (width > 0) {
    int32_t n = width < static_cast<int32_t>(sizeof SPACES - 1) ? width : static_cast<int32_t>(sizeof SPACES - 1);
    put(o, SPACES, static_cast<size_t>(n));
    width -= n;
  }
}

// "<name" or "<array idx="i"", and on the top element its extra attributes.
void put_tag_open(xml_out* o, const char* name, int32_t arr_idx) {
  put_indent(o, arr_idx);
  if (arr_idx >= 0) {
    char idx[16];
    utl_snprintf(idx, sizeof idx, "%i", arr_idx);
    put_str(o, "<array idx=\"");
    put_str(o, idx);
    put_str(o, "\"");
  } else {
    put_str(o, "<");
    put_str(o, name);
  }
  const utl_xml_wr* w = o->w;
  if (w->depth != 1 || arr_idx >= 0) return;   // the elements of a top-level array lie at its depth
  for (uint32_t i = 0; i < w->attr_cnt && i < UTL_XML_WR_ATTR_MAX; ++i) {
    if (!w->attr_name[i] || !w->attr_value[i]) continue;
    put_str(o, " ");
    put_str(o, w->attr_name[i]);
    put_str(o, "=\"");
    put_attr_text(o, w->attr_value[i], strlen(w->attr_value[i]));
    put_str(o, "\"");
  }
}

void put_comment(xml_out* o, const char* text, size_t n) {
  put_str(o, " value_comment=\"");
  put_attr_text(o, text, n);
  put_str(o, "\" ");
}

// ---- types ----

bool type_ok(const utl_xml_wr* w, int32_t t) {
  return t >= 0 && static_cast<uint32_t>(t) < w->type_cnt && w->type_tbl[t].name != nullptr;
}

uint32_t type_bytes(const utl_xml_wr* w, int32_t t) { return w->type_tbl[t].size_bits / 8; }

bool is_struct(const reg_type_desc* d) { return d->kind == REG_TYPE_STRUCT || d->kind == REG_TYPE_UNION; }

// A type written as a value (primitive, enumeration or an alias of one).
bool is_leaf(const utl_xml_wr* w, int32_t t) {
  const reg_type_desc* d = &w->type_tbl[t];
  return !is_struct(d) && (t < static_cast<int32_t>(REG_PRIM_TYPE_CNT) || d->kind == REG_TYPE_ENUM || d->elem_cnt == 0);
}

// Follows aliases, and an array type written with count 0, to the type whose elements are
// written; count becomes the array's element count. False for a broken chain.
bool resolve(const utl_xml_wr* w, int32_t* t, uint32_t* count) {
  for (uint32_t step = 0; step <= UTL_XML_WR_MAX_DEPTH; ++step) {
    const reg_type_desc* d = &w->type_tbl[*t];
    if (*t < static_cast<int32_t>(REG_PRIM_TYPE_CNT) || d->kind == REG_TYPE_ENUM || is_struct(d)) return true;
    if (d->elem_cnt > 0 && *count > 0) return true;   // an array of arrays: each element on its own
    if (!type_ok(w, d->base_type)) return false;
    if (d->elem_cnt > 0) *count = d->elem_cnt;
    *t = d->base_type;
  }
  return false;
}

// The primitive under a leaf type, or -1.
int32_t prim_of(const utl_xml_wr* w, int32_t t) {
  for (uint32_t step = 0; step <= UTL_XML_WR_MAX_DEPTH; ++step) {
    if (t >= 0 && t < static_cast<int32_t>(REG_PRIM_TYPE_CNT)) return t;
    if (!type_ok(w, t)) return -1;
    t = w->type_tbl[t].base_type;
  }
  return -1;
}

const char* enum_name(const reg_type_desc* d, uint32_t v) {
  const auto* e = static_cast<const reg_type_enumerator*>(d->members);
  if (!e) return nullptr;
  for (uint32_t i = 0; i < d->member_cnt; ++i)
    if (static_cast<uint32_t>(e[i].value) == v) return e[i].name;
  return nullptr;
}

bool printable(uint8_t c) { return (c >= 0x20 && c <= 0x7E) || c == '\n' || c == '\r'; }

// Length of the text that bytes data hold from their first byte: printable characters up to a
// zero within the data and within the text buffer; -1 when they hold none.
int32_t text_len(const uint8_t* data, uint32_t size) {
  uint32_t lim = size < UTL_XML_WR_BUF_SIZE ? size : UTL_XML_WR_BUF_SIZE;
  for (uint32_t i = 0; i < lim; ++i) {
    if (data[i] == 0) return static_cast<int32_t>(i);
    if (!printable(data[i])) return -1;
  }
  return -1;
}

uint32_t rd_le(const uint8_t* p, uint32_t n) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

// ---- values ----

// "%g" in the C locale; false when it does not fit.
bool fmt_real(char* buf, uint32_t size, double v) {
  if (size < 1) return false;
  std::to_chars_result r = std::to_chars(buf, buf + size - 1, v, std::chars_format::general, 6);
  if (r.ec != std::errc()) return false;
  *r.ptr = 0;
  return true;
}

// Formats a leaf's value into the text buffer: w->value, and w->comment or null.
int32_t fmt_value(utl_xml_wr* w, int32_t t, const uint8_t* data, uint32_t size) {
  int32_t p = prim_of(w, t);
  if (p < 0 || (size != 1 && size != 2 && size != 4 && size != 8)) return ERR_INVAL;
  const prim_info pi = PRIM[p];
  if (pi.flt && size != 4 && size != 8) return ERR_INVAL;
  const reg_type_desc* d = &w->type_tbl[t];
  char* b = w->buf;
  const int32_t cap = UTL_XML_WR_BUF_SIZE;
  w->value = b;
  w->comment = nullptr;
  b[0] = 0;

  uint32_t lo = rd_le(data, size < 4 ? size : 4);
  uint32_t hi = size == 8 ? rd_le(data + 4, 4) : 0;
  if (pi.sgn && size < 4 && (lo >> (8 * size - 1)) & 1u) lo |= ~0u << (8 * size);   // the value as 32 bits
  double real = 0;
  if (pi.flt) {
    if (size == 4) {
      float f;
      memcpy(&f, data, 4);
      real = f;
    } else {
      memcpy(&real, data, 8);
    }
  }

  int32_t n;
  bool hex = (w->flags & UTL_XML_ALL_HEX) || ((w->flags & UTL_XML_FLT_HEX) && pi.flt);
  if (!hex && size == 8 && !pi.flt) {
    bool fits = pi.sgn ? hi == static_cast<uint32_t>(static_cast<int32_t>(lo) >> 31) : hi == 0;
    hex = !fits;   // otherwise the low word carries the whole value
  }
  if (hex) {
    n = size == 8 ? utl_snprintf(b, cap, "0x%.8X%.8X", hi, lo) : utl_snprintf(b, cap, "0x%X", lo);
    if (n < 0) return ERR_NOMEM;
    if (pi.flt) {
      w->comment = b + n + 1;
      if (!fmt_real(b + n + 1, static_cast<uint32_t>(cap - n - 1), real)) return ERR_NOMEM;
    }
    return ERR_OK;
  }
  const char* en = (w->flags & UTL_XML_ENUM_NAME) && d->kind == REG_TYPE_ENUM ? enum_name(d, lo) : nullptr;
  if (en) {
    n = UTL_strncpy(b, en, cap);
    if (n < 0 || n >= cap) return ERR_NOMEM;
    w->comment = b + n;
    return utl_snprintf(b + n, cap - n, "%i", static_cast<int32_t>(lo)) < 0 ? ERR_NOMEM : ERR_OK;
  }
  if (pi.flt) {
    if (!fmt_real(b, cap, real)) return ERR_NOMEM;
    return ERR_OK;
  }
  n = pi.sgn ? utl_snprintf(b, cap, "%i", static_cast<int32_t>(lo)) : utl_snprintf(b, cap, "%u", lo);
  if (n < 0) return ERR_NOMEM;
  if (size == 1 && printable(data[0])) {
    if (n + 2 >= cap) return ERR_NOMEM;
    w->comment = b + n + 1;
    b[n + 1] = static_cast<char>(data[0]);
    b[n + 2] = 0;
  }
  return ERR_OK;
}

// ---- the walk ----

int32_t walk(utl_xml_wr* w, xml_out* o, int32_t t, uint32_t count, const uint8_t* data, uint32_t size,
             const char* name, int32_t arr_idx);

int32_t write_leaf(utl_xml_wr* w, xml_out* o, int32_t t, const uint8_t* data, uint32_t size, const char* name,
                   int32_t arr_idx) {
  w->arr_idx = arr_idx;
  w->name = name;
  w->type_idx = t;
  int32_t r = fmt_value(w, t, data, size);
  if (r) return r;
  put_tag_open(o, name, arr_idx);
  put_str(o, " value=\"");
  put_attr_text(o, w->value, strlen(w->value));
  put_str(o, "\"");
  if (w->comment) put_comment(o, w->comment, strlen(w->comment));
  put_str(o, "/>\n");
  return o->err;
}

// A bit-field member: its bits taken out as a 32-bit value and written in its type's size.
int32_t write_bit_field(utl_xml_wr* w, xml_out* o, const reg_type_member* m, uint32_t bit_ofs, const uint8_t* data,
                        uint32_t size) {
  uint32_t width = m->count;
  uint32_t mt_size = type_bytes(w, m->type_idx);
  if (width < 1 || width > 32 || mt_size < 1 || mt_size > 8) return ERR_INVAL;
  if (uint64_t{bit_ofs} + width > uint64_t{size} * 8) return ERR_INVAL;
  uint32_t v = 0;
  for (uint32_t k = 0; k < width; ++k) {
    uint32_t bit = bit_ofs + k;
    v |= static_cast<uint32_t>((data[bit >> 3] >> (bit & 7)) & 1u) << k;
  }
  uint8_t tmp[8] = {};
  for (uint32_t i = 0; i < 4; ++i) tmp[i] = static_cast<uint8_t>(v >> (8 * i));
  return walk(w, o, m->type_idx, 0, tmp, mt_size, m->name, -1);
}

int32_t write_members(utl_xml_wr* w, xml_out* o, const reg_type_desc* d, const uint8_t* data, uint32_t size) {
  const auto* mem = static_cast<const reg_type_member*>(d->members);
  if (d->member_cnt && !mem) return ERR_INVAL;
  for (uint32_t i = 0; i < d->member_cnt; ++i) {
    const reg_type_member* m = &mem[i];
    if (!type_ok(w, m->type_idx) || !m->name) return ERR_INVAL;
    uint32_t bit_ofs = d->kind == REG_TYPE_UNION ? 0 : m->bit_ofs;
    int32_t r;
    if (m->bit_field) {
      r = write_bit_field(w, o, m, bit_ofs, data, size);
    } else {
      uint64_t msize = uint64_t{type_bytes(w, m->type_idx)} * (m->count ? m->count : 1);
      if (bit_ofs % 8 || bit_ofs / 8 + msize > size) return ERR_INVAL;
      r = walk(w, o, m->type_idx, m->count, data + bit_ofs / 8, static_cast<uint32_t>(msize), m->name, -1);
    }
    if (r) return r;
  }
  return ERR_OK;
}

int32_t walk_level(utl_xml_wr* w, xml_out* o, int32_t t, uint32_t count, const uint8_t* data, uint32_t size,
                   const char* name, int32_t arr_idx) {
  if (!type_ok(w, t)) return ERR_INVAL;
  if (!name) name = w->type_tbl[t].name;
  if (uint64_t{type_bytes(w, t)} * (count ? count : 1) != size) return ERR_INVAL;
  if (!resolve(w, &t, &count)) return ERR_INVAL;
  uint32_t elem = type_bytes(w, t);
  if (elem == 0 || uint64_t{elem} * (count ? count : 1) != size) return ERR_INVAL;
  const reg_type_desc* d = &w->type_tbl[t];

  if (count == 0 && !is_struct(d)) return write_leaf(w, o, t, data, size, name, arr_idx);

  // A container.
  w->arr_idx = arr_idx;
  w->name = name;
  w->type_idx = t;
  put_tag_open(o, name, arr_idx);
  int32_t tl = count > 0 && elem == 1 ? text_len(data, size) : -1;
  if (tl >= 0) put_comment(o, reinterpret_cast<const char*>(data), static_cast<size_t>(tl));
  put_str(o, ">\n");
  if (o->err) return o->err;

  int32_t r = ERR_OK;
  if (count == 0) {
    r = write_members(w, o, d, data, size);
  } else {
    bool leaf = is_leaf(w, t);
    for (uint32_t i = 0; i < count && r == ERR_OK; ++i) {
      const uint8_t* e = data + uint64_t{i} * elem;
      r = leaf ? write_leaf(w, o, t, e, elem, name, static_cast<int32_t>(i))
               : walk(w, o, t, 0, e, elem, name, static_cast<int32_t>(i));
    }
  }
  if (r) return r;
  put_indent(o, arr_idx);
  if (arr_idx >= 0) {
    put_str(o, "</array>\n");
  } else {
    put_str(o, "</");
    put_str(o, name);
    put_str(o, ">\n");
  }
  return o->err;
}

int32_t walk(utl_xml_wr* w, xml_out* o, int32_t t, uint32_t count, const uint8_t* data, uint32_t size,
             const char* name, int32_t arr_idx) {
  if (w->depth >= static_cast<int32_t>(UTL_XML_WR_MAX_DEPTH)) return ERR_INVAL;
  w->depth++;
  int32_t r = walk_level(w, o, t, count, data, size, name, arr_idx);
  w->depth--;
  return r;
}

}  // namespace

extern "C" void utl_xml_wr_init(utl_xml_wr* w, const reg_type_desc* tbl, uint32_t type_cnt, uint32_t flags,
                                int32_t indent, utl_xml_print_fn print, void* user) {
  if (!w) return;
  memset(w, 0, sizeof *w);
  w->type_tbl = tbl;
  w->type_cnt = type_cnt;
  w->flags = flags;
  w->indent = indent;
  w->arr_idx = -1;
  w->type_idx = -1;
  w->print = print;
  w->user = user;
}

extern "C" int32_t utl_xml_wr_type(utl_xml_wr* w, int32_t type_idx, const void* data, uint32_t size,
                                   const char* name) {
  if (!w || !w->type_tbl || !w->print || (!data && size) || w->depth < 0) return ERR_INVAL;
  if (!type_ok(w, type_idx)) return ERR_INVAL;

  xml_out o{w, ERR_OK};
  return walk(w, &o, type_idx, 0, static_cast<const uint8_t*>(data), size, name, -1);
}
