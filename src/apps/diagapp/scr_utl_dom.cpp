// Page scripts of the diagnostics task: the script global of each page document (in the display
// task's engine context, its frames' globals in the top document's compartment), the script
// elements of a page, the change scripts, the end of a document's scripts with it, the interval
// timers, and the objects scripts see: window (the global itself, with its timers, its location,
// its parent and its frames), document with createElement and getElementById, navigator, and the
// element wrappers with their texts, attributes, style colour, table rows and child nodes.
#include "scr_utl_dom.h"

#include <jsapi.h>
#include <js/Array.h>
#include <js/Class.h>
#include <js/Conversions.h>
#include <js/GCAPI.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/PropertySpec.h>
#include <js/Proxy.h>
#include <js/Wrapper.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "diag_xhtml.h"
#include "dom_css.h"
#include "dom_xml.h"
#include "scr_host.h"
#include "xhtml_lay.h"

namespace {

const char APP_VERSION[] = "1.0 (KVR417-K4853-6A8.20au)";
const char PLATFORM[] = "TAVRIK";
const char USER_AGENT[] = "TAVRIK/1.0 (KVR417-K4853-6A8.20au)";
const char TIMER_FILE[] = "evnt";
const char CHANGE_FILE[] = "onChange";

struct doc_timer {
  int32_t id;
  int32_t period;
  uint32_t last;
  bool fresh;
  std::string text;
};

struct doc_scr {
  dom_doc* doc;
  JSObject* global;   // kept from collection by the script host
  std::vector<doc_timer> timers;
  int32_t next_id;
  uint32_t gen;       // tells this record's document from the earlier ones of its place
};
doc_scr g_docs[SCR_DOC_MAX];
uint32_t g_doc_gen;

enum : uint32_t { TREE_DEPTH_MAX = 64, PARENT_STEPS_MAX = 1024 };

// The nodes behind the element wrappers: a wrapper's slot holds its place here; a place whose
// document has ended has no node any more.
struct wrap_place {
  bool used;
  dom_node* node;
};
wrap_place g_wraps[SCR_WRAP_MAX];

doc_scr* rec_of(const dom_doc* d) {
  for (doc_scr& r : g_docs)
    if (r.doc && r.doc == d) return &r;
  return nullptr;
}

doc_scr* rec_of_global(JSObject* g) {
  for (doc_scr& r : g_docs)
    if (r.doc && r.global == g) return &r;
  return nullptr;
}

// The key that objects with a document as their private data hold: the record's place and
// generation, so that an object kept past its document finds none.
int32_t key_of(const doc_scr* r) { return int32_t(uint32_t(r - g_docs) | (r->gen << 8)); }

doc_scr* rec_of_key(const JS::Value& v) {
  if (!v.isInt32()) return nullptr;
  const uint32_t k = uint32_t(v.toInt32());
  doc_scr* r = (k & 0xFF) < SCR_DOC_MAX ? &g_docs[k & 0xFF] : nullptr;
  return r && r->doc && r->gen == (k >> 8) ? r : nullptr;
}

// The document of the window a native was called on (the global itself); null with the error
// reported.
doc_scr* window_rec(JSContext* cx, const JS::CallArgs& a) {
  JS::RootedObject self(cx);
  if (!a.computeThis(cx, &self)) return nullptr;
  if (doc_scr* r = self ? rec_of_global(self) : nullptr) return r;
  JS_ReportErrorASCII(cx, "unable to find priv pointer\n");
  return nullptr;
}

doc_scr* rec_for(dom_doc* d);

void add_msg(dom_doc* d, const char* text) {
  if (text && text[0]) dom_doc_msg(d, "%s", text);
}

bool fail(JSContext* cx, const char* fmt, int32_t n) {
  JS_ReportErrorASCII(cx, fmt, int(n));
  return false;
}

// A string argument as bytes (Latin-1); false when the engine cannot give it.
bool arg_text(JSContext* cx, JS::HandleValue v, std::string* out) {
  JS::RootedString s(cx, JS::ToString(cx, v));
  if (!s) return false;
  JS::UniqueChars c = JS_EncodeStringToLatin1(cx, s);
  if (!c) return false;
  *out = c.get();
  return true;
}

bool set_string(JSContext* cx, const char* text, JS::MutableHandleValue rv) {
  JSString* s = JS_NewStringCopyZ(cx, text);
  if (!s) return false;
  rv.setString(s);
  return true;
}

// ---- element wrappers ----

// The node's document is laid out again at the next periodic update.
void mark_changed(dom_node* n) {
  if (n->doc) n->doc->flags |= XHTML_DOC_CHANGED;
}

// The wrapper gives its reference back. A node out of the tree that no one holds any more is
// deleted by the next layout, which no item of the page points into then: the layout is due.
void wrap_finalize(JS::GCContext*, JSObject* obj) {
  const JS::Value v = JS::GetReservedSlot(obj, 0);
  if (!v.isInt32() || v.toInt32() < 0 || v.toInt32() >= int32_t(SCR_WRAP_MAX)) return;
  wrap_place& p = g_wraps[v.toInt32()];
  if (p.node && p.node->retain) --p.node->retain;
  if (p.node && !p.node->retain && dom_node_is_detached(p.node)) mark_changed(p.node);
  p = wrap_place{};
}

enum : uint32_t { WRAP_SLOT_PLACE = 0, WRAP_SLOT_STYLE = 1, WRAP_SLOTS = 2 };

const JSClassOps WRAP_OPS = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, wrap_finalize, nullptr, nullptr,
                             nullptr};
const JSClass WRAP_CLASS = {"Node", JSCLASS_HAS_RESERVED_SLOTS(WRAP_SLOTS) | JSCLASS_FOREGROUND_FINALIZE, &WRAP_OPS,
                            nullptr, nullptr, nullptr};
// The wrapper's prototype chain below the Node object: the element's own class for a select, a
// table or a cell, on the HTMLElement object. Each holds the Node object (and keeps it alive) in
// its slot; only the Node object holds the reference.
const JSClass ELEM_CLASS = {"HTMLElement", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};
const JSClass SELECT_CLASS = {"HTMLSelectElement", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};
const JSClass TABLE_CLASS = {"HTMLTableElement", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};
const JSClass CELL_CLASS = {"HTMLTableCellElement", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};
// An element's style: its slot holds the element's wrapper, which it keeps alive.
const JSClass STYLE_CLASS = {"style", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};

bool is_layer(const JSClass* c) { return c == &ELEM_CLASS || c == &SELECT_CLASS || c == &TABLE_CLASS || c == &CELL_CLASS; }

// The Node object of a wrapper or of one of its prototypes; null for anything else.
JSObject* wrapper_of(JSObject* obj) {
  if (obj && is_layer(JS::GetClass(obj))) {
    const JS::Value v = JS::GetReservedSlot(obj, 0);
    obj = v.isObject() ? &v.toObject() : nullptr;
  }
  return obj && JS::GetClass(obj) == &WRAP_CLASS ? obj : nullptr;
}

// The node of a wrapper, null when the value is none or its node is gone.
dom_node* node_of_obj(JSObject* obj) {
  obj = wrapper_of(obj);
  if (!obj) return nullptr;
  const JS::Value v = JS::GetReservedSlot(obj, WRAP_SLOT_PLACE);
  if (!v.isInt32() || v.toInt32() < 0 || v.toInt32() >= int32_t(SCR_WRAP_MAX)) return nullptr;
  return g_wraps[v.toInt32()].node;
}

dom_node* node_of_value(const JS::Value& v) { return v.isObject() ? node_of_obj(&v.toObject()) : nullptr; }

// The node of the wrapper a native was called on; null with the error reported.
dom_node* node_of_this(JSContext* cx, const JS::CallArgs& a) {
  JS::RootedObject self(cx);
  if (!a.computeThis(cx, &self)) return nullptr;
  if (dom_node* n = node_of_obj(self)) return n;
  JS_ReportErrorASCII(cx, "unable to find priv pointer\n");
  return nullptr;
}

bool get_text(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  dom_node* n = node_of_this(cx, a);
  if (!n) return false;
  if (!n->text) {
    a.rval().setUndefined();
    return true;
  }
  return set_string(cx, n->text, a.rval());
}

// A new text for the node: the old one replaced when it differs (an empty text removes it), the
// node's document marked changed for the next layout.
bool set_text(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  dom_node* n = node_of_this(cx, a);
  if (!n) return false;
  a.rval().setUndefined();
  if (argc < 1 || !a[0].isString()) return true;
  std::string t;
  if (!arg_text(cx, a[0], &t)) return false;
  if (n->text ? t == n->text : t.empty()) return true;
  dom_doc* d = n->doc;
  char* copy = nullptr;
  if (!t.empty()) {
    copy = static_cast<char*>(dom_alloc(d, uint32_t(t.size() + 1)));
    if (!copy) {
      JS_ReportOutOfMemory(cx);
      return false;
    }
    memcpy(copy, t.c_str(), t.size() + 1);
  }
  dom_free(d, n->text);
  n->text = copy;
  mark_changed(n);
  return true;
}

// The attribute's text as a string, "" when the element has none.
bool attr_value(JSContext* cx, dom_node* n, const dom_key& key, JS::MutableHandleValue rv) {
  const dom_node* a = dom_find(&key, nullptr, n->attr);
  return set_string(cx, a && a->text ? a->text : "", rv);
}

bool get_class(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  dom_node* n = node_of_this(cx, a);
  if (!n) return false;
  dom_key key;
  dom_key_of_id(DOM_ID_CLASS, &key);
  return attr_value(cx, n, key, a.rval());
}

bool set_class(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  dom_node* n = node_of_this(cx, a);
  if (!n) return false;
  a.rval().setUndefined();
  if (argc < 1 || !a[0].isString()) return true;
  std::string t;
  if (!arg_text(cx, a[0], &t)) return false;
  dom_key key;
  dom_key_of_id(DOM_ID_CLASS, &key);
  if (!dom_attr_set(n, &key, t.c_str())) {
    JS_ReportErrorASCII(cx, "unable to set class name\n");
    return false;
  }
  mark_changed(n);
  return true;
}

// The attribute name argument: a name of the page tree's table; false with the error reported.
bool attr_key(JSContext* cx, const JS::CallArgs& a, unsigned want, dom_key* key) {
  if (a.length() != want || !a[0].isString() || (want == 2 && !a[1].isString()))
    return fail(cx, "invalid args %i to appendChild\n", int32_t(a.length()));
  std::string name;
  if (!arg_text(cx, a[0], &name)) return false;
  if (dom_key_of_name(name.c_str(), key) == DOM_ID_UNKNOWN) {
    JS_ReportErrorASCII(cx, "invalid attribute names\n");
    return false;
  }
  return true;
}

bool get_attribute(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  dom_node* n = node_of_this(cx, a);
  dom_key key;
  if (!n || !attr_key(cx, a, 1, &key)) return false;
  return attr_value(cx, n, key, a.rval());
}

bool set_attribute(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  dom_node* n = node_of_this(cx, a);
  dom_key key;
  if (!n || !attr_key(cx, a, 2, &key)) return false;
  std::string value;
  if (!arg_text(cx, a[1], &value)) return false;
  if (!dom_attr_set(n, &key, value.c_str())) {
    JS_ReportErrorLatin1(cx, "string copyz failed for %s\n", value.c_str());
    return false;
  }
  mark_changed(n);
  a.rval().setUndefined();
  return true;
}

const JSPropertySpec WRAP_PROPS[] = {
    JS_PSGS("innerText", get_text, set_text, JSPROP_PERMANENT | JSPROP_ENUMERATE),
    JS_PSGS("innerHTML", get_text, set_text, JSPROP_PERMANENT | JSPROP_ENUMERATE),
    JS_PSGS("className", get_class, set_class, JSPROP_PERMANENT | JSPROP_ENUMERATE),
    JS_PS_END,
};

// ---- select lists and table cells ----

bool wrap_node(JSContext* cx, dom_node* n, JS::MutableHandleValue rv);

// An attribute read as a whole number; the fallback when it is missing or not one.
int32_t attr_int(dom_node* n, uint8_t id, int32_t fallback) {
  dom_key key;
  dom_key_of_id(id, &key);
  const dom_node* a = dom_find(&key, nullptr, n->attr);
  if (!a || !a->text || !a->text[0]) return fallback;
  char* end = nullptr;
  const long v = strtol(a->text, &end, 10);
  return *end || v < INT32_MIN || v > INT32_MAX ? fallback : int32_t(v);
}

// A whole-number argument stored as the attribute's text, the document marked changed.
bool set_attr_int(JSContext* cx, const JS::CallArgs& a, dom_node* n, uint8_t id, const char* fail_fmt) {
  a.rval().setUndefined();
  const double v = a.length() >= 1 && a[0].isNumber() ? a[0].toNumber() : NAN;
  if (!std::isfinite(v) || v != std::trunc(v) || v < INT32_MIN || v > INT32_MAX) {
    JS_ReportErrorASCII(cx, "expected integer for selectedIndex\n");
    return false;
  }
  char text[16];
  snprintf(text, sizeof text, "%d", int(v));
  dom_key key;
  dom_key_of_id(id, &key);
  if (!dom_attr_set(n, &key, text)) {
    JS_ReportErrorASCII(cx, fail_fmt, int(v));
    return false;
  }
  mark_changed(n);
  return true;
}

bool get_sel_index(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  dom_node* n = node_of_this(cx, a);
  if (!n) return false;
  a.rval().setInt32(attr_int(n, XHTML_ID_SELECTED_INDEX, 0));
  return true;
}

bool set_sel_index(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  dom_node* n = node_of_this(cx, a);
  return n && set_attr_int(cx, a, n, XHTML_ID_SELECTED_INDEX, "unable to set index to %i\n");
}

// The select's options: a new array of their wrappers at each read, its length the option count.
bool get_options(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  dom_node* n = node_of_this(cx, a);
  if (!n) return false;
  JS::RootedObject list(cx, JS::NewArrayObject(cx, 0));
  if (!list) return false;
  const uint8_t option = dom_id_of_name("option");
  uint32_t i = 0;
  dom_node* c = n->child;
  for (uint32_t k = 0; c && k < SCR_WRAP_MAX; ++k, c = c->next == n->child ? nullptr : c->next) {
    if (c->type != DOM_ELEM || c->id != option) continue;
    JS::RootedValue w(cx);
    if (!wrap_node(cx, c, &w) || !JS_SetElement(cx, list, i++, w)) return false;
  }
  a.rval().setObject(*list);
  return true;
}

bool get_col_span(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  dom_node* n = node_of_this(cx, a);
  if (!n) return false;
  a.rval().setInt32(attr_int(n, DOM_ID_COLSPAN, 1));
  return true;
}

bool set_col_span(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  dom_node* n = node_of_this(cx, a);
  return n && set_attr_int(cx, a, n, DOM_ID_COLSPAN, "invalid colspan value\n");
}

const JSPropertySpec SELECT_PROPS[] = {
    JS_PSGS("selectedIndex", get_sel_index, set_sel_index, JSPROP_PERMANENT | JSPROP_ENUMERATE),
    JS_PSG("options", get_options, JSPROP_PERMANENT | JSPROP_ENUMERATE),
    JS_PS_END,
};

const JSPropertySpec CELL_PROPS[] = {
    JS_PSGS("colSpan", get_col_span, set_col_span, JSPROP_PERMANENT | JSPROP_ENUMERATE),
    JS_PS_END,
};

// ---- the style of an element ----

// The node of the element whose style the native was called on; null with the error reported.
dom_node* node_of_style(JSContext* cx, const JS::CallArgs& a) {
  JS::RootedObject self(cx);
  if (!a.computeThis(cx, &self)) return nullptr;
  if (self && JS::GetClass(self) == &STYLE_CLASS) {
    const JS::Value w = JS::GetReservedSlot(self, 0);
    if (dom_node* n = node_of_value(w)) return n;
  }
  JS_ReportErrorASCII(cx, "unable to find priv pointer\n");
  return nullptr;
}

// Reading a style member gives nothing.
bool get_style_member(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return true;
}

// A colour name becomes the node's inline colour in place of the one it had; an unknown name
// leaves the style as it was, with the library's colour message in the document.
bool set_style_color(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  dom_node* n = node_of_style(cx, a);
  if (!n) return false;
  a.rval().setUndefined();
  if (argc < 1 || !a[0].isString()) return true;
  std::string t;
  if (!arg_text(cx, a[0], &t)) return false;
  dom_css_decl* decl = dom_css_value(n->doc, DOM_CSS_COLOR, t.c_str(), uint32_t(t.size()));
  if (!decl) return true;
  for (dom_css_decl* old = n->style; old;) {
    dom_css_decl* next = old->next == n->style ? nullptr : old->next;
    if (old->kind == DOM_CSS_COLOR) dom_css_decl_remove(n->doc, &n->style, old);
    old = next;
  }
  dom_css_decl_append(&n->style, decl);
  mark_changed(n);
  return true;
}

const JSPropertySpec STYLE_PROPS[] = {
    JS_PSGS("color", get_style_member, set_style_color, JSPROP_PERMANENT | JSPROP_ENUMERATE),
    JS_PS_END,
};

// The element's style object, made at the first read and kept with the wrapper.
bool get_style(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  JS::RootedObject self(cx);
  if (!node_of_this(cx, a) || !a.computeThis(cx, &self)) return false;
  self = wrapper_of(self);
  const JS::Value had = JS::GetReservedSlot(self, WRAP_SLOT_STYLE);
  if (had.isObject()) {
    a.rval().set(had);
    return true;
  }
  JS::RootedObject style(cx, JS_NewObject(cx, &STYLE_CLASS));
  if (!style || !JS_DefineProperties(cx, style, STYLE_PROPS)) return false;
  JS::SetReservedSlot(style, 0, JS::ObjectValue(*self));
  JS::SetReservedSlot(self, WRAP_SLOT_STYLE, JS::ObjectValue(*style));
  a.rval().setObject(*style);
  return true;
}

// ---- child nodes ----

// The last of the node's children, null when it has none.
bool get_last_child(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  dom_node* n = node_of_this(cx, a);
  if (!n) return false;
  if (!n->child || !n->child->prev) {
    a.rval().setNull();
    return true;
  }
  return wrap_node(cx, n->child->prev, a.rval());
}

// True when n is the node a or lies below it.
bool is_within(const dom_node* n, const dom_node* a) {
  for (uint32_t i = 0; n && i < PARENT_STEPS_MAX; ++i, n = n->parent)
    if (n == a) return true;
  return false;
}

uint32_t levels_above(const dom_node* n) {
  uint32_t k = 0;
  for (; n && n->parent && k < PARENT_STEPS_MAX; n = n->parent) ++k;
  return k;
}

// The levels of the subtree at n (1 for a node without children), counted up to limit + 1.
uint32_t levels_below(const dom_node* n, uint32_t limit) {
  if (!limit) return 1;
  uint32_t most = 0;
  const dom_node* c = n->child;
  for (uint32_t i = 0; c && i < 0x10000; ++i, c = c->next == n->child ? nullptr : c->next) {
    const uint32_t h = levels_below(c, limit - 1);
    if (h > most) most = h;
    if (most >= limit) break;
  }
  return most + 1;
}

// The child taken from its place and appended to the node's children. A node of another
// document, the node itself or one above it, or a tree that would grow deeper than the page
// tree's walks reach is refused as an invalid node.
bool append_child(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  dom_node* n = node_of_this(cx, a);
  if (!n) return false;
  dom_node* c = argc == 1 ? node_of_value(a[0]) : nullptr;
  if (!c) return fail(cx, "invalid args %i to appendChild\n", int32_t(argc));
  if (c->doc != n->doc || is_within(n, c) || levels_above(n) + levels_below(c, TREE_DEPTH_MAX) > TREE_DEPTH_MAX) {
    JS_ReportErrorASCII(cx, "invalid node\n");
    return false;
  }
  dom_node_add_child(n, c);
  mark_changed(n);
  a.rval().set(a[0]);
  return true;
}

// The child taken out of the tree and given back; it is deleted once no wrapper holds it.
bool remove_child(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  dom_node* n = node_of_this(cx, a);
  if (!n) return false;
  dom_node* c = argc == 1 ? node_of_value(a[0]) : nullptr;
  if (!c) return fail(cx, "invalid args %i to removeChild\n", int32_t(argc));
  if (c->parent != n) {
    JS_ReportErrorASCII(cx, "node not a child\n");
    return false;
  }
  mark_changed(n);
  dom_node_detach(c);
  a.rval().set(a[0]);
  return true;
}

// ---- tables ----

// A new row before the index-th row of the table, or after the last.
bool insert_row(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  dom_node* n = node_of_this(cx, a);
  if (!n) return false;
  const double v = argc == 1 && a[0].isNumber() ? a[0].toNumber() : NAN;
  if (!std::isfinite(v) || v != std::trunc(v) || v > INT32_MAX) return fail(cx, "invalid args %i to insertRow\n", int32_t(argc));
  if (v < 0) {
    JS_ReportErrorASCII(cx, "invalid insertRow index\n");
    return false;
  }
  const int32_t at = int32_t(v);
  dom_node* before = nullptr;
  int32_t row = 0;
  for (dom_node* c = n->child; c && !before; c = c->next == n->child ? nullptr : c->next)
    if (c->type == DOM_ELEM && c->id == XHTML_ID_TR && row++ == at) before = c;
  dom_key key;
  dom_key_of_id(XHTML_ID_TR, &key);
  dom_node* tr = dom_node_new(n->doc, nullptr, DOM_ELEM, &key, nullptr);
  if (!tr) return fail(cx, "could not new table row at idx %i\n", at);
  tr->doc = n->doc;
  dom_node_insert_before(n, tr, before);
  mark_changed(n);
  return wrap_node(cx, tr, a.rval());
}

const JSPropertySpec ELEM_STYLE_PROPS[] = {
    JS_PSG("style", get_style, JSPROP_PERMANENT | JSPROP_ENUMERATE),
    JS_PS_END,
};

const JSFunctionSpec ELEM_FNS[] = {
    JS_FN("getAttribute", get_attribute, 1, 0),
    JS_FN("setAttribute", set_attribute, 2, 0),
    JS_FS_END,
};

const JSFunctionSpec TABLE_FNS[] = {
    JS_FN("insertRow", insert_row, 1, 0),
    JS_FS_END,
};

const JSPropertySpec NODE_PROPS[] = {
    JS_PSG("lastChild", get_last_child, JSPROP_PERMANENT | JSPROP_ENUMERATE),
    JS_PS_END,
};

const JSFunctionSpec NODE_FNS[] = {
    JS_FN("appendChild", append_child, 1, 0),
    JS_FN("removeChild", remove_child, 1, 0),
    JS_FS_END,
};

// One object of the chain with its members, on the proto given; null on a failure.
JSObject* new_layer(JSContext* cx, const JSClass* cls, JS::HandleObject proto, const JSPropertySpec* props,
                    const JSPropertySpec* more, const JSFunctionSpec* fns) {
  JS::RootedObject o(cx, JS_NewObjectWithGivenProto(cx, cls, proto));
  if (!o || (props && !JS_DefineProperties(cx, o, props)) || (more && !JS_DefineProperties(cx, o, more)) ||
      (fns && !JS_DefineFunctions(cx, o, fns)))
    return nullptr;
  return o;
}

// A new wrapper of the node, holding one reference on it: the Node object on the element's
// class object (for a select, a table or a cell) on its HTMLElement object. False with the error
// reported.
bool wrap_node(JSContext* cx, dom_node* n, JS::MutableHandleValue rv) {
  int32_t place = -1;
  for (int32_t tries = 0; tries < 2 && place < 0; ++tries) {
    if (tries) JS_GC(cx);
    for (uint32_t i = 0; i < SCR_WRAP_MAX && place < 0; ++i)
      if (!g_wraps[i].used) place = int32_t(i);
  }
  if (place < 0) {
    JS_ReportErrorASCII(cx, "could not create node %s\n", n->name ? n->name : "");
    return false;
  }
  JS::RootedObject base(cx, JS::GetRealmObjectPrototype(cx));
  JS::RootedObject elem(cx, base ? new_layer(cx, &ELEM_CLASS, base, WRAP_PROPS, ELEM_STYLE_PROPS, ELEM_FNS) : nullptr);
  if (!elem) return false;
  JS::RootedObject kind(cx, elem);
  if (n->id == XHTML_ID_SELECT) kind = new_layer(cx, &SELECT_CLASS, elem, SELECT_PROPS, nullptr, nullptr);
  if (n->id == XHTML_ID_TABLE) kind = new_layer(cx, &TABLE_CLASS, elem, nullptr, nullptr, TABLE_FNS);
  if (n->id == DOM_ID_TD) kind = new_layer(cx, &CELL_CLASS, elem, CELL_PROPS, nullptr, nullptr);
  if (!kind) return false;
  JS::RootedObject w(cx, JS_NewObjectWithGivenProto(cx, &WRAP_CLASS, kind));
  if (!w) return false;
  g_wraps[place] = wrap_place{true, n};
  ++n->retain;
  JS::SetReservedSlot(w, WRAP_SLOT_PLACE, JS::Int32Value(place));
  JS::SetReservedSlot(elem, 0, JS::ObjectValue(*w));
  if (kind != elem) JS::SetReservedSlot(kind, 0, JS::ObjectValue(*w));
  if (!JS_DefineProperties(cx, w, NODE_PROPS) || !JS_DefineFunctions(cx, w, NODE_FNS)) return false;
  rv.setObject(*w);
  return true;
}

// ---- document ----

struct id_search {
  uint8_t attr;
  const char* value;
  dom_node* found;
};

int32_t match_id(void* user, dom_node* n) {
  auto* s = static_cast<id_search*>(user);
  if (n->type != DOM_ELEM || !dom_find_attr(s->attr, s->value, n->attr)) return 0;
  s->found = n;
  return 1;
}

const JSClass DOCUMENT_CLASS = {"document", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};

// The document of the document object a native was called on; null with the error reported.
doc_scr* document_rec(JSContext* cx, const JS::CallArgs& a) {
  JS::RootedObject self(cx);
  if (!a.computeThis(cx, &self)) return nullptr;
  if (doc_scr* r = self && JS::GetClass(self) == &DOCUMENT_CLASS ? rec_of_key(JS::GetReservedSlot(self, 0)) : nullptr)
    return r;
  JS_ReportErrorASCII(cx, "unable to find priv pointer\n");
  return nullptr;
}

bool get_element_by_id(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setNull();
  if (argc != 1 || !a[0].isString()) return fail(cx, "invalid args %i to getElementById\n", int32_t(argc));
  doc_scr* r = document_rec(cx, a);
  if (!r) return false;
  std::string id;
  if (!arg_text(cx, a[0], &id)) return false;
  id_search s{dom_id_of_name("id"), id.c_str(), nullptr};
  dom_walk(&s, r->doc->root, match_id);
  if (!s.found) {
    JS_ReportErrorLatin1(cx, "element with id %s not found\n", id.c_str());
    return false;
  }
  return wrap_node(cx, s.found, a.rval());
}

// A new element of a name of the page tree's table, outside the tree until it is appended.
bool create_element(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setNull();
  if (argc != 1 || !a[0].isString()) return fail(cx, "invalid args %i to getElementById\n", int32_t(argc));
  doc_scr* r = document_rec(cx, a);
  if (!r) return false;
  std::string name;
  if (!arg_text(cx, a[0], &name)) return false;
  dom_key key;
  if (dom_key_of_name(name.c_str(), &key) == DOM_ID_UNKNOWN) {
    JS_ReportErrorLatin1(cx, "unsupported element name %s\n", name.c_str());
    return false;
  }
  dom_node* n = dom_node_new(r->doc, nullptr, DOM_ELEM, &key, nullptr);
  if (!n) {
    JS_ReportErrorLatin1(cx, "could not create node %s\n", name.c_str());
    return false;
  }
  n->doc = r->doc;
  dom_node_detach(n);
  return wrap_node(cx, n, a.rval());
}

const JSFunctionSpec DOCUMENT_FNS[] = {
    JS_FN("createElement", create_element, 1, 0),
    JS_FN("getElementById", get_element_by_id, 1, 0),
    JS_FS_END,
};

// ---- navigator ----

bool nav_value(JSContext* cx, unsigned argc, JS::Value* vp, const char* text) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  return set_string(cx, text, a.rval());
}
bool nav_app_version(JSContext* cx, unsigned argc, JS::Value* vp) { return nav_value(cx, argc, vp, APP_VERSION); }
bool nav_platform(JSContext* cx, unsigned argc, JS::Value* vp) { return nav_value(cx, argc, vp, PLATFORM); }
bool nav_user_agent(JSContext* cx, unsigned argc, JS::Value* vp) { return nav_value(cx, argc, vp, USER_AGENT); }
bool nav_set(JSContext* cx, unsigned, JS::Value*) {
  JS_ReportErrorASCII(cx, "set navigator property not suppported\n");
  return false;
}

const JSPropertySpec NAVIGATOR_PROPS[] = {
    JS_PSGS("appVersion", nav_app_version, nav_set, JSPROP_PERMANENT | JSPROP_ENUMERATE),
    JS_PSGS("platform", nav_platform, nav_set, JSPROP_PERMANENT | JSPROP_ENUMERATE),
    JS_PSGS("userAgent", nav_user_agent, nav_set, JSPROP_PERMANENT | JSPROP_ENUMERATE),
    JS_PS_END,
};

// ---- window: the timers and the location ----

bool set_interval(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setUndefined();
  if (argc != 2 || !a[0].isString() || !a[1].isNumber()) return fail(cx, "invalid args %i to setInterval\n", int32_t(argc));
  doc_scr* r = window_rec(cx, a);
  if (!r) return false;
  const double ms = std::trunc(a[1].toNumber());
  // A negative period stops the script without a word.
  if (ms < 0) return false;
  std::string text;
  if (!arg_text(cx, a[0], &text)) return false;
  if (text.empty()) {
    JS_ReportErrorASCII(cx, "unable to allocate event\n");
    return false;
  }
  const int32_t id = r->next_id++;
  r->timers.push_back(doc_timer{id, ms > INT32_MAX ? INT32_MAX : int32_t(ms), 0, true, text});
  a.rval().setInt32(id);
  return true;
}

bool clear_interval(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setUndefined();
  if (argc != 1 || !a[0].isNumber()) return fail(cx, "invalid args %i to clearInterval\n", int32_t(argc));
  doc_scr* r = window_rec(cx, a);
  int32_t id = 0;
  if (!r || !JS::ToInt32(cx, a[0], &id)) return false;
  for (size_t i = 0; i < r->timers.size(); ++i) {
    if (r->timers[i].id != id) continue;
    r->timers.erase(r->timers.begin() + long(i));
    return true;
  }
  // An identifier never given stops the script without a word.
  return false;
}

bool get_location(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  doc_scr* r = window_rec(cx, a);
  return r && set_string(cx, r->doc->path ? r->doc->path : "", a.rval());
}

// A new page for the window's document: a path from the root as it stands, any other beside the
// document, at most 127 characters either way. The document is reloaded from it at the next
// periodic update. Values other than strings are ignored.
bool set_location(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  doc_scr* r = window_rec(cx, a);
  if (!r) return false;
  a.rval().setUndefined();
  if (argc < 1 || !a[0].isString()) return true;
  std::string name;
  if (!arg_text(cx, a[0], &name)) return false;
  char path[DOM_PATH_MAX + 1];
  const bool fits = name[0] == '/' ? name.size() <= DOM_PATH_MAX && snprintf(path, sizeof path, "%s", name.c_str()) > 0
                                   : !name.empty() && dom_rel_path(r->doc, name.c_str(), path, sizeof path) == DOM_OK;
  if (!fits) {
    JS_ReportErrorLatin1(cx, "invalid location %s\n", name.c_str());
    return false;
  }
  if (dom_doc_set_path(r->doc, path) != DOM_OK) {
    JS_ReportOutOfMemory(cx);
    return false;
  }
  r->doc->flags |= uint32_t(XHTML_DOC_CHANGED) | uint32_t(DOM_F_NEW_PATH);
  return true;
}

// The parent document's window; the top document's is its own.
bool get_parent(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  doc_scr* r = window_rec(cx, a);
  if (!r) return false;
  doc_scr* p = r->doc->parent ? rec_for(r->doc->parent) : r;
  if (!p) {
    JS_ReportErrorASCII(cx, "unable to find priv pointer\n");
    return false;
  }
  a.rval().setObject(*p->global);
  return true;
}

// ---- window.frames ----

// frames[n] is the window of the document's n-th frame (null without one); any other property
// is the frames object itself, and writes are taken and dropped.
const char FRAMES_FAMILY = 0;
const JSClass FRAMES_CLASS = {"Windowframes", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};

dom_doc* nth_frame(dom_doc* d, uint32_t n) {
  dom_doc* c = d->children;
  for (uint32_t i = 0; c && i < n && i < SCR_DOC_MAX; ++i) c = c->next == d->children ? nullptr : c->next;
  return c && n < SCR_DOC_MAX ? c : nullptr;
}

class frames_handler : public js::ForwardingProxyHandler {
 public:
  constexpr frames_handler() : js::ForwardingProxyHandler(&FRAMES_FAMILY) {}
  bool get(JSContext*, JS::HandleObject proxy, JS::HandleValue, JS::HandleId id,
           JS::MutableHandleValue vp) const override {
    if (!id.isInt()) {
      vp.setObject(*proxy);
      return true;
    }
    vp.setNull();
    doc_scr* r = rec_of_key(JS::GetReservedSlot(js::GetProxyTargetObject(proxy), 0));
    dom_doc* f = r && id.toInt() >= 0 ? nth_frame(r->doc, uint32_t(id.toInt())) : nullptr;
    doc_scr* fr = f ? rec_for(f) : nullptr;
    if (fr) vp.setObject(*fr->global);
    return true;
  }
  bool set(JSContext*, JS::HandleObject, JS::HandleId, JS::HandleValue, JS::HandleValue,
           JS::ObjectOpResult& result) const override {
    return result.succeed();
  }
};
const frames_handler FRAMES_HANDLER;

JSObject* new_frames(JSContext* cx, const doc_scr* r) {
  JS::RootedObject target(cx, JS_NewObject(cx, &FRAMES_CLASS));
  if (!target) return nullptr;
  JS::SetReservedSlot(target, 0, JS::Int32Value(key_of(r)));
  JS::RootedValue priv(cx, JS::ObjectValue(*target));
  return js::NewProxyObject(cx, &FRAMES_HANDLER, priv, nullptr);
}

const JSFunctionSpec WINDOW_FNS[] = {
    JS_FN("setInterval", set_interval, 2, 0),
    JS_FN("clearInterval", clear_interval, 1, 0),
    JS_FS_END,
};

// ---- the document's script global ----

// window (with its location, parent and frames), document and navigator on a new global.
bool set_up_global(JSContext* cx, JS::HandleObject g, const doc_scr* r) {
  JSAutoRealm ar(cx, g);
  JS::RootedValue gv(cx, JS::ObjectValue(*g));
  if (!JS_DefineProperty(cx, g, "window", gv, JSPROP_PERMANENT | JSPROP_READONLY) || !JS_DefineFunctions(cx, g, WINDOW_FNS) ||
      !JS_DefineProperty(cx, g, "location", get_location, set_location, JSPROP_PERMANENT) ||
      !JS_DefineProperty(cx, g, "parent", get_parent, nullptr, JSPROP_PERMANENT))
    return false;
  JS::RootedObject frames(cx, new_frames(cx, r));
  JS::RootedObject doc(cx, JS_NewObject(cx, &DOCUMENT_CLASS));
  JS::RootedObject nav(cx, JS_NewPlainObject(cx));
  if (!frames || !doc || !nav || !JS_DefineFunctions(cx, doc, DOCUMENT_FNS) || !JS_DefineProperties(cx, nav, NAVIGATOR_PROPS))
    return false;
  JS::SetReservedSlot(doc, 0, JS::Int32Value(key_of(r)));
  JS::RootedValue fv(cx, JS::ObjectValue(*frames)), dv(cx, JS::ObjectValue(*doc)), nv(cx, JS::ObjectValue(*nav));
  return JS_DefineProperty(cx, g, "frames", fv, JSPROP_PERMANENT | JSPROP_READONLY) &&
         JS_DefineProperty(cx, g, "document", dv, JSPROP_PERMANENT | JSPROP_READONLY) &&
         JS_DefineProperty(cx, g, "navigator", nv, JSPROP_PERMANENT | JSPROP_READONLY);
}

// The document's script record, made with its global at the first call (a frame's in the
// compartment of its top document's, made first); null when the engine or a place is missing.
doc_scr* rec_for(dom_doc* d) {
  if (doc_scr* r = rec_of(d)) return r;
  dom_doc* top = d;
  for (uint32_t i = 0; top->parent && i < SCR_DOC_MAX; ++i) top = top->parent;
  doc_scr* top_rec = top != d ? rec_for(top) : nullptr;
  if (top != d && !top_rec) return nullptr;
  doc_scr* r = nullptr;
  for (doc_scr& x : g_docs)
    if (!x.doc && !r) r = &x;
  JSContext* cx = r ? scr_task_cx() : nullptr;
  if (!cx) return nullptr;
  scr_task_set_gc_step(SCR_GC_STEP_PAGE);
  scr_run_mark in_engine;
  JSObject* g = scr_global_new_beside(cx, top_rec ? top_rec->global : nullptr);
  if (!g) return nullptr;
  JS::RootedObject rg(cx, g);
  r->doc = d;
  r->global = g;
  r->timers.clear();
  r->next_id = 1;
  r->gen = ++g_doc_gen & 0x7FFFFF;
  if (!set_up_global(cx, rg, r)) {
    JS_ClearPendingException(cx);
    scr_global_free(g);
    *r = doc_scr{};
    return nullptr;
  }
  return r;
}

// Runs the text in the document's global; a failure's report becomes a message of the document.
// False on a failure with a report (a script stopped without a word has none).
bool run_in(doc_scr* r, const char* text, uint32_t len, const char* file) {
  char out[SCR_RPT_SIZE];
  if (scr_run(scr_task_cx(), r->global, text, len, file, 1, out, sizeof out) || !out[0]) return true;
  add_msg(r->doc, out);
  return false;
}

// The text of a script file: beside the document, else by the name itself; false when neither
// opens or the text does not fit.
bool read_src(dom_doc* d, const char* src, std::string* text) {
  int32_t h = dom_io_open_rel(d, src, 0);
  if (h == 0 || (h < 0 && h >= -60)) h = dom_io_open(d, src, 0);
  if (h == 0 || (h < 0 && h >= -60)) return false;
  text->clear();
  char buf[4096];
  for (;;) {
    const int32_t n = dom_io_read(d, h, buf, sizeof buf);
    if (n > 0) text->append(buf, size_t(n));
    if (n < int32_t(sizeof buf) || text->size() > SCR_SRC_MAX) break;
  }
  dom_io_close(d, h);
  return text->size() <= SCR_SRC_MAX;
}

}  // namespace

extern "C" {

void scr_dom_script_elem(dom_doc* d, dom_node* script) {
  if (!d || !script) return;
  doc_scr* r = rec_for(d);
  if (!r) return;
  const dom_node* src = dom_find_attr(dom_id_of_name("src"), nullptr, script->attr);
  if (src && src->text) {
    std::string text;
    if (!read_src(d, src->text, &text)) {
      dom_doc_msg(d, "unable to open script %s\n", src->text);
      return;
    }
    if (!run_in(r, text.data(), uint32_t(text.size()), src->text))
      dom_doc_msg(d, "error %i parsing script %s\n", int(SCR_ERR_SETUP), src->text);
    return;
  }
  if (!script->text) return;
  if (!run_in(r, script->text, uint32_t(strlen(script->text)), "")) dom_doc_msg(d, "error parsing script %s\n", script->text);
}

void scr_dom_doc_end(dom_doc* d) {
  doc_scr* r = rec_of(d);
  if (!r) return;
  JSContext* cx = scr_task_cx();
  scr_global_free(r->global);
  *r = doc_scr{};
  if (cx) JS_GC(cx);
  // Wrappers still held elsewhere lose their node with the tree.
  for (wrap_place& p : g_wraps)
    if (p.used && p.node && p.node->doc == d) p.node = nullptr;
}

void scr_dom_tick(dom_doc* top, uint32_t now_ms) {
  dom_doc* d = top;
  dom_doc* first_child = top ? top->children : nullptr;
  for (uint32_t i = 0; d && i < SCR_DOC_MAX; ++i) {
    if (doc_scr* r = rec_of(d)) {
      // Timers run in the order they were set; one that a run removes is not run after it.
      std::vector<int32_t> ids;
      for (const doc_timer& t : r->timers) ids.push_back(t.id);
      for (int32_t id : ids) {
        doc_timer* t = nullptr;
        for (doc_timer& x : r->timers)
          if (x.id == id) t = &x;
        if (!t) continue;
        if (t->fresh) {
          t->fresh = false;
          t->last = now_ms;
          continue;
        }
        if (now_ms + SCR_TIMER_SLACK_MS < t->last + uint32_t(t->period)) continue;
        t->last = now_ms;
        const std::string text = t->text;
        run_in(r, text.data(), uint32_t(text.size()), TIMER_FILE);
      }
    }
    d = d == top ? first_child : (d->next == first_child ? nullptr : d->next);
  }
}

void scr_dom_on_change(dom_node* select) {
  if (!select || !select->doc) return;
  const dom_node* a = dom_find_attr(dom_id_of_name("onchange"), nullptr, select->attr);
  if (!a || !a->text || !a->text[0]) return;
  doc_scr* r = rec_for(select->doc);
  if (!r) return;
  if (!run_in(r, a->text, uint32_t(strlen(a->text)), CHANGE_FILE))
    dom_doc_msg(select->doc, "error parsing onEvent script %s\n", a->text);
}

bool scr_dom_has_scripts(const dom_doc* d) { return d && rec_of(d) != nullptr; }

}  // extern "C"
