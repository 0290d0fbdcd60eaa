// Page scripts of the diagnostics task: the script global of each page document (in the display
// task's engine context, its frames beside it), the script elements of a page, the change of a
// document's scripts with its end, the interval timers, and the objects scripts see: window (the
// global itself, with its timers and location), document with getElementById, navigator, and
// the element wrappers with their texts.
#include "scr_utl_dom.h"

#include <jsapi.h>
#include <js/Array.h>
#include <js/Class.h>
#include <js/Conversions.h>
#include <js/GCAPI.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/PropertySpec.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "diag_xhtml.h"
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
};
doc_scr g_docs[SCR_DOC_MAX];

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

// The document whose script is running.
doc_scr* running_rec(JSContext* cx) { return rec_of_global(JS::CurrentGlobalOrNull(cx)); }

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

void wrap_finalize(JS::GCContext*, JSObject* obj) {
  const JS::Value v = JS::GetReservedSlot(obj, 0);
  if (!v.isInt32() || v.toInt32() < 0 || v.toInt32() >= int32_t(SCR_WRAP_MAX)) return;
  wrap_place& p = g_wraps[v.toInt32()];
  if (p.node && p.node->retain) --p.node->retain;
  p = wrap_place{};
}

const JSClassOps WRAP_OPS = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, wrap_finalize, nullptr, nullptr,
                             nullptr};
const JSClass WRAP_CLASS = {"HTMLElement", JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE, &WRAP_OPS,
                            nullptr, nullptr, nullptr};

// The node of the wrapper a native was called on; null with the error reported.
dom_node* node_of_this(JSContext* cx, const JS::CallArgs& a) {
  JS::RootedObject self(cx);
  if (!a.computeThis(cx, &self)) return nullptr;
  if (self && JS::GetClass(self) == &WRAP_CLASS) {
    const JS::Value v = JS::GetReservedSlot(self, 0);
    if (v.isInt32() && v.toInt32() >= 0 && v.toInt32() < int32_t(SCR_WRAP_MAX)) {
      if (dom_node* n = g_wraps[v.toInt32()].node) return n;
    }
  }
  JS_ReportErrorASCII(cx, "unable to find priv pointer\n");
  return nullptr;
}

// The node's document is laid out again at the next periodic update.
void mark_changed(dom_node* n) {
  if (n->doc) n->doc->flags |= XHTML_DOC_CHANGED;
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

const JSFunctionSpec WRAP_FNS[] = {
    JS_FN("getAttribute", get_attribute, 1, 0),
    JS_FN("setAttribute", set_attribute, 2, 0),
    JS_FS_END,
};

// A new wrapper of the node, holding one reference on it; false with the error reported.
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
  JS::RootedObject w(cx, JS_NewObject(cx, &WRAP_CLASS));
  if (!w) return false;
  g_wraps[place] = wrap_place{true, n};
  ++n->retain;
  JS::SetReservedSlot(w, 0, JS::Int32Value(place));
  if (!JS_DefineProperties(cx, w, WRAP_PROPS) || !JS_DefineFunctions(cx, w, WRAP_FNS)) return false;
  if (n->id == XHTML_ID_SELECT && !JS_DefineProperties(cx, w, SELECT_PROPS)) return false;
  if (n->id == DOM_ID_TD && !JS_DefineProperties(cx, w, CELL_PROPS)) return false;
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

bool get_element_by_id(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs a = JS::CallArgsFromVp(argc, vp);
  a.rval().setNull();
  if (argc != 1 || !a[0].isString()) return fail(cx, "invalid args %i to getElementById\n", int32_t(argc));
  doc_scr* r = running_rec(cx);
  if (!r) {
    JS_ReportErrorASCII(cx, "unable to find priv pointer\n");
    return false;
  }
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

const JSFunctionSpec DOCUMENT_FNS[] = {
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
  doc_scr* r = running_rec(cx);
  if (!r) {
    JS_ReportErrorASCII(cx, "unable to find priv pointer\n");
    return false;
  }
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
  doc_scr* r = running_rec(cx);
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
  doc_scr* r = running_rec(cx);
  return set_string(cx, r && r->doc->path ? r->doc->path : "", a.rval());
}

const JSFunctionSpec WINDOW_FNS[] = {
    JS_FN("setInterval", set_interval, 2, 0),
    JS_FN("clearInterval", clear_interval, 1, 0),
    JS_FS_END,
};

// ---- the document's script global ----

// window, document and navigator on a new global.
bool set_up_global(JSContext* cx, JS::HandleObject g) {
  JSAutoRealm ar(cx, g);
  JS::RootedValue gv(cx, JS::ObjectValue(*g));
  if (!JS_DefineProperty(cx, g, "window", gv, JSPROP_PERMANENT | JSPROP_READONLY) || !JS_DefineFunctions(cx, g, WINDOW_FNS) ||
      !JS_DefineProperty(cx, g, "location", get_location, nullptr, JSPROP_PERMANENT))
    return false;
  JS::RootedObject doc(cx, JS_NewPlainObject(cx));
  JS::RootedObject nav(cx, JS_NewPlainObject(cx));
  if (!doc || !nav || !JS_DefineFunctions(cx, doc, DOCUMENT_FNS) || !JS_DefineProperties(cx, nav, NAVIGATOR_PROPS))
    return false;
  JS::RootedValue dv(cx, JS::ObjectValue(*doc)), nv(cx, JS::ObjectValue(*nav));
  return JS_DefineProperty(cx, g, "document", dv, JSPROP_PERMANENT | JSPROP_READONLY) &&
         JS_DefineProperty(cx, g, "navigator", nv, JSPROP_PERMANENT | JSPROP_READONLY);
}

// The document's script record, made with its global at the first call; null when the engine or
// a place is missing.
doc_scr* rec_for(dom_doc* d) {
  if (doc_scr* r = rec_of(d)) return r;
  doc_scr* r = nullptr;
  for (doc_scr& x : g_docs)
    if (!x.doc && !r) r = &x;
  JSContext* cx = r ? scr_task_cx() : nullptr;
  if (!cx) return nullptr;
  scr_task_set_gc_step(SCR_GC_STEP_PAGE);
  scr_run_mark in_engine;
  JSObject* g = scr_global_new(cx);
  if (!g) return nullptr;
  JS::RootedObject rg(cx, g);
  if (!set_up_global(cx, rg)) {
    JS_ClearPendingException(cx);
    scr_global_free(g);
    return nullptr;
  }
  r->doc = d;
  r->global = g;
  r->timers.clear();
  r->next_id = 1;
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
