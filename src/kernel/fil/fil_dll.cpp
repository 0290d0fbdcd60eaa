// The dynamic linker. A library is an ELF32 little-endian shared object; its allocated sections
// are placed in the calling process's simulated memory at the addresses the image gives them:
// executable sections as shared read-execute mappings of the image file, writable sections as
// private anonymous memory filled from the file (bss cleared). Nothing is relocated or run.
//
// Every value read from an image is checked before use: table addresses are translated to file
// offsets through the loadable segments, tables and hash chains are bounded by the segment that
// holds them, and section placements must fit the pages the loader maps for them. A damaged
// image gives an error code.
#include "fil_dll.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "fil_zip.h"
#include "krnl_settings.h"
#include "mem_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_rpt.h"

static const char SRC[] = "fil_dll";

namespace {

const char SYS_FILES[] = "/mnt/sys_nand0/sys_files.tkz";
const char FLASH_DIR[] = "/mnt/sys_nand0";
const char RAM_EXEC[] = "/ram_exec";
const uint32_t O_READ = 4;
const uint32_t O_CREAT = 0x8;
const uint32_t SYM_NAME_MAX = 256;
const uint32_t RANGE_CNT = 32;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "image records are read in place");

#pragma pack(push, 1)
struct elf_ehdr {
  uint8_t ident[16];
  uint16_t type, machine;
  uint32_t version, entry, phoff, shoff, flags;
  uint16_t ehsize, phentsize, phnum, shentsize, shnum, shstrndx;
};
struct elf_phdr {
  uint32_t type, offset, vaddr, paddr, filesz, memsz, flags, align;
};
struct elf_shdr {
  uint32_t name, type, flags, addr, offset, size, link, info, addralign, entsize;
};
struct elf_dyn {
  int32_t tag;
  uint32_t val;
};
struct elf_sym {
  uint32_t name, value, size;
  uint8_t info, other;
  uint16_t shndx;
};
#pragma pack(pop)
static_assert(sizeof(elf_ehdr) == 52);
static_assert(sizeof(elf_phdr) == 32);
static_assert(sizeof(elf_shdr) == 40);
static_assert(sizeof(elf_dyn) == 8);
static_assert(sizeof(elf_sym) == 16);

enum : uint32_t {
  PT_LOAD = 1, PT_DYNAMIC = 2,
  DT_NULL = 0, DT_NEEDED = 1, DT_HASH = 4, DT_STRTAB = 5, DT_SYMTAB = 6, DT_STRSZ = 10, DT_SYMENT = 11,
  SHT_PROGBITS = 1, SHT_NOBITS = 8,
  SHF_WRITE = 0x1, SHF_ALLOC = 0x2, SHF_EXEC = 0x4,
  PROT_RX = 5, FLAGS_RX = 27,   // read, execute; fixed, shared, populated, deny writes
  PROT_RW = 6, FLAGS_RW = 13,   // read, write; fixed, private, populated
};

// A table of the image: its file offset and the bytes that may be read there.
struct tbl {
  bool ok;
  uint32_t ofst;
  uint32_t len;
};

// An image being read: its file, header and program headers.
struct img {
  int32_t fh;
  uint32_t fsize;
  elf_ehdr eh;
  uint32_t phnum;
  elf_phdr ph[FIL_DLL_PHDR_MAX];
  const elf_phdr* dyn;
  uint32_t dyn_cnt;   // entries of the dynamic segment
  tbl str, sym, hash;
};

bool read_at(int32_t fh, uint64_t ofst, void* buf, uint32_t n) {
  if (!n) return true;
  int64_t o = static_cast<int64_t>(ofst);
  return FIL_vfs_read_ofst(fh, buf, n, &o) == static_cast<int32_t>(n);
}

// Clears the calling task's kernel-entry mark for the duration of the call.
struct krnl_mark {
  tsk_tcb_type* t = nullptr;
  bool was = false;
  krnl_mark() {
    t = tsk_caller_is_sched_task() ? tsk_running() : nullptr;
    if (t) {
      was = tsk_flag_test(t, TSK_FLG_USER);
      tsk_flag_clr(t, TSK_FLG_USER);
    }
  }
  ~krnl_mark() {
    if (t && was) tsk_flag_set(t, TSK_FLG_USER);
  }
};


// The file bytes behind a virtual address: through the loadable segment that holds it.
tbl translate(const img& m, uint32_t vaddr) {
  for (uint32_t i = 0; i < m.phnum; ++i) {
    const elf_phdr& p = m.ph[i];
    if (p.type != PT_LOAD || vaddr < p.vaddr || vaddr - p.vaddr >= p.filesz) continue;
    uint64_t ofst = static_cast<uint64_t>(p.offset) + (vaddr - p.vaddr);
    if (ofst >= m.fsize) continue;
    uint64_t len = p.filesz - (vaddr - p.vaddr);
    if (len > m.fsize - ofst) len = m.fsize - ofst;
    return {true, static_cast<uint32_t>(ofst), static_cast<uint32_t>(len)};
  }
  return {false, 0, 0};
}

// An ELF32 little-endian header of the current version.
bool is_elf32_le(const elf_ehdr& eh) {
  const uint8_t* id = eh.ident;
  return id[0] == 0x7F && id[1] == 'E' && id[2] == 'L' && id[3] == 'F' && id[4] == 1 && id[5] == 1 && id[6] == 1;
}

// Header and program headers (the dynamic segment noted when there is one): 0 or -24.
int32_t read_header(int32_t fh, img* m) {
  memset(m, 0, sizeof *m);
  m->fh = fh;
  if (!read_at(fh, 0, &m->eh, sizeof m->eh) || !is_elf32_le(m->eh)) return ERR_NOENT;
  int32_t size = FIL_vfs_size(fh);
  if (size < 0) return ERR_NOENT;
  m->fsize = static_cast<uint32_t>(size);
  if (m->eh.phnum && m->eh.phentsize != sizeof(elf_phdr)) return ERR_NOENT;
  if (m->eh.phnum > FIL_DLL_PHDR_MAX) return ERR_NOENT;
  for (uint32_t i = 0; i < m->eh.phnum; ++i) {
    if (!read_at(fh, static_cast<uint64_t>(m->eh.phoff) + i * sizeof(elf_phdr), &m->ph[i], sizeof(elf_phdr)))
      return ERR_NOENT;
    m->phnum = i + 1;
    if (!m->dyn && m->ph[i].type == PT_DYNAMIC) m->dyn = &m->ph[i];
  }
  return ERR_OK;
}

bool dyn_entry(const img& m, uint32_t i, elf_dyn* d) {
  return read_at(m.fh, static_cast<uint64_t>(m.dyn->offset) + i * sizeof(elf_dyn), d, sizeof *d);
}

// Header, dynamic segment and its tables: 0, -24, -15, or -1 for a dynamic segment outside the
// file.
int32_t open_image(int32_t fh, img* m) {
  int32_t r = read_header(fh, m);
  if (r != ERR_OK) return r;
  if (!m->dyn) return ERR_NOENT;
  uint32_t bytes = m->dyn->filesz;
  if (bytes < sizeof(elf_dyn) || bytes > FIL_DLL_DYN_MAX) return ERR_INVAL;
  if (static_cast<uint64_t>(m->dyn->offset) + bytes > m->fsize) return ERR_GENERIC;
  m->dyn_cnt = bytes / sizeof(elf_dyn);
  uint32_t strtab = 0, strsz = 0, symtab = 0, syment = sizeof(elf_sym), hash = 0;
  bool has_str = false, has_strsz = false, has_sym = false, has_hash = false;
  for (uint32_t i = 0; i < m->dyn_cnt; ++i) {
    elf_dyn d;
    if (!dyn_entry(*m, i, &d)) return ERR_GENERIC;
    if (d.tag == DT_NULL) {
      if (i == 0) return ERR_INVAL;
      m->dyn_cnt = i;
      break;
    }
    switch (d.tag) {
      case DT_STRTAB: strtab = d.val; has_str = true; break;
      case DT_STRSZ: strsz = d.val; has_strsz = true; break;
      case DT_SYMTAB: symtab = d.val; has_sym = true; break;
      case DT_SYMENT: syment = d.val; break;
      case DT_HASH: hash = d.val; has_hash = true; break;
      default: break;
    }
  }
  if (!has_str) return ERR_INVAL;
  m->str = translate(*m, strtab);
  if (!m->str.ok) return ERR_INVAL;
  if (has_strsz && strsz < m->str.len) m->str.len = strsz;
  if (has_sym && syment == sizeof(elf_sym)) m->sym = translate(*m, symtab);
  if (has_hash) m->hash = translate(*m, hash);
  return ERR_OK;
}

// A name of the string table into buf (NUL included): its length, or -1 when it does not lie in
// the table or does not end within size bytes.
int32_t read_str(const img& m, uint32_t idx, char* buf, uint32_t size) {
  if (idx >= m.str.len) return -1;
  uint32_t n = m.str.len - idx < size ? m.str.len - idx : size;
  if (!read_at(m.fh, static_cast<uint64_t>(m.str.ofst) + idx, buf, n)) return -1;
  const void* z = memchr(buf, 0, n);
  return z ? static_cast<int32_t>(static_cast<const char*>(z) - buf) : -1;
}

uint32_t elf_hash(const char* s) {
  uint32_t h = 0;
  for (; *s; ++s) {
    h = (h << 4) + static_cast<uint8_t>(*s);
    uint32_t g = h & 0xF0000000u;
    if (g) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

bool read_u32(int32_t fh, uint64_t ofst, uint32_t* v) { return read_at(fh, ofst, v, 4); }

// The value of a symbol: 0 when none has that name, -15 for damaged tables.
int32_t lookup(const img& m, const char* name) {
  if (!m.hash.ok || !m.sym.ok || m.hash.len < 8) return ERR_INVAL;
  uint32_t nbucket, nchain;
  if (!read_u32(m.fh, m.hash.ofst, &nbucket) || !read_u32(m.fh, m.hash.ofst + 4ull, &nchain)) return ERR_GENERIC;
  if (!nbucket || 8ull + 4ull * (static_cast<uint64_t>(nbucket) + nchain) > m.hash.len) return ERR_INVAL;
  if (static_cast<uint64_t>(nchain) * sizeof(elf_sym) > m.sym.len) return ERR_INVAL;
  uint64_t buckets = m.hash.ofst + 8ull, chains = buckets + 4ull * nbucket;
  size_t want = strlen(name);
  char got[SYM_NAME_MAX + 1];
  uint32_t idx;
  if (!read_u32(m.fh, buckets + 4ull * (elf_hash(name) % nbucket), &idx)) return ERR_GENERIC;
  // A chain visits each symbol at most once.
  for (uint32_t steps = 0; idx != 0; ++steps) {
    if (idx >= nchain || steps >= nchain) return ERR_INVAL;
    elf_sym s;
    if (!read_at(m.fh, m.sym.ofst + static_cast<uint64_t>(idx) * sizeof s, &s, sizeof s)) return ERR_GENERIC;
    if (read_str(m, s.name, got, static_cast<uint32_t>(want + 1)) == static_cast<int32_t>(want) &&
        memcmp(got, name, want) == 0)
      return static_cast<int32_t>(s.value);
    if (!read_u32(m.fh, chains + 4ull * idx, &idx)) return ERR_GENERIC;
  }
  return 0;
}

// ---- placing the sections ----

// Pages the loader maps: from the file (exec, with file offset = address - delta) or anonymous.
struct range {
  uint32_t start, end;
  bool exec;
  uint32_t delta;
  int32_t host;   // host address of the mapping, 0 until mapped
};

uint32_t page_down(uint32_t a) { return a & ~(MEM_PAGE - 1); }
uint64_t page_up(uint64_t a) { return (a + MEM_PAGE - 1) & ~static_cast<uint64_t>(MEM_PAGE - 1); }

// Adds the pages of one section, joining the ranges of the same kind that it overlaps or
// touches: 0, -15 when pages would be both file and anonymous (or one file page would show two
// file offsets), -26 when there are too many ranges.
int32_t add_range(range* rs, uint32_t* cnt, range r) {
  for (uint32_t i = 0; i < *cnt;) {
    range& o = rs[i];
    bool overlap = r.start < o.end && o.start < r.end;
    bool touch = r.start <= o.end && o.start <= r.end;
    if (overlap && (o.exec != r.exec || (r.exec && o.delta != r.delta))) return ERR_INVAL;
    if (touch && o.exec == r.exec && (!r.exec || o.delta == r.delta)) {
      if (o.start < r.start) r.start = o.start;
      if (o.end > r.end) r.end = o.end;
      rs[i] = rs[--*cnt];
      i = 0;
      continue;
    }
    ++i;
  }
  if (*cnt >= RANGE_CNT) return ERR_NOMEM;
  rs[(*cnt)++] = r;
  return ERR_OK;
}

bool read_shdr(const img& m, uint32_t i, elf_shdr* s) {
  return read_at(m.fh, static_cast<uint64_t>(m.eh.shoff) + static_cast<uint64_t>(i) * sizeof *s, s, sizeof *s);
}

void unmap_all(range* rs, uint32_t cnt) {
  for (uint32_t i = 0; i < cnt; ++i)
    if (rs[i].host > 0) mem_unmap(static_cast<uint32_t>(rs[i].host), rs[i].end - rs[i].start);
}

// Loads the allocated sections of an image into the calling process: 0 or an error; nothing
// stays mapped after an error.
int32_t load_sections(const img& m) {
  if (m.eh.shnum && m.eh.shentsize != sizeof(elf_shdr)) return ERR_INVAL;
  if (m.eh.shnum > FIL_DLL_SHDR_MAX) return ERR_INVAL;
  if (static_cast<uint64_t>(m.eh.shoff) + static_cast<uint64_t>(m.eh.shnum) * sizeof(elf_shdr) > m.fsize)
    return ERR_GENERIC;
  range rs[RANGE_CNT];
  uint32_t cnt = 0;
  for (uint32_t i = 0; i < m.eh.shnum; ++i) {
    elf_shdr s;
    if (!read_shdr(m, i, &s)) return ERR_GENERIC;
    if (!(s.flags & SHF_ALLOC) || !s.size || !(s.flags & (SHF_EXEC | SHF_WRITE))) continue;
    uint64_t end = static_cast<uint64_t>(s.addr) + s.size;
    if (s.addr < MEM_PAGE || end > MEM_MAP_END) return ERR_INVAL;
    bool exec = s.flags & SHF_EXEC;
    if ((exec || s.type != SHT_NOBITS) && static_cast<uint64_t>(s.offset) + s.size > m.fsize) return ERR_INVAL;
    if (exec && (s.type == SHT_NOBITS || s.offset > s.addr || (s.addr - s.offset) % MEM_PAGE)) return ERR_INVAL;
    range r{page_down(s.addr), static_cast<uint32_t>(page_up(end)), exec, exec ? s.addr - s.offset : 0, 0};
    int32_t e = add_range(rs, &cnt, r);
    if (e != ERR_OK) return e;
  }
  mem_aspace* as = &mem_aspace_tbl[fil_caller_proc()];
  for (uint32_t i = 0; i < cnt; ++i) {
    range& r = rs[i];
    uint32_t len = r.end - r.start;
    int32_t h = r.exec ? FIL_vfs_mmap(m.fh, r.start, len, r.start - r.delta, PROT_RX, FLAGS_RX)
                       : mem_mmap(nullptr, r.start, len, 0, PROT_RW, FLAGS_RW);
    if (h < 0 && h >= ERR_LAST) {
      unmap_all(rs, cnt);
      return h;
    }
    r.host = h;
    // The pages must lie where the image wants them; a range already in use sends the mapping
    // elsewhere.
    mem_area* a = mem_find_area(as, r.start);
    if (!a || a->start != r.start || a->host_start != static_cast<uint32_t>(h)) {
      UTL_rpt_err(SRC, __LINE__, 0, "library range in use");
      unmap_all(rs, cnt);
      return ERR_NOMEM;
    }
  }
  // Writable sections: cleared, then filled from the file unless they hold no file bytes.
  for (uint32_t i = 0; i < cnt; ++i)
    if (!rs[i].exec) memset(mem_host_ptr(static_cast<uint32_t>(rs[i].host)), 0, rs[i].end - rs[i].start);
  for (uint32_t i = 0; i < m.eh.shnum; ++i) {
    elf_shdr s;
    if (!read_shdr(m, i, &s)) {
      unmap_all(rs, cnt);
      return ERR_GENERIC;
    }
    if (!(s.flags & SHF_ALLOC) || !s.size || (s.flags & SHF_EXEC) || !(s.flags & SHF_WRITE) || s.type == SHT_NOBITS)
      continue;
    const range* r = nullptr;
    for (uint32_t k = 0; k < cnt && !r; ++k)
      if (!rs[k].exec && s.addr >= rs[k].start && s.addr + static_cast<uint64_t>(s.size) <= rs[k].end) r = &rs[k];
    void* dst = r ? mem_host_ptr(static_cast<uint32_t>(r->host) + (s.addr - r->start)) : nullptr;
    if (!dst || !read_at(m.fh, s.offset, dst, s.size)) {
      unmap_all(rs, cnt);
      return ERR_GENERIC;
    }
  }
  return ERR_OK;
}

// ---- the host loader ----

char g_host_libs[512];
bool g_host_libs_set;   // false until set or read from the settings

const char* host_libs() {
  if (!g_host_libs_set) {
    snprintf(g_host_libs, sizeof g_host_libs, "%s", krnl_setting("host_libraries"));
    g_host_libs_set = true;
  }
  return g_host_libs;
}
void* g_host[FIL_DLL_HOST_CNT];

bool host_allowed(const char* name) {
  size_t n = strlen(name);
  for (const char* p = host_libs(); *p;) {
    const char* e = strchr(p, ',');
    size_t len = e ? static_cast<size_t>(e - p) : strlen(p);
    if (len == n && n && memcmp(p, name, n) == 0) return true;
    if (!e) break;
    p = e + 1;
  }
  return false;
}

// The host's own library loader, for names the settings allow: a host library handle, or 0.
int32_t host_load(const char* name) {
  if (!host_allowed(name)) return 0;
  tsk_task_smphr hold(TSK_SIM_RQST_SMPHR, -1);
  for (uint32_t i = 0; i < FIL_DLL_HOST_CNT; ++i) {
    if (g_host[i]) continue;
    g_host[i] = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    return g_host[i] ? static_cast<int32_t>(FIL_DLL_HOST_HNDL + 4 * (i + 1)) : 0;
  }
  UTL_rpt_err(SRC, __LINE__, 0, "host libraries all in use");
  return 0;
}

bool is_host_hndl(int32_t h) {
  uint32_t v = static_cast<uint32_t>(h);
  return v > FIL_DLL_HOST_HNDL && v <= FIL_DLL_HOST_HNDL + 4 * FIL_DLL_HOST_CNT && v % 4 == 0;
}

// A name argument copied into buf: its length, -12 or -21 (both reported).
int32_t take_name(const char* name, char* buf, uint32_t size) {
  int32_t len = name ? mem_strlen_user(name) : -1;
  int32_t r = len < 0 ? ERR_FAULT : len >= static_cast<int32_t>(size) ? ERR_NAMETOOLONG : len;
  if (r >= 0 && mem_copy_from_user(buf, name, static_cast<uint32_t>(len) + 1)) r = ERR_FAULT;
  if (r < 0) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "bad library name");
  return r;
}

// Loads each library the image's dynamic segment names: 0 when the last of them loaded, -1 when
// it did not; the error of a damaged image.
int32_t load_needed(int32_t fh) {
  img m;
  int32_t r = open_image(fh, &m);
  if (r != ERR_OK) return r;
  int32_t last = ERR_OK;
  for (uint32_t i = 0; i < m.dyn_cnt; ++i) {
    elf_dyn d;
    if (!dyn_entry(m, i, &d)) return ERR_GENERIC;
    if (d.tag != DT_NEEDED) continue;
    char nm[FIL_DLL_NAME_MAX];
    last = read_str(m, d.val, nm, sizeof nm) > 0 && fil_dlopen(nm, 0) > 0 ? ERR_OK : ERR_GENERIC;
  }
  return last;
}

}  // namespace

extern "C" void fil_dll_set_host_libs(const char* list) {
  snprintf(g_host_libs, sizeof g_host_libs, "%s", list ? list : "");
  g_host_libs_set = true;
}

extern "C" void fil_dll_reset(void) {
  for (auto& h : g_host)
    if (h) {
      dlclose(h);
      h = nullptr;
    }
}

extern "C" int32_t fil_find_exec(const char* name, uint32_t flags, uint8_t* extracted) {
  if (!name) return ERR_FAULT;
  if (name[0] == '/' || !name[0] || (flags & O_CREAT)) return ERR_INVAL;
  // The name stays inside the two directories.
  for (const char* p = name; *p;) {
    const char* e = strchr(p, '/');
    size_t len = e ? static_cast<size_t>(e - p) : strlen(p);
    if (len == 2 && p[0] == '.' && p[1] == '.') return ERR_INVAL;
    if (!e) break;
    p = e + 1;
  }
  char path[FIL_PATH_MAX];
  if (snprintf(path, sizeof path, "%s/%s", FLASH_DIR, name) >= static_cast<int>(sizeof path)) return ERR_NAMETOOLONG;
  int32_t first = FIL_vfs_open(path, flags, 0);
  if (first > 0) return first;
  char ram[FIL_PATH_MAX];
  snprintf(ram, sizeof ram, "%s/%s", RAM_EXEC, name);
  tsk_task_smphr hold(TSK_FIL_SYS_FILE_SMPHR, -1);
  int32_t h = FIL_vfs_open(ram, O_READ, 0);
  if (h > 0) {
    FIL_vfs_close(h);
  } else if (fil_zip_extract_named(SYS_FILES, name, RAM_EXEC, nullptr, fil_zip_sys_files_password()) != ERR_OK) {
    return first;
  }
  h = FIL_vfs_open(ram, flags, 0);
  if (h > 0 && extracted) *extracted = 1;
  return h;
}

extern "C" int32_t fil_dlsym(int32_t hndl, const char* name) {
  char want[SYM_NAME_MAX];
  int32_t len = name ? mem_strlen_user(name) : -1;
  if (len < 0) return ERR_FAULT;
  if (len >= static_cast<int32_t>(sizeof want)) return 0;
  if (mem_copy_from_user(want, name, static_cast<uint32_t>(len) + 1)) return ERR_FAULT;
  if (is_host_hndl(hndl)) return 0;   // host libraries have no symbols in simulated memory
  img m;
  int32_t r = open_image(hndl, &m);
  return r != ERR_OK ? r : lookup(m, want);
}

extern "C" int32_t fil_dlopen(const char* name, uint32_t flags) {
  (void)flags;
  char nm[FIL_DLL_NAME_MAX];
  int32_t r = take_name(name, nm, sizeof nm);
  if (r < 0) return r;
  uint8_t extracted = 0;
  int32_t fh = nm[0] == '/' ? FIL_vfs_open(nm, O_READ, 0) : fil_find_exec(nm, O_READ, &extracted);
  if (fh > 0) {
    img m;
    r = read_header(fh, &m);
    if (r == ERR_OK) r = load_sections(m);
    if (r == ERR_OK) {
      fil_dlsym(fh, "SYS_dll_main");
      return fh;
    }
    // The image file is of no further use: nothing refers to it.
    FIL_vfs_close(fh);
  }
  return host_load(nm);
}

extern "C" int32_t FIL_vfs_dyn_linker(void) {
  krnl_mark mark;
  uint32_t proc = fil_caller_proc();
  if (proc >= TSK_PROC_CNT) return ERR_NOENT;
  int32_t fh = static_cast<int32_t>(tsk_proc[proc].image);
  if (fh <= 0) return ERR_NOENT;
  return load_needed(fh);
}

extern "C" uint32_t fil_elf_hash(const char* name) { return name ? elf_hash(name) : 0; }

extern "C" int32_t fil_elf_read_hdr(int32_t hndl, void* hdr) {
  if (!hdr || !read_at(hndl, 0, hdr, sizeof(elf_ehdr))) return ERR_GENERIC;
  elf_ehdr eh;
  memcpy(&eh, hdr, sizeof eh);
  return is_elf32_le(eh) ? ERR_OK : ERR_INVAL;
}

extern "C" int32_t fil_elf_read_phdr(int32_t hndl, const void* hdr, void* phdr, uint32_t idx) {
  if (!hdr || !phdr) return ERR_GENERIC;
  elf_ehdr eh;
  memcpy(&eh, hdr, sizeof eh);
  uint64_t at = static_cast<uint64_t>(eh.phoff) + static_cast<uint64_t>(idx) * sizeof(elf_phdr);
  return read_at(hndl, at, phdr, sizeof(elf_phdr)) ? ERR_OK : ERR_GENERIC;
}

extern "C" int32_t fil_elf_load_needed(int32_t hndl) {
  krnl_mark mark;
  return load_needed(hndl);
}

extern "C" int32_t fil_elf_find_sym(int32_t hndl, const char* name) { return fil_dlsym(hndl, name); }

extern "C" int32_t fil_elf_map_sections(int32_t hndl) {
  img m;
  int32_t r = read_header(hndl, &m);
  return r == ERR_OK ? load_sections(m) : r;
}

extern "C" int32_t fil_elf_map_init(int32_t hndl, uint32_t arg) {
  (void)arg;   // the entry's argument: the entry is not run here
  int32_t r = fil_elf_map_sections(hndl);
  if (r == ERR_OK) fil_dlsym(hndl, "SYS_dll_main");
  return r;
}
