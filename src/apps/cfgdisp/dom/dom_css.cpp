// The style sheets that a loaded document links: each linked sheet is read in chunks, split into
// rule texts with the whitespace between tokens dropped, and each rule (one element name with an
// optional class) parsed into a rule record with its declarations of the five known properties.
#include <cstring>

#include "dom_css.h"
#include "dom_list.h"

namespace {

enum : uint32_t { OPEN_READ = 1 };

struct prop_row {
  const char* name;
  uint8_t kind;
};
// Sorted by name.
const prop_row PROPS[DOM_CSS_KINDS] = {
    {"background-color", DOM_CSS_BKGD}, {"color", DOM_CSS_COLOR}, {"font-size", DOM_CSS_FONT_SIZE},
    {"text-align", DOM_CSS_TEXT_ALIGN}, {"width", DOM_CSS_WIDTH},
};

struct color_row {
  const char* name;
  uint8_t r, g, b;
};
const color_row COLORS[] = {
    {"aqua", 0, 255, 255},    {"black", 0, 0, 0},         {"blue", 0, 0, 255},    {"fuchsia", 255, 0, 255},
    {"gray", 128, 128, 128},  {"lime", 0, 255, 0},        {"green", 0, 128, 0},   {"maroon", 128, 0, 0},
    {"navy", 0, 0, 128},      {"olive", 128, 128, 0},     {"red", 255, 0, 0},     {"silver", 192, 192, 192},
    {"white", 255, 255, 255}, {"yellow", 255, 255, 0},    {"cyan", 0, 255, 255},  {"magenta", 255, 0, 255},
};

// Shared by both keyword properties; the index is the code.
const char* const KEYWORDS[] = {"center", "left", "right", "9pt", "12pt", "13pt", "15pt", "17pt", "18pt"};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_alpha(c) || is_digit(c); }
// Colon and semicolon belong to a run, so "color:red;" is taken in one piece. Characters such as #
// or % do not, and they end the scan with an error.
bool is_run(char c) { return is_alnum(c) || c == '-' || c == '.' || c == ':' || c == ';' || c == '_'; }

// The length must match as well, because the text is a slice of a longer string with no terminator
// of its own.
bool same(const char* word, const char* text, uint32_t len) { return strlen(word) == len && memcmp(word, text, len) == 0; }

// The splitter of a style sheet into rule texts.
struct splitter {
  dom_doc* d;
  dom_node* link;
  char* rule;          // DOM_CSS_RULE_MAX + 1 bytes
  // This and the flags below carry over from chunk to chunk, so a rule, a word or a comment may be
  // split between two reads.
  uint32_t len = 0;
  bool skip_ws = true, in_comment = false, in_block = false;
  char prev = 0;

  bool append(char c) {
    // Keeps the last byte of the buffer free for the terminator written at the closing brace.
    if (len >= DOM_CSS_RULE_MAX) return false;
    rule[len++] = c;
    return true;
  }
  // One chunk: 0, or -15 on a scanner error.
  int32_t scan(const char* buf, uint32_t n) {
    uint32_t i = 0;
    while (i < n) {
      const char c = buf[i];
      // Set at the start and after each run, brace or comment. Whitespace is dropped, not reduced
      // to one space, so "12 pt" reaches the rule parser as "12pt".
      if (skip_ws) {
        if (is_space(c)) {
          ++i;
          continue;
        }
        skip_ws = false;
      }
      if (in_comment) {
        ++i;
        if (prev == '*' && c == '/') {
          in_comment = false;
          skip_ws = true;
          // Forgets the closing slash, so that a star right after the comment does not open
          // another one.
          prev = 0;
        } else {
          prev = c;
        }
        continue;
      }
      if (c == '*') {
        // A star is accepted only as the second character of a comment opening, so a selector of *
        // ends the scan.
        if (prev != '/') return DOM_EINVAL;
        in_comment = true;
        prev = 0;
        ++i;
      } else if (c == '{') {
        if (!append(c)) return DOM_EINVAL;
        in_block = skip_ws = true;
        prev = c;
        ++i;
      } else if (c == '}') {
        if (!in_block) {
          // Has room because dom_css_read passes at most DOM_CSS_CHUNK bytes.
          char shown[DOM_CSS_CHUNK + 1];
          memcpy(shown, buf, n);
          shown[n] = 0;
          dom_io_msg(d, "found } with no {, %s\n", shown);
          return DOM_EINVAL;
        }
        if (!append(c)) return DOM_EINVAL;
        rule[len] = 0;
        // The result is not used: a rule that does not parse is dropped and the scan goes on with
        // the next one.
        dom_css_parse_rule(d, link, rule);
        len = 0;
        in_block = false;
        skip_ws = true;
        prev = c;
        ++i;
      } else if (is_run(c)) {
        for (uint32_t k = 0; i < n && is_run(buf[i]) && k < DOM_CSS_CHUNK; ++k, ++i)
          if (!append(buf[i])) return DOM_EINVAL;
        // i has moved by at least one, since c itself belongs to the run.
        prev = buf[i - 1];
        skip_ws = true;
      } else if (c == '/') {
        // Only remembered in prev, not stored in the rule; a star right after it opens a comment.
        prev = c;
        ++i;
      } else {
        return DOM_EINVAL;
      }
    }
    return DOM_OK;
  }
};

// The run of characters allowed by pred from text[i].
template <class P>
uint32_t run_end(const char* text, uint32_t i, P pred) {
  while (text[i] && pred(text[i])) ++i;
  return i;
}

}  // namespace

extern "C" int32_t dom_css_apply_links(dom_doc* d) { return d ? dom_walk(d, d->root, dom_css_link_visit) : 0; }

// Called for each node of the walk. Anything but a link element with an href, a rel of
// "stylesheet" and a type of "text/css" is passed over with 0.
extern "C" int32_t dom_css_link_visit(void* doc, dom_node* n) {
  auto* d = static_cast<dom_doc*>(doc);
  if (!d || !n || n->type != DOM_ELEM || n->id != DOM_ID_LINK) return 0;
  dom_node* href = dom_find_attr(DOM_ID_HREF, nullptr, n->attr);
  if (!href || !dom_find_attr(DOM_ID_REL, "stylesheet", n->attr) || !dom_find_attr(DOM_ID_TYPE, "text/css", n->attr))
    return 0;
  // A card document names its style sheet beside itself: an href that leaves the document's
  // folder, or that is not a plain relative name, is not opened.
  const int32_t h = dom_name_is_local(href->text, DOM_PATH_MAX + 1) ? dom_io_open_rel(d, href->text, OPEN_READ) : 0;
  // A refused name gives 0 and so shares the message of a failed open. Values from -60 to -1 are
  // taken as error codes, and any other value as a handle.
  if (h == 0 || (h >= -60 && h <= -1)) {
    dom_doc_msg(d, "unable to open external css %s\n", href->text ? href->text : "");
    return DOM_EINVAL;
  }
  const int32_t r = dom_css_read(d, n, h);
  // The handle belongs to this function and is closed whether or not the read succeeded;
  // dom_css_read leaves it open.
  dom_io_close(d, h);
  return r;
}

// Feeds the sheet to one splitter, chunk by chunk. Rules parsed before an error stay in the
// document, and a rule still open when the file ends is not parsed.
extern "C" int32_t dom_css_read(dom_doc* d, dom_node* link, int32_t h) {
  if (!d) return DOM_EINVAL;
  auto* buf = static_cast<char*>(dom_alloc(d, DOM_CSS_CHUNK));
  auto* rule = static_cast<char*>(dom_alloc(d, DOM_CSS_RULE_MAX + 2));
  int32_t r = DOM_OK;
  if (!buf || !rule) {
    r = DOM_ENOMEM;
  } else {
    splitter s{d, link, rule};
    for (;;) {
      const int32_t n = dom_io_read(d, h, buf, DOM_CSS_CHUNK);
      if (n <= 0) {
        // Zero bytes means the end of the sheet and is returned as success; a negative count is
        // returned as the error.
        r = n;
        break;
      }
      r = s.scan(buf, static_cast<uint32_t>(n) < DOM_CSS_CHUNK ? static_cast<uint32_t>(n) : DOM_CSS_CHUNK);
      if (r != DOM_OK) break;
    }
  }
  dom_free(d, buf);
  dom_free(d, rule);
  return r;
}

// Reads an element name, an optional class and the declarations up to the first closing brace. The
// rule joins the document only at the very end, so until then each way out must free it.
extern "C" int32_t dom_css_parse_rule(dom_doc* d, dom_node*, const char* text) {
  if (!d || !text) return DOM_EINVAL;
  uint32_t i = run_end(text, 0, is_space);
  const uint32_t name_end = run_end(text, i, is_alnum);
  if (name_end == i) {
    dom_doc_msg(d, "css rule should start with alphanum, %s\n", text);
    return DOM_EINVAL;
  }
  auto* rule = static_cast<dom_css_rule*>(dom_alloc(d, sizeof(dom_css_rule)));
  if (!rule) return DOM_ENOMEM;
  memset(rule, 0, sizeof *rule);
  // The name is followed directly by the class or the brace, so its length is passed along.
  rule->elem = dom_id_of_name_n(text + i, name_end - i);
  i = name_end;
  // Frees the unfinished rule together with its class and the declarations gathered so far, then
  // hands the code back for the return statement.
  auto fail = [&](int32_t code) {
    dom_css_rule_free(d, rule);
    return code;
  };
  if (text[i] == '.') {
    ++i;
    if (!is_alpha(text[i])) {
      dom_doc_msg(d, "css class should start with alpha, %s\n", text);
      return fail(DOM_EINVAL);
    }
    const uint32_t end = run_end(text, i, [](char c) { return is_alnum(c) || c == '-' || c == '_'; });
    rule->cls = static_cast<char*>(dom_alloc(d, end - i + 1));
    if (!rule->cls) return fail(DOM_ENOMEM);
    memcpy(rule->cls, text + i, end - i);
    rule->cls[end - i] = 0;
    i = end;
  }
  i = run_end(text, i, is_space);
  if (text[i] != '{') {
    if (text[i]) dom_doc_msg(d, "should only be spaces between element and {, %s\n", text);
    dom_doc_msg(d, "css rule missing {, %s\n", text);
    return fail(DOM_EINVAL);
  }
  ++i;
  for (;;) {
    i = run_end(text, i, is_space);
    if (text[i] == '}') break;
    if (!text[i]) return fail(DOM_EINVAL);
    const uint32_t prop = i;
    while (text[i] && text[i] != ':' && text[i] != ';' && text[i] != '}') ++i;
    uint32_t prop_end = i;
    while (prop_end > prop && is_space(text[prop_end - 1])) --prop_end;
    // A property must have a name and be followed by a colon: "color;" fails the whole rule.
    if (prop_end == prop || text[i] != ':') {
      dom_doc_msg(d, "invalid css property, %s\n", text);
      return fail(DOM_EINVAL);
    }
    i = run_end(text, i + 1, is_space);
    const uint32_t value = i;
    while (text[i] && text[i] != ':' && text[i] != ';' && text[i] != '}') ++i;
    uint32_t value_end = i;
    while (value_end > value && is_space(text[value_end - 1])) --value_end;
    // An empty value, or a second colon as in "color:red:blue", fails the whole rule.
    if (value_end == value || (text[i] != ';' && text[i] != '}')) return fail(DOM_EINVAL);
    // An unknown property or value gives null and is left out, while the rest of the rule is kept:
    // "p{margin:3;color:red}" ends up with the color alone.
    if (dom_css_decl* decl = dom_css_decl_new(prop_end - prop, d, text + prop, text + value, value_end - value))
      dom_css_decl_append(&rule->decls, decl);
    // The semicolon before the closing brace may be missing.
    if (text[i] == ';') ++i;
  }
  // A rule left with no declarations is freed but is not an error.
  if (!rule->decls) return fail(DOM_OK);
  // From here the rule belongs to the document's ring.
  dom_css_rule_append(d, rule);
  return DOM_OK;
}

extern "C" dom_css_decl* dom_css_decl_new(uint32_t prop_len, dom_doc* d, const char* prop, const char* value,
                                          uint32_t value_len) {
  if (!prop) return nullptr;
  for (const prop_row& p : PROPS)
    if (same(p.name, prop, prop_len)) return dom_css_value(d, p.kind, value, value_len);
  return nullptr;
}

// The kind picks the parser: colors and widths have their own, and the other properties store the
// index of their keyword, so "center" is 0 and "12pt" is 4. The record is allocated only after the
// value has been accepted.
extern "C" dom_css_decl* dom_css_value(dom_doc* d, uint8_t kind, const char* value, uint32_t len) {
  if (!d || !value || kind >= DOM_CSS_KINDS) return nullptr;
  uint8_t v[4] = {};
  if (kind == DOM_CSS_COLOR || kind == DOM_CSS_BKGD) {
    if (dom_css_color(d, value, len, v, kind) != DOM_OK) return nullptr;
  } else if (kind == DOM_CSS_WIDTH) {
    if (dom_css_size(d, value, len, v, kind) != DOM_OK) return nullptr;
  } else {
    uint32_t code = 0;
    while (code < sizeof KEYWORDS / sizeof KEYWORDS[0] && !same(KEYWORDS[code], value, len)) ++code;
    if (code == sizeof KEYWORDS / sizeof KEYWORDS[0]) return nullptr;
    v[0] = static_cast<uint8_t>(code);
  }
  auto* decl = static_cast<dom_css_decl*>(dom_alloc(d, sizeof(dom_css_decl)));
  if (!decl) return nullptr;
  memset(decl, 0, sizeof *decl);
  decl->kind = kind;
  memcpy(decl->value, v, sizeof v);
  return decl;
}

// Knows color names only. The bytes are stored blue first, with 1 in the fourth: "red" gives 0, 0,
// 255, 1.
extern "C" int32_t dom_css_color(dom_doc* d, const char* text, uint32_t len, uint8_t* value, uint8_t) {
  if (!text || !value) return DOM_EINVAL;
  for (const color_row& c : COLORS)
    if (same(c.name, text, len)) {
      value[0] = c.b;
      value[1] = c.g;
      value[2] = c.r;
      value[3] = 1;
      return DOM_OK;
    }
  // The value is not terminated, so the message shows it with the rest of the rule's text.
  dom_doc_msg(d, "unknown css color %s\n", text);
  return DOM_EINVAL;
}

// Takes the leading digits and stores them low byte first: "300px" gives 0x2C, 0x01. Text without
// leading digits gives a width of 0 and still succeeds.
extern "C" int32_t dom_css_size(dom_doc*, const char* text, uint32_t len, uint8_t* value, uint8_t) {
  if (!text || !value) return DOM_EINVAL;
  uint32_t n = 0;
  for (uint32_t i = 0; i < len && is_digit(text[i]); ++i) {
    // With n held to 65535 on each round, this product cannot overflow 32 bits however many digits
    // follow.
    n = n * 10 + static_cast<uint32_t>(text[i] - '0');
    if (n > 0xFFFF) n = 0xFFFF;   // a width beyond 16 bits is the largest
  }
  value[0] = static_cast<uint8_t>(n);
  value[1] = static_cast<uint8_t>(n >> 8);
  value[2] = 0;   // the unit: pixels, and pixels for anything else
  value[3] = 0;
  return DOM_OK;
}

extern "C" void dom_css_decl_append(dom_css_decl** head, dom_css_decl* decl) {
  if (head && decl) dom_ring_append(head, decl);
}

extern "C" void dom_css_rule_append(dom_doc* d, dom_css_rule* rule) {
  if (d && rule) dom_ring_append(&d->rules, rule);
}

// Unlinks the record before freeing it, so the ring does not keep a pointer to freed memory.
// dom_css_decls_free relies on the head changing here until it is null.
extern "C" void dom_css_decl_remove(dom_doc* d, dom_css_decl** head, dom_css_decl* decl) {
  if (!head || !decl) return;
  dom_ring_remove(head, decl);
  dom_free(d, decl);
}

extern "C" void dom_css_decls_free(dom_doc* d, dom_css_decl** head) {
  while (head && *head) dom_css_decl_remove(d, head, *head);
}

// Does not unlink the rule, so it must already be off the document's ring or not yet on it.
extern "C" void dom_css_rule_free(dom_doc* d, dom_css_rule* rule) {
  if (!rule) return;
  dom_css_decls_free(d, &rule->decls);
  dom_free(d, rule->cls);
  dom_free(d, rule);
}

// Works on a copy of the head pointer, so the caller's own pointer is not cleared and must not be
// followed afterwards.
extern "C" void dom_css_rules_free(dom_doc* d, dom_css_rule* first) {
  dom_css_rule* head = first;
  while (head) {
    dom_css_rule* r = head;
    dom_ring_remove(&head, r);
    dom_css_rule_free(d, r);
  }
}
