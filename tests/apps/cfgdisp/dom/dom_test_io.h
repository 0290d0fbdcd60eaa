// The document library's callbacks for its tests: files from a table of texts (or, failing that,
// from the host's file system), allocations counted and made to fail from a given one on, and the
// messages of the message callback kept.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dom_xml.h"

namespace domt {

struct io_state {
  std::map<std::string, std::string> files;
  std::map<int32_t, std::pair<std::string, size_t>> open;   // handle: text, read position
  std::vector<std::string> opened;                          // paths asked for
  std::vector<std::string> printed;                         // the message callback's texts
  std::set<void*> live;
  int64_t fail_from = -1;   // the allocation (counted from 0) from which on every one fails
  int64_t allocs = 0;
  int32_t next = 100;
};

inline io_state& io() {
  static io_state s;
  return s;
}

inline void reset() { io() = io_state{}; }

inline int32_t t_open(dom_doc*, const char* path, uint32_t) {
  io_state& s = io();
  s.opened.push_back(path);
  std::string text;
  auto f = s.files.find(path);
  if (f != s.files.end()) {
    text = f->second;
  } else {
    FILE* h = fopen(path, "rb");
    if (!h) return -2;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, h)) > 0) text.append(buf, n);
    fclose(h);
  }
  const int32_t h = s.next++;
  s.open[h] = {text, 0};
  return h;
}

inline int32_t t_read(dom_doc*, int32_t h, void* buf, uint32_t len) {
  auto f = io().open.find(h);
  if (f == io().open.end()) return -5;
  auto& [text, at] = f->second;
  const size_t n = std::min<size_t>(len, text.size() - at);
  memcpy(buf, text.data() + at, n);
  at += n;
  return static_cast<int32_t>(n);
}

inline void t_close(dom_doc*, int32_t h) { io().open.erase(h); }

inline void t_msg(dom_doc*, const char* fmt, va_list ap) {
  char b[512];
  vsnprintf(b, sizeof b, fmt, ap);
  io().printed.push_back(b);
}

inline void* t_alloc(dom_doc*, uint32_t n) {
  io_state& s = io();
  if (s.fail_from >= 0 && s.allocs >= s.fail_from) return nullptr;
  ++s.allocs;
  void* p = malloc(n ? n : 1);
  s.live.insert(p);
  return p;
}

inline void t_free(dom_doc*, void* p) {
  io().live.erase(p);
  free(p);
}

inline void* t_realloc(dom_doc* d, void* p, uint32_t n) {
  if (!p) return t_alloc(d, n);
  io_state& s = io();
  if (s.fail_from >= 0 && s.allocs >= s.fail_from) return nullptr;
  ++s.allocs;
  s.live.erase(p);
  void* q = realloc(p, n ? n : 1);
  s.live.insert(q);
  return q;
}

inline dom_io_ops ops() {
  dom_io_ops o{};
  o.close = t_close;
  o.open = t_open;
  o.read = t_read;
  o.msg = t_msg;
  o.free = t_free;
  o.alloc = t_alloc;
  o.realloc = t_realloc;
  return o;
}

// The tree as text: one line per element, indented by its depth, with its name (and id when it
// is not in the table), its attributes and its text.
inline void dump_node(const dom_node* n, int depth, std::string* out) {
  out->append(static_cast<size_t>(depth) * 2, ' ');
  out->append(n->name ? n->name : "?");
  if (n->id == DOM_ID_UNKNOWN) out->append("#63");
  if (const dom_node* a = n->attr) do {
      out->append(" ").append(a->name).append("='").append(a->text ? a->text : "").append("'");
      a = a->next;
    } while (a != n->attr);
  if (n->text) out->append(" {").append(n->text).append("}");
  out->append("\n");
  if (const dom_node* c = n->child) do {
      dump_node(c, depth + 1, out);
      c = c->next;
    } while (c != n->child);
}

inline std::string dump(const dom_doc* d) {
  std::string out;
  if (const dom_node* n = d->root) do {
      dump_node(n, 0, &out);
      n = n->next;
    } while (n != d->root);
  return out;
}

inline std::vector<std::string> msgs(const dom_doc* d) {
  std::vector<std::string> v;
  for (const char* m : d->msgs)
    if (m) v.push_back(m);
  return v;
}

}  // namespace domt
