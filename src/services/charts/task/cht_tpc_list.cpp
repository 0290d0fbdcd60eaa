// The raster source's lookups: an airport found in the raster database's airport table, its
// charts of a kind matched by procedure identifier or picture name, and from them the chart
// lists, the chart of a procedure and the procedures of a chart. A chart is named by its
// archive and picture file, "archive/file".
#include "cht_tpc_list.h"

#include <cstring>

#include "tpc_rgn.h"

namespace {

enum : uint32_t { NAME_MAX = 25, PROC_MAX = 10 };

struct kind_codes {
  uint8_t code[2];
  uint32_t count;
};

bool codes_of(uint8_t kind, kind_codes* out) {
  static const kind_codes TABLE[] = {{{3, 0}, 1}, {{2, 0}, 1}, {{1, 0}, 1}, {{4, 0}, 2}};
  if (kind > 3) return false;
  *out = TABLE[kind];
  return true;
}

bool code_matches(const kind_codes& k, uint8_t code) {
  for (uint32_t i = 0; i < k.count; ++i)
    if (k.code[i] == code) return true;
  return false;
}

// The next chart from index *j on whose kind code matches and, when given, whose procedure
// identifier and picture name are the given ones; 0 with *j at it, -1 when there is none.
int32_t next_match(tpc_apt_rec* apt, tpc_chrt_rec* out, const kind_codes& k, const char* proc, const char* pic,
                   uint32_t* j) {
  for (; *j < apt->chrt_cnt; ++*j) {
    int64_t next = 0;
    if (tpc_get_chrt(apt, out, &next, *j) != 0) return -1;
    if (!code_matches(k, out->kind)) continue;
    if (proc && std::strcmp(out->short_txt, proc) != 0) continue;
    if (pic && std::strcmp(out->index, pic) != 0) continue;
    return 0;
  }
  return -1;
}

}  // namespace

extern "C" {

int32_t cht_tpc_apt_find(const char* ident, tpc_apt_rec* out) {
  const tpc_dir_ent* dir = tpc_dir(TPC_TBL_DIR);
  const tpc_dir_ent* apts = tpc_dir(TPC_TBL_APT);
  uint32_t count = 0;
  if (!dir || !apts || dir->count <= 1 || tpc_get_apt_cnt(&count) != 0 || count == 0) return -1;
  uint32_t low = 0, high = count - 1;
  // Each probe narrows the range or moves forward in it, so the search ends within 2 x count probes.
  for (uint32_t guard = 0; guard <= 2 * count + 2; ) {
    const uint32_t stride = (high - low) / 4 ? (high - low) / 4 : 1;
    uint32_t probe = low;
    for (;; ++guard) {
      tpc_apt_rec rec;
      if (tpc_read_apt_rec(probe, &rec) != 0) return -1;
      const int c = std::strcmp(ident, rec.ident);
      if (c == 0) {
        *out = rec;
        return 0;
      }
      if (c < 0) {
        if (probe == low) return -1;
        high = probe - 1;
        break;
      }
      if (probe == high) return -1;
      low = probe + 1;
      probe = probe + stride > high ? high : probe + stride;
      if (guard > 2 * count + 2) return -1;
    }
  }
  return -1;
}

int32_t cht_tpc_apt_open(const char* ident, tpc_apt_rec* apt) {
  if (cht_tpc_apt_find(ident, apt) != 0) return -1;
  tpc_start_chrt_list(apt);
  return 0;
}

int32_t cht_tpc_find(uint8_t kind, tpc_chrt_rec* list, uint32_t cap, const char* ident, const char* proc,
                     const char* pic, tpc_apt_rec* apt) {
  kind_codes k;
  if (!codes_of(kind, &k) || cap == 0) return -1;
  if (cht_tpc_apt_open(ident, apt) != 0) return -1;
  uint32_t n = 0;
  for (uint32_t j = 0; n < cap && next_match(apt, &list[n], k, proc, pic, &j) == 0; ++j) ++n;
  return n ? int32_t(n) : -1;
}

void cht_tpc_chrt_name(const tpc_chrt_rec* rec, const tpc_apt_rec* apt, char* out26) {
  const char* arch = (rec->flags & 1) ? rec->ext : apt->name;
  char full[sizeof rec->ext + 1 + sizeof rec->index + 1];
  std::strcpy(full, arch);
  std::strcat(full, "/");
  std::strcat(full, rec->index);
  std::memcpy(out26, full, NAME_MAX);
  out26[NAME_MAX] = 0;
}

void cht_tpc_split_name(const char* name, char* file13, char* arch14) {
  file13[0] = arch14[0] = 0;
  const char* slash = std::strchr(name, '/');
  if (!slash) {
    tpc_copy_txt(arch14, name, 14);
    return;
  }
  const size_t a = size_t(slash - name) < 13 ? size_t(slash - name) : 13;
  std::memcpy(arch14, name, a);
  arch14[a] = 0;
  tpc_copy_txt(file13, slash + 1, 13);
}

int32_t cht_tpc_chrt_list(const char* ident, uint8_t kind, uint8_t* tbl) {
  static tpc_chrt_rec list[CHT_LIST_ENTS];
  tpc_apt_rec apt;
  const int32_t n = cht_tpc_find(kind, list, CHT_LIST_ENTS, ident, nullptr, nullptr, &apt);
  for (int32_t i = 0; i < n; ++i) {
    uint8_t* e = tbl + size_t(i) * CHT_LIST_ENT_SIZE;
    std::memset(e, 0, CHT_LIST_ENT_SIZE);
    std::memset(e + 2, 0xFF, 4);
    cht_tpc_chrt_name(&list[i], &apt, reinterpret_cast<char*>(e + 6));
    tpc_copy_txt(reinterpret_cast<char*>(e + 32), list[i].name, 109);
    e[140] = 0;
  }
  return n;
}

int32_t cht_tpc_chrt_file(const char* ident, uint8_t kind, const char* proc, char* out26) {
  tpc_chrt_rec one;
  tpc_apt_rec apt;
  out26[0] = 0;
  const int32_t n = cht_tpc_find(kind, &one, 1, ident, proc, nullptr, &apt);
  if (n == 1) cht_tpc_chrt_name(&one, &apt, out26);
  return n;
}

int32_t cht_tpc_procs(const char* ident, uint8_t kind, uint8_t* out704, const char* name) {
  char file[13], arch[14];
  cht_tpc_split_name(name, file, arch);
  static tpc_chrt_rec list[CHT_PROC_ENTS];
  tpc_apt_rec apt;
  const int32_t n = cht_tpc_find(kind, list, CHT_PROC_ENTS, ident, nullptr, file, &apt);
  int32_t copied = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (!list[i].short_txt[0]) continue;
    char* slot = reinterpret_cast<char*>(out704) + copied * CHT_PROC_ENT_SIZE;
    std::memset(slot, 0, CHT_PROC_ENT_SIZE);
    tpc_copy_txt(slot, list[i].short_txt, PROC_MAX + 1);
    ++copied;
  }
  return copied;
}

uint8_t cht_tpc_proc_exists(const char* ident, uint8_t kind, const char* name) {
  static uint8_t scratch[CHT_PROC_ENTS * CHT_PROC_ENT_SIZE];
  return cht_tpc_procs(ident, kind, scratch, name) > 0 ? 1 : 0;
}

}  // extern "C"
