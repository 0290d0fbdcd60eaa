// The diagnostics pages' documents: the page files' access for the document library and the
// loading of a page with its frames.
#pragma once
#include <cstdint>

#include "dom_xml.h"
#include "fil_zip.h"

enum : uint32_t {
  XHTML_READ_SIZE = 256,
  XHTML_FRAMES_MAX = 4,
  XHTML_FRAME_PATH = 128,
};

// Name ids of the document library's table that the pages use.
enum : uint8_t {
  XHTML_ID_BODY = 5,
  XHTML_ID_FRAME = 20,
  XHTML_ID_FRAMESET = 21,
  XHTML_ID_HTML = 27,
  XHTML_ID_SELECT = 45,
  XHTML_ID_SELECTED_INDEX = 47,
  XHTML_ID_SRC = 51,
  XHTML_ID_TABLE = 52,
  XHTML_ID_TR = 58,
};

extern "C" {
// The archive every page file is read from while it is set; null: the file system.
void dom_prj_set_arch(fil_zip_arch* arch);
// The document operations of every page document.
dom_io_ops dom_prj_ops(void);
// The page scripts' operations that the page documents get (null: documents without scripts).
void dom_prj_set_scripts(void (*script)(dom_doc* d, dom_node* n), void (*cleanup)(dom_doc* d));

// Loads the page at the path: the top document, and for a frameset its frame documents. The
// top document, or null when no page is shown (no memory, or the frames' last parse failed);
// a page that did not parse stays with its messages.
dom_doc* xhtml_load(const char* path);
// The same, with the top document's parse result in *parse (DOM_EINVAL without a document).
dom_doc* xhtml_load_rc(const char* path, int32_t* parse);
// Every document of the tree whose location a script set is reloaded from its new path (the top
// document with its frames dropped); the number reloaded.
uint32_t xhtml_reload_marked(dom_doc* top);
// The whole tree destroyed.
void xhtml_unload(dom_doc* top);
// The html element of the document, and its first child element of the id (null: none).
dom_node* xhtml_child(dom_node* parent, uint8_t id);
dom_node* xhtml_html(const dom_doc* d);
}
