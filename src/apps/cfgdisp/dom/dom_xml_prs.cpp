// The document library's push tokenizer: fed a file in chunks, it reports start tags with their
// attributes, end tags and character data to its three callbacks. It allocates nothing: its
// caller's work area holds its state, the stack of open element names, the attribute table and
// the text buffer, whose far end stores the open elements' names.
#include <cstdio>
#include <cstring>

#include "dom_xml.h"

namespace {

// A tag moves from ST_TEXT at '<' to ST_TAG, on to ST_ATTRS for an opening tag, and back to
// ST_TEXT at its '>'; comments and declarations branch off from ST_TAG. ST_STOPPED is final, and
// as its value is 0, a zeroed state block counts as stopped until creation sets ST_TEXT.
enum : uint8_t { ST_STOPPED = 0, ST_COMMENT = 1, ST_ATTRS = 2, ST_TAG = 3, ST_TEXT = 4, ST_DECL = 5 };
enum : uint8_t { F_FINAL = 0x1 };
// MAX_ATTRS also sizes the pointer array on the stack in on_attrs, so creation must refuse a
// larger table.
enum : uint32_t { MIN_WORK = 180, MIN_TEXT = 20, MAX_ATTRS = 255 };

// The state block at the start of the work area; the stack (one 32-bit offset per open element)
// and the attribute table (two offsets per attribute) follow it, then the text buffer.
#pragma pack(push, 4)
struct prs_state {
  void* user;
  dom_text_cb on_text;
  dom_end_cb on_end;
  dom_start_cb on_start;
  // Points into the caller's chunk and is used during one feed call only; whatever must outlive
  // the chunk is copied to the text buffer.
  const char* cur;        // the unread rest of the chunk
  uint32_t remaining;
  uint16_t max_attrs, max_open;
  uint16_t text_cap;      // bytes of the text buffer
  uint16_t text_len;      // bytes collected from its start
  // Collected text grows up from 0 and names grow down from text_cap, so text_len <= names_at <=
  // text_cap must hold at all times. Every store of a byte tests text_len against names_at first,
  // otherwise it would overwrite the innermost open name.
  uint16_t names_at;      // where the stored names begin (they fill the buffer's end)
  uint16_t open_cnt;
  uint8_t state, flags;
  uint8_t dashes;         // dashes seen in a row inside a comment
  uint8_t rsvd;
  char err[DOM_PRS_ERR_MAX + 1];
};
#pragma pack(pop)
// A multiple of 4, so the 32-bit stack entries right behind the block stay aligned in a work area
// that is itself only 4-byte aligned.
static_assert(sizeof(prs_state) == 140, "state block");

prs_state* st(dom_xml_prs* p) { return reinterpret_cast<prs_state*>(p); }
const prs_state* st(const dom_xml_prs* p) { return reinterpret_cast<const prs_state*>(p); }
// The three areas are located from max_open and max_attrs on each call, so these two must not
// change once the tokenizer runs.
uint32_t* stack_of(prs_state* s) { return reinterpret_cast<uint32_t*>(s + 1); }
uint32_t* attrs_of(prs_state* s) { return stack_of(s) + s->max_open; }
char* text_of(prs_state* s) { return reinterpret_cast<char*>(attrs_of(s) + 2 * s->max_attrs); }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Names are ASCII only: a byte above 0x7F makes a name invalid, while character data and attribute
// values pass such bytes through unchanged.
bool name_start(char c) { return is_alpha(c) || c == '_' || c == ':'; }
bool name_char(char c) { return name_start(c) || is_digit(c) || c == '-' || c == '.'; }

bool valid_name(const char* n, uint32_t len) {
  if (!len || !name_start(n[0])) return false;
  for (uint32_t i = 1; i < len; ++i)
    if (!name_char(n[i])) return false;
  return true;
}

// The first error only is kept; the tokenizer stops and the rest of the input is consumed.
void fail(prs_state* s, const char* fmt, const char* a, const char* b = "") {
  if (s->state != ST_STOPPED) {
    char text[4 * (DOM_PRS_ERR_MAX + 1)];   // room for the format and two texts of a message
    snprintf(text, sizeof text, fmt, a, b);
    const size_t n = strnlen(text, DOM_PRS_ERR_MAX);
    memcpy(s->err, text, n);
    s->err[n] = 0;
  }
  s->state = ST_STOPPED;
}

// A terminated copy of collected bytes for a message.
struct msg_text {
  // Collected text has no terminator, so it can't go to a %s directly; longer text is cut to
  // DOM_PRS_ERR_MAX bytes.
  char b[DOM_PRS_ERR_MAX + 1];
  explicit msg_text(const char* p) : msg_text(p, static_cast<uint32_t>(strnlen(p, DOM_PRS_ERR_MAX))) {}
  msg_text(const char* p, uint32_t n) {
    if (n > DOM_PRS_ERR_MAX) n = DOM_PRS_ERR_MAX;
    memcpy(b, p, n);
    b[n] = 0;
  }
};

// Needs at least one open element, since with open_cnt at 0 the index would wrap.
const char* innermost(prs_state* s) { return text_of(s) + stack_of(s)[s->open_cnt - 1]; }

bool push_name(prs_state* s, const char* name, uint32_t len) {
  // The last test keeps the copy clear of its source, which still lies at the buffer's start. With
  // names_at 20 a name of 10 bytes would go to 9 and is refused; with 21 it goes to 10 and just
  // fits.
  if (s->open_cnt >= s->max_open || s->names_at < len + 1 || s->names_at - (len + 1) < len) return false;
  s->names_at = static_cast<uint16_t>(s->names_at - (len + 1));
  char* at = text_of(s) + s->names_at;
  memmove(at, name, len);
  at[len] = 0;
  stack_of(s)[s->open_cnt++] = s->names_at;
  return true;
}

void pop_name(prs_state* s) {
  if (!s->open_cnt) return;
  --s->open_cnt;
  // With a text_cap of 100, pushing "menu" and then "item" moves names_at to 95 and 90; popping
  // brings back 95, then 100. The popped bytes stay readable until something overwrites them.
  s->names_at = s->open_cnt ? static_cast<uint16_t>(stack_of(s)[s->open_cnt - 1]) : s->text_cap;
}

void deliver_text(dom_xml_prs* p) {
  prs_state* s = st(p);
  // Text outside the root element is dropped silently. The callback gets raw bytes with a length:
  // no terminator, and no entities replaced.
  if (s->text_len && s->open_cnt && s->on_text) s->on_text(p, text_of(s), s->text_len);
  s->text_len = 0;
}

// ---- the states ----

void on_text_state(dom_xml_prs* p) {
  prs_state* s = st(p);
  char* t = text_of(s);
  while (s->remaining) {
    const char c = *s->cur;
    if (c == '<') {
      deliver_text(p);
      ++s->cur, --s->remaining;
      s->state = ST_TAG;
      return;
    }
    // A full buffer is handed over and collecting restarts, so one run of text may arrive in
    // several calls, as it does around a comment: "ab<!--x-->cd" gives "ab" and "cd". The end of a
    // chunk alone does not split it.
    if (s->text_len >= s->names_at) deliver_text(p);
    t[s->text_len++] = c;
    ++s->cur, --s->remaining;
  }
}

void on_comment(prs_state* s) {
  while (s->remaining) {
    const char c = *s->cur++;
    --s->remaining;
    if (c == '>' && s->dashes >= 2) {
      s->state = ST_TEXT;
      return;
    }
    // The count stops at 2, so "--->" also ends a comment. It lives in the state block, which lets
    // the "-->" be split between chunks.
    s->dashes = c == '-' ? static_cast<uint8_t>(s->dashes < 2 ? s->dashes + 1 : 2) : 0;
  }
}

void on_decl(prs_state* s) {
  while (s->remaining) {
    const char c = *s->cur++;
    --s->remaining;
    if (c == '>') {
      s->state = ST_TEXT;
      return;
    }
  }
}

void end_tag(dom_xml_prs* p) {
  prs_state* s = st(p);
  char* t = text_of(s);
  const msg_text as_written(t, s->text_len);
  if (!s->open_cnt) {
    fail(s, "wrong closing element %s\n", as_written.b);
    return;
  }
  uint32_t len = s->text_len;
  while (len > 1 && is_space(t[len - 1])) --len;
  const char* want = innermost(s);
  // The first collected byte is the '/', hence len - 1 and t + 1.
  if (len - 1 != strlen(want) || memcmp(t + 1, want, len - 1) != 0) {
    fail(s, "wrong closing element %s expected %s\n", as_written.b, want);
    return;
  }
  // The callback's name lies in the stored names, so the element is popped only afterwards.
  if (s->on_end) s->on_end(p, want);
  pop_name(s);
  s->text_len = 0;
  ++s->cur, --s->remaining;   // the terminating character
  s->state = ST_TEXT;
}

void start_tag(prs_state* s) {
  char* t = text_of(s);
  const uint32_t len = s->text_len;
  const msg_text name(t, len);
  // The name is stored before it is checked, because the attribute text is about to reuse the
  // buffer's start and later messages and callbacks need the name.
  if (!push_name(s, t, len)) {
    fail(s, s->open_cnt >= s->max_open ? "too many open elements %s\n" : "out of memory while pushing element name %s\n",
         name.b);
    return;
  }
  s->text_len = 0;
  if (!len) {
    fail(s, "expected nonwhitespace after '<' %s\n", name.b);
  } else if (t[s->names_at] == '!' || t[s->names_at] == '?') {
    pop_name(s);
    ++s->cur, --s->remaining;
    s->state = ST_DECL;
  } else if (valid_name(t + s->names_at, len)) {
    // The character that ended the name is left unread: on_attrs must still see the '>' of "<a>"
    // or the '/' of "<a/>".
    s->state = ST_ATTRS;
  } else {
    fail(s, "invalid element name %s\n", name.b);
  }
}

void on_tag(dom_xml_prs* p) {
  prs_state* s = st(p);
  char* t = text_of(s);
  while (s->remaining) {
    const char c = *s->cur;
    const bool end_name = s->text_len && t[0] == '/';
    // Whitespace does not end a closing name, so "</a >" is collected as "/a " and trimmed in
    // end_tag. A lone "</>" goes to start_tag and fails there as an invalid element name.
    if ((is_space(c) && !end_name) || c == '>' || (c == '/' && s->text_len)) {
      if (end_name && s->text_len > 1) end_tag(p);
      else start_tag(s);
      return;
    }
    if (s->text_len >= s->names_at) {
      fail(s, "element name too long %s\n", msg_text(t, s->text_len).b);
      return;
    }
    t[s->text_len++] = c;
    ++s->cur, --s->remaining;
    // Tested after each stored byte, as a comment's text may follow "<!--" without a space.
    if (s->text_len == 3 && memcmp(t, "!--", 3) == 0) {
      s->text_len = 0;
      s->dashes = 0;
      s->state = ST_COMMENT;
      return;
    }
  }
}

// Scans the collected tag text into name and value pairs (terminated in place); false on an
// error, which is stored.
bool scan_attrs(prs_state* s, uint32_t len, uint32_t* cnt) {
  char* t = text_of(s);
  uint32_t* tbl = attrs_of(s);
  const msg_text elem(innermost(s));
  uint32_t i = 0;
  *cnt = 0;
  for (;;) {
    while (i < len && is_space(t[i])) ++i;
    if (i >= len) return true;
    const uint32_t name = i;
    while (i < len && !is_space(t[i]) && t[i] != '=') ++i;
    if (!valid_name(t + name, i - name)) {
      fail(s, "invalid attribute name %s\n", msg_text(t + name, i - name).b);
      return false;
    }
    if (*cnt >= s->max_attrs) {
      fail(s, "too many attributes %s\n", elem.b);
      return false;
    }
    const uint32_t name_end = i;
    while (i < len && is_space(t[i])) ++i;
    if (i >= len) return true;   // a name without "=" at the end is dropped
    if (t[i] != '=') {
      fail(s, "expected = after attribute %s\n", msg_text(t + name, name_end - name).b);
      return false;
    }
    ++i;
    while (i < len && is_space(t[i])) ++i;
    if (i >= len || (t[i] != '"' && t[i] != '\'')) {
      fail(s, "expected \" or ' after attribute %s\n", msg_text(t + name, name_end - name).b);
      return false;
    }
    const char quote = t[i++];
    const uint32_t value = i;
    while (i < len && t[i] != quote) ++i;
    if (i >= len) {
      fail(s, "expected \" or ' after attribute %s\n", msg_text(t + name, name_end - name).b);
      return false;
    }
    // Terminating waits until here because it may overwrite the '=' that was tested above. For the
    // text ` id="7" n=''` the first pair is stored as offsets 1 and 5, with zeros put at 3 and 6.
    t[name_end] = 0;
    t[i] = 0;
    tbl[2 * *cnt] = name;
    // UINT32_MAX marks an empty value, which the start callback receives as a null pointer; in the
    // example, n is stored as 8 and UINT32_MAX.
    tbl[2 * *cnt + 1] = i > value ? value : UINT32_MAX;
    ++*cnt;
    ++i;
  }
}

void on_attrs(dom_xml_prs* p) {
  prs_state* s = st(p);
  char* t = text_of(s);
  while (s->remaining) {
    const char c = *s->cur++;
    --s->remaining;
    if (c != '>') {
      if (s->text_len >= s->names_at) {
        fail(s, "not enough memory for attributes %s\n", msg_text(innermost(s)).b);
        return;
      }
      t[s->text_len++] = c;
      continue;
    }
    uint32_t len = s->text_len;
    while (len && is_space(t[len - 1])) --len;
    // The '/' of an empty element was collected like attribute text and must go before the scan,
    // which would reject it as an attribute name.
    const bool empty = len && t[len - 1] == '/';
    if (empty) --len;
    uint32_t cnt = 0;
    if (!scan_attrs(s, len, &cnt)) return;
    const char* pairs[2 * MAX_ATTRS];
    for (uint32_t k = 0; k < cnt; ++k) {
      pairs[2 * k] = t + attrs_of(s)[2 * k];
      const uint32_t v = attrs_of(s)[2 * k + 1];
      pairs[2 * k + 1] = v == UINT32_MAX ? nullptr : t + v;
    }
    const char* name = innermost(s);
    // The pairs point into the text buffer, which the next text overwrites, so a callback must
    // copy what it wants to keep.
    if (s->on_start) s->on_start(p, name, pairs, cnt);
    s->text_len = 0;
    s->state = ST_TEXT;
    if (empty) {
      if (s->on_end) s->on_end(p, name);
      pop_name(s);
    }
    return;
  }
}

}  // namespace

extern "C" dom_xml_prs* dom_xml_prs_create(const dom_xml_setup* set) {
  if (!set || !set->work || (reinterpret_cast<uintptr_t>(set->work) & 3) || !set->max_open) return nullptr;
  if (set->work_size < MIN_WORK || set->max_open > 0xFFFF || set->max_attrs > MAX_ATTRS) return nullptr;
  const uint64_t fixed = sizeof(prs_state) + 4ull * set->max_open + 8ull * set->max_attrs;
  // Offsets into the text buffer are 16 bits wide, which limits it to 65535 bytes. A work area of
  // 1024 bytes with 10 open elements and 5 attributes leaves 1024 - (140 + 40 + 40) = 804.
  if (fixed + MIN_TEXT > set->work_size || set->work_size - fixed > 0xFFFF) return nullptr;
  memset(set->work, 0, set->work_size);
  auto* s = static_cast<prs_state*>(set->work);
  s->user = set->user;
  s->on_text = set->on_text;
  s->on_end = set->on_end;
  s->on_start = set->on_start;
  s->max_attrs = static_cast<uint16_t>(set->max_attrs);
  s->max_open = static_cast<uint16_t>(set->max_open);
  s->text_cap = static_cast<uint16_t>(set->work_size - fixed);
  s->names_at = s->text_cap;
  s->state = ST_TEXT;
  return reinterpret_cast<dom_xml_prs*>(s);
}

extern "C" int32_t dom_xml_prs_feed(dom_xml_prs* p, const char* data, uint32_t len, bool final_chunk) {
  if (!p) return 1;
  prs_state* s = st(p);
  // The flag stays set, so every later call also makes the end-of-document test.
  if (final_chunk) s->flags |= F_FINAL;
  s->cur = data;
  s->remaining = data ? len : 0;
  while (s->remaining) {
    switch (s->state) {
      case ST_TEXT: on_text_state(p); break;
      case ST_TAG: on_tag(p); break;
      case ST_ATTRS: on_attrs(p); break;
      case ST_COMMENT: on_comment(s); break;
      case ST_DECL: on_decl(s); break;
      default: s->remaining = 0; break;
    }
  }
  if (s->state == ST_STOPPED) return 1;
  // At the end of the input an unfinished tag or an element still open gives 1, but with an empty
  // error text, as fail was not called.
  if ((s->flags & F_FINAL) && (s->state != ST_TEXT || s->open_cnt)) return 1;
  return 0;
}

extern "C" const char* dom_xml_prs_error_text(const dom_xml_prs* p) { return p ? st(p)->err : ""; }
extern "C" void* dom_xml_prs_user(const dom_xml_prs* p) { return p ? st(p)->user : nullptr; }
// The whole capacity of the text buffer, not what the stored names leave free at the moment.
extern "C" uint32_t dom_xml_prs_text_room(const dom_xml_prs* p) { return p ? st(p)->text_cap : 0; }

// Releases no memory, since the work area belongs to the caller; it only zeroes the attribute
// table and the first 16 bytes of the state block.
extern "C" void dom_xml_prs_free(dom_xml_prs* p) {
  if (!p) return;
  prs_state* s = st(p);
  memset(attrs_of(s), 0, 8u * s->max_attrs);
  memset(s, 0, 16);
}
