// Page scripts of the diagnostics task: each page document's script global in the display
// task's engine context (made at its first script element), the script elements the page parser
// hands over (inline text or a src file), the interval timers run at the periodic update, the
// window, document and navigator objects and the element wrappers scripts get, and the end of a
// document's scripts with the document.
#pragma once
#include <cstdint>

struct dom_doc;
struct dom_node;

enum : uint32_t {
  SCR_DOC_MAX = 16,          // documents with scripts at once (a page and its frames)
  SCR_TIMER_SLACK_MS = 100,  // a timer runs when its period is this close
  SCR_WRAP_MAX = 256,        // element wrappers alive at once
  SCR_SRC_MAX = 0x10000,     // a script file's text
};

extern "C" {
// The parser's script-element operation: runs the element's text, or the file its src names
// (beside the document, else by the name itself); failures become the document's messages.
void scr_dom_script_elem(dom_doc* d, dom_node* script);
// The document's end: its timers and its script global go, and the wrappers of its nodes are
// collected (any still held by a script are cut off from the node) before the tree is freed.
void scr_dom_doc_end(dom_doc* d);
// The periodic update: the timers of the document and of its frames, at the millisecond clock.
void scr_dom_tick(dom_doc* top, uint32_t now_ms);
// The user changed the select list's entry: its onchange text runs (file name "onChange") in its
// document's global; a failure adds "error parsing onEvent script %s\n" to the document.
void scr_dom_on_change(dom_node* select);
// True when the document has a script global.
bool scr_dom_has_scripts(const dom_doc* d);
}
