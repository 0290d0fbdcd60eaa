// The document library: a small non-validating XML and XHTML parser (a push tokenizer fed in
// chunks, in a fixed work area), the document tree it builds of element and attribute nodes, and
// the style sheets that a document links. Every allocation, file access and message goes through
// the callback record given at the document's creation; the library touches neither files nor
// memory itself.
#pragma once
#include <cstdarg>
#include <cstdint>

struct dom_doc;
struct dom_node;
struct dom_css_rule;
struct dom_css_decl;

// The caller's callbacks; the first argument of each is the document (null for the allocation of
// the document itself).
struct dom_io_ops {
  void (*close)(dom_doc* d, int32_t h);
  int32_t (*open)(dom_doc* d, const char* path, uint32_t mode);   // 0 or -60..-1: failure
  void* unused2;
  int32_t (*read)(dom_doc* d, int32_t h, void* buf, uint32_t len);  // short: end; negative: error
  void (*msg)(dom_doc* d, const char* fmt, va_list ap);
  void (*free)(dom_doc* d, void* p);
  void* (*alloc)(dom_doc* d, uint32_t size);
  void* (*realloc)(dom_doc* d, void* p, uint32_t size);
  void (*cleanup)(dom_doc* d);             // when the document is cleared, only with script set
  void* unused9;
  void (*script)(dom_doc* d, dom_node* n);  // an element "script" has ended
};

enum : uint32_t {
  DOM_NAME_CNT = 64,
  DOM_ID_UNKNOWN = 63,
  DOM_MSG_SLOTS = 5,
  DOM_MSG_MAX = 127,
  DOM_PATH_MAX = 127,
  // Document flags.
  DOM_F_TRIM = 0x1,
  DOM_F_PATH = 0x2,
  DOM_F_KEEP_UNKNOWN = 0x4,
  DOM_F_NEW_PATH = 0x8,
  // Node types and flags.
  DOM_ELEM = 1,
  DOM_ATTR = 2,
  DOM_N_OWN_NAME = 0x2,
};

enum : int32_t { DOM_OK = 0, DOM_EINVAL = -15, DOM_ENOMEM = -26, DOM_EFULL = -27 };

// Name ids of the table that the library itself looks for.
enum : uint8_t {
  DOM_ID_CLASS = 6,
  DOM_ID_COLSPAN = 9,
  DOM_ID_HR = 23,
  DOM_ID_HREF = 24,
  DOM_ID_LINK = 32,
  DOM_ID_P = 38,
  DOM_ID_REL = 42,
  DOM_ID_SCRIPT = 44,
  DOM_ID_TD = 53,
  DOM_ID_TYPE = 59,
};

// A name to look for or to give a node: its id and, for id 63 only, the name itself.
struct dom_key {
  uint8_t id;
  const char* name;
};

// An element or an attribute; an attribute uses the fields up to the parent.
struct dom_node {
  uint8_t type;
  uint8_t flags;
  uint8_t id;
  const char* name;
  char* text;
  uint32_t retain;
  dom_node* prev;
  dom_node* next;
  dom_node* parent;
  // Elements only.
  dom_node* child;
  dom_doc* doc;
  uint32_t depth;
  dom_node* attr;
  dom_css_decl* style;
};

struct dom_build_ctx;

struct dom_doc {
  dom_node* root;
  dom_node* detached;
  dom_build_ctx* ctx;
  uint32_t flags;
  char* path;
  dom_css_rule* rules;
  dom_io_ops io;
  char* msgs[DOM_MSG_SLOTS];
  dom_doc* children;       // first child document
  dom_doc* parent;         // the owning document
  dom_doc* prev;           // the ring of the parent's child documents
  dom_doc* next;
};

// ---- the tokenizer ----

struct dom_xml_prs;
typedef void (*dom_text_cb)(dom_xml_prs* p, const char* text, uint32_t len);
typedef void (*dom_end_cb)(dom_xml_prs* p, const char* name);
typedef void (*dom_start_cb)(dom_xml_prs* p, const char* name, const char* const* pairs, uint32_t cnt);

struct dom_xml_setup {
  void* user;
  uint32_t max_attrs;
  uint32_t max_open;
  dom_text_cb on_text;
  dom_end_cb on_end;
  dom_start_cb on_start;
  void* work;
  uint32_t work_size;
};

enum : uint32_t {
  DOM_PRS_WORK = 1270,
  DOM_PRS_MAX_ATTRS = 30,
  DOM_PRS_MAX_OPEN = 30,
  DOM_PRS_ERR_MAX = 79,
};

extern "C" {
// ---- names and texts ----
const char* dom_name_of_id(uint32_t id);
uint8_t dom_id_of_name_n(const char* name, uint32_t len);
uint8_t dom_id_of_name(const char* name);
void dom_key_of_id(uint8_t id, dom_key* out);
uint8_t dom_key_of_name(const char* name, dom_key* out);
int32_t dom_strcmp(const char* a, const char* b);
uint32_t dom_strlen(const char* s);

// ---- the tokenizer ----
dom_xml_prs* dom_xml_prs_create(const dom_xml_setup* s);
// 0 while all is well, 1 on an error (the first error's text is kept).
int32_t dom_xml_prs_feed(dom_xml_prs* p, const char* data, uint32_t len, bool final_chunk);
const char* dom_xml_prs_error_text(const dom_xml_prs* p);
void* dom_xml_prs_user(const dom_xml_prs* p);
void dom_xml_prs_free(dom_xml_prs* p);
// Bytes of the work area left for text (the rest after the state, stack and attribute table).
uint32_t dom_xml_prs_text_room(const dom_xml_prs* p);

// ---- the document ----
dom_doc* dom_doc_create(const dom_io_ops* io, uint32_t flags);
int32_t dom_doc_load(dom_doc* d, const char* path, uint32_t chunk);
void dom_doc_delete(dom_doc* d);
void dom_doc_clear(dom_doc* d, bool keep);
int32_t dom_doc_msg(dom_doc* d, const char* fmt, ...);
int32_t dom_doc_set_path(dom_doc* d, const char* path);
dom_node* dom_doc_new_elem(dom_doc* d, dom_node* parent, uint8_t type, const char* name, const char* text);
dom_doc* dom_doc_first_child(const dom_doc* d);
int32_t dom_rel_path(const dom_doc* d, const char* name, char* buf, uint32_t size);
// True for a name that a card document may give for a file beside it: relative, without a
// drive or a ".." step, and shorter than max characters.
bool dom_name_is_local(const char* name, uint32_t max);
int32_t dom_walk(void* user, dom_node* root, int32_t (*visit)(void* user, dom_node* n));
dom_node* dom_find(const dom_key* key, const char* value, dom_node* first);
dom_node* dom_find_attr(uint8_t id, const char* value, dom_node* first);

// ---- nodes ----
dom_node* dom_node_new(dom_doc* d, dom_node* parent, uint8_t type, const dom_key* key, const char* text);
dom_node* dom_doc_add_node(dom_doc* d, dom_doc* owner, dom_node* parent, uint8_t type, const dom_key* key,
                           const char* text);
dom_node* dom_attr_set(dom_node* elem, const dom_key* key, const char* value);
char* dom_node_append_text(dom_node* n, const char* text, uint32_t len);
void dom_node_add_child(dom_node* parent, dom_node* child);
void dom_node_unlink(dom_node* n);
void dom_node_detach(dom_node* n);
// The child linked into parent's children before the child `before` (at the end when before is
// null or not a child of parent), taken out of its place first.
void dom_node_insert_before(dom_node* parent, dom_node* child, dom_node* before);
// Deletes the document's detached nodes that no one retains (with their children; a retained
// child stays detached); the number deleted.
uint32_t dom_doc_sweep_detached(dom_doc* d);
void dom_node_delete(dom_doc* d, dom_node* n);
void dom_attr_delete(dom_doc* d, dom_node* a);
int32_t dom_node_is_detached(const dom_node* n);
int32_t dom_list_has(const dom_node* first, const dom_node* n);

// ---- callbacks through the document ----
void dom_free(dom_doc* d, void* p);
void* dom_alloc(dom_doc* d, uint32_t size);
int32_t dom_io_open(dom_doc* d, const char* path, uint32_t mode);
int32_t dom_io_read(dom_doc* d, int32_t h, void* buf, uint32_t len);
void dom_io_close(dom_doc* d, int32_t h);
void dom_io_msg(dom_doc* d, const char* fmt, ...);
int32_t dom_io_open_rel(dom_doc* d, const char* name, uint32_t mode);
}
