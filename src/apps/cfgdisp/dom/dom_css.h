// The style sheets a document links: rules of one element name with an optional class, each with
// its declarations of the five known properties.
#pragma once
#include <cstdint>

#include "dom_xml.h"

enum : uint8_t {
  DOM_CSS_COLOR = 0,
  DOM_CSS_BKGD = 1,
  DOM_CSS_FONT_SIZE = 2,
  DOM_CSS_TEXT_ALIGN = 3,
  DOM_CSS_WIDTH = 4,
  DOM_CSS_KINDS = 5,
};

enum : uint32_t { DOM_CSS_CHUNK = 128, DOM_CSS_RULE_MAX = 127 };

struct dom_css_decl {
  uint8_t kind;
  uint8_t value[4];
  dom_css_decl* prev;
  dom_css_decl* next;
};

struct dom_css_rule {
  uint8_t elem;
  char* cls;
  dom_css_decl* decls;
  dom_css_rule* prev;
  dom_css_rule* next;
};

extern "C" {
int32_t dom_css_apply_links(dom_doc* d);
int32_t dom_css_link_visit(void* doc, dom_node* n);
int32_t dom_css_read(dom_doc* d, dom_node* link, int32_t h);
int32_t dom_css_parse_rule(dom_doc* d, dom_node* link, const char* text);
dom_css_decl* dom_css_decl_new(uint32_t prop_len, dom_doc* d, const char* prop, const char* value, uint32_t value_len);
dom_css_decl* dom_css_value(dom_doc* d, uint8_t kind, const char* value, uint32_t len);
int32_t dom_css_color(dom_doc* d, const char* text, uint32_t len, uint8_t* value, uint8_t kind);
int32_t dom_css_size(dom_doc* d, const char* text, uint32_t len, uint8_t* value, uint8_t kind);
void dom_css_decl_append(dom_css_decl** head, dom_css_decl* decl);
void dom_css_rule_append(dom_doc* d, dom_css_rule* rule);
void dom_css_rules_free(dom_doc* d, dom_css_rule* first);
void dom_css_rule_free(dom_doc* d, dom_css_rule* rule);
void dom_css_decl_remove(dom_doc* d, dom_css_decl** head, dom_css_decl* decl);
// Frees a declaration ring (an element's style or a rule's declarations).
void dom_css_decls_free(dom_doc* d, dom_css_decl** head);
}
