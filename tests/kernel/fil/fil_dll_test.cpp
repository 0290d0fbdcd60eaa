// The dynamic linker on real ELF32 shared objects made with binutils: needed libraries from the
// flash, from "/ram_exec" and from the system archive, symbol values against readelf, the
// sections in simulated memory, the host loader's setting, and damaged images.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fil_dll.h"
#include "fil_fixture.h"
#include "fil_zip.h"
#include "mem_krnl.h"
#include "tsk_krnl.h"

namespace {

// A file that cannot be opened gives an empty string, which lib() takes as a failed build.
std::string host_read(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
// Reads a little-endian word from its top byte down. The cast to uint8_t keeps a byte such as 0xF0
// from being extended with its sign into the upper bits.
uint32_t rd32(const std::string& s, size_t o) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(s[o + static_cast<size_t>(i)]);
  return v;
}
uint16_t rd16(const std::string& s, size_t o) { return static_cast<uint16_t>(uint8_t(s[o]) | uint8_t(s[o + 1]) << 8); }
// Patches in place and does not grow the string, so o + 4 must lie within it.
void wr32(std::string& s, size_t o, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[o + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}
void wr16(std::string& s, size_t o, uint32_t v) {
  s[o] = static_cast<char>(v);
  s[o + 1] = static_cast<char>(v >> 8);
}

// Builds shared objects in a host directory of its own, once for all tests.
struct Elf {
  // The constructor builds the libraries and sets ok, or sets why to the text the tests show when
  // they are skipped. The bytes stay in so, and the files stay in dir for readelf until the object
  // is destroyed.
  std::string dir;
  bool ok = false;
  std::string why;
  std::map<std::string, std::string> so;   // name -> bytes

  static bool run(const std::string& cmd) { return system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

  // A library at base with a function, an initialised word and bss; its soname is name.
  bool lib(const std::string& name, uint32_t base, uint32_t word, const std::string& needed = "") {
    // Each library defines four symbols. The function is named after the part before the first
    // dot, so "libgood.so" has "libgood_fn" next to SYS_dll_main, data_word and bss_buf.
    std::string s = dir + "/" + name + ".s";
    std::ofstream(s) << ".text\n.globl SYS_dll_main\n.type SYS_dll_main,@function\nSYS_dll_main:\n movl $1,%eax\n ret\n"
                        ".globl " << name.substr(0, name.find('.')) << "_fn\n" << name.substr(0, name.find('.'))
                     << "_fn:\n ret\n.data\n.globl data_word\ndata_word:\n .long " << word
                     << "\n.bss\n.globl bss_buf\nbss_buf:\n .zero 256\n";
    char base_s[32];
    snprintf(base_s, sizeof base_s, "0x%X", base);
    std::string out = dir + "/" + name;
    if (!run("as --32 -o " + s + ".o " + s)) return false;
    // The sysv hash style makes the linker write the classic hash table that DamagedImages
    // patches. The fixed text address makes symbol values absolute and keeps the libraries apart
    // in memory. Libraries given in needed become the needed entries, in that order.
    if (!run("ld -m elf_i386 -shared --hash-style=sysv -Ttext-segment=" + std::string(base_s) + " -soname " + name +
             " -o " + out + " " + s + ".o " + needed))
      return false;
    so[name] = host_read(out);
    return !so[name].empty();
  }

  Elf() {
    char tmpl[] = "/tmp/dll_test_XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir = tmpl;
    if (!run("command -v as") || !run("command -v ld") || !run("command -v readelf")) {
      why = "binutils (as, ld, readelf) not installed";
      return;
    }
    if (!run("ld -V | grep -q elf_i386")) {
      why = "ld has no elf_i386 emulation";
      return;
    }
    // The libraries come before the apps that link against them, and && stops at the first
    // failure. app1 and app2 need the same two libraries in opposite order. libmissing.so exists
    // only on the host, so the linker under test cannot find it.
    ok = lib("libgood.so", 0x52000000, 0x11223344) && lib("libmissing.so", 0x53000000, 2) &&
         lib("libarch.so", 0x54000000, 0x55667788) &&
         lib("app1.so", 0x56000000, 0, dir + "/libmissing.so " + dir + "/libgood.so") &&
         lib("app2.so", 0x57000000, 0, dir + "/libgood.so " + dir + "/libmissing.so") &&
         lib("app3.so", 0x58000000, 0, dir + "/libarch.so");
    if (!ok) why = "building the test libraries failed";
  }
  ~Elf() {
    if (!dir.empty()) run("rm -rf " + dir);
  }
  // Dynamic symbols that readelf lists as defined: name -> value.
  std::map<std::string, uint32_t> syms(const std::string& name) const {
    std::map<std::string, uint32_t> m;
    FILE* p = popen(("readelf --dyn-syms -W " + dir + "/" + name).c_str(), "r");
    char line[512];
    while (p && fgets(line, sizeof line, p)) {
      unsigned num, val, size;
      char type[32], bind[32], vis[32], ndx[32], nm[256];
      // Heading lines do not give 8 fields and drop out here. Undefined symbols, marked UND, are
      // left out too.
      if (sscanf(line, " %u: %x %u %31s %31s %31s %31s %255s", &num, &val, &size, type, bind, vis, ndx, nm) == 8 &&
          std::string(ndx) != "UND")
        m[nm] = val;
    }
    if (p) pclose(p);
    return m;
  }
};

Elf& elf() {
  // Built at the first call and shared by the tests. Its destructor removes the host directory
  // when the program ends.
  static Elf e;
  return e;
}

}  // namespace

class DllTest : public FilTest {
 protected:
  void SetUp() override {
    if (!elf().ok) GTEST_SKIP() << elf().why;
    FilTest::SetUp();
    // Starts with no host library allowed, so a test that wants one has to name it.
    fil_dll_set_host_libs("");
  }
  void TearDown() override {
    fil_dll_reset();
    fil_dll_set_host_libs("");
    // The tests act as various processes, so the image and the mappings of each process slot are
    // cleared.
    for (uint32_t p = 0; p < TSK_PROC_CNT; ++p) {
      tsk_proc[p].image = 0;
      mem_vma_close_proc(p);
    }
    FilTest::TearDown();
  }
  // Runs in process p with the image file image (empty: none).
  static void as_proc(uint32_t p, const char* image = nullptr) {
    // The image stays open as a handle in the process entry, where the dynamic linker looks for
    // it. Without an image the entry is 0.
    tsk_cur_proc = p;
    tsk_proc[p].image = image ? static_cast<uint32_t>(FIL_vfs_open(image, 4, 0)) : 0;
  }
  // Bytes of the calling process's simulated memory (empty when unmapped).
  static std::string mem(uint32_t addr, uint32_t n) {
    mem_area* a = mem_find_area(&mem_aspace_tbl[tsk_cur_proc], addr);
    // The whole range must lie in one area. The start is compared as well, so an area that begins
    // above the address counts as unmapped.
    if (!a || addr < a->start || addr + n > a->end) return "";
    return std::string(static_cast<const char*>(mem_host_ptr(a->host_start + (addr - a->start))), n);
  }
  static void sys_archive(const std::string& name, const std::string& data) {
    fil_zip_arch a;
    ASSERT_EQ(fil_zip_open("/mnt/sys_nand0/sys_files.tkz", 14, &a, fil_zip_sys_files_password()), 0);
    // The parameters hold only pointers to these buffers, so they must live until the entry is
    // closed. The entry is closed before its archive.
    std::vector<uint8_t> io(4096), work(512 * 1024);
    char nm[168] = {};
    fil_zip_open_prm p{};
    p.opts = FIL_ZIP_OPT_AES;
    p.name_buf = nm;
    p.name_size = sizeof nm;
    p.io_buf = io.data();
    p.io_size = 4096;
    p.work = work.data();
    p.work_size = static_cast<uint32_t>(work.size());
    p.window_bits = 15;
    p.level = 6;
    p.mem_level = 8;
    int32_t h = fil_zip_open_entry(&a, name.c_str(), 10, &p);
    ASSERT_GT(h, 0);
    ASSERT_GE(fil_zip_write(fil_zip_hndl_to_ent(h), data.data(), static_cast<uint32_t>(data.size())), 0);
    ASSERT_EQ(fil_zip_close_ent(fil_zip_hndl_to_ent(h)), 0);
    ASSERT_EQ(fil_zip_close(&a), 0);
  }
};

TEST_F(DllTest, ProcessWithoutImageFile) {
  as_proc(5);
  EXPECT_EQ(FIL_vfs_dyn_linker(), ERR_NOENT);
}

// The result is that of the last needed library; the one that loads is in simulated memory.
TEST_F(DllTest, NeededLibrariesLastResultCounts) {
  put("/mnt/sys_nand0/libgood.so", elf().so["libgood.so"]);
  put("/app1.so", elf().so["app1.so"]);
  put("/app2.so", elf().so["app2.so"]);
  auto s = elf().syms("libgood.so");
  as_proc(5, "/app1.so");   // libmissing.so, libgood.so
  EXPECT_EQ(FIL_vfs_dyn_linker(), 0);
  std::string w = mem(s["data_word"], 4);
  ASSERT_EQ(w.size(), 4u);
  // The word given to lib() for libgood.so, so the data section came from the file. The bss buffer
  // next to it must read as zeros.
  EXPECT_EQ(rd32(w, 0), 0x11223344u);
  EXPECT_EQ(mem(s["bss_buf"], 256), std::string(256, '\0'));
  // Text is the file's bytes at its address.
  const std::string& so = elf().so["libgood.so"];
  uint32_t fn = s["SYS_dll_main"];
  // The text segment is linked at 0x52000000, so the address less that base is the offset in the
  // file. The 6 bytes are the whole function: 5 for the movl and 1 for the ret.
  EXPECT_EQ(mem(fn, 6), so.substr(fn - 0x52000000, 6));
  // Another process, so nothing mapped for the first one can help. libgood.so loads, but the
  // missing library comes last and decides the result.
  as_proc(6, "/app2.so");   // libgood.so, libmissing.so
  EXPECT_EQ(FIL_vfs_dyn_linker(), ERR_GENERIC);
}

TEST_F(DllTest, SymbolValuesMatchReadelf) {
  put("/mnt/sys_nand0/libgood.so", elf().so["libgood.so"]);
  as_proc(5);
  int32_t h = fil_dlopen("libgood.so", 0);
  ASSERT_GT(h, 0);
  auto s = elf().syms("libgood.so");
  ASSERT_GE(s.size(), 4u);
  for (const auto& [name, val] : s) EXPECT_EQ(static_cast<uint32_t>(fil_dlsym(h, name.c_str())), val) << name;
  // An unknown name gives 0, while a null pointer is an error with a code of its own.
  EXPECT_EQ(fil_dlsym(h, "no_such_symbol"), 0);
  EXPECT_EQ(fil_dlsym(h, ""), 0);
  EXPECT_EQ(fil_dlsym(h, nullptr), ERR_FAULT);
  // An absolute name opens directly.
  as_proc(6);
  EXPECT_GT(fil_dlopen("/mnt/sys_nand0/libgood.so", 0), 0);
}

// Extracted once from the system archive, the library opens from "/ram_exec" afterwards, with
// the archive gone.
TEST_F(DllTest, ArchiveExtractionOnceThenRamExec) {
  sys_archive("libarch.so", elf().so["libarch.so"]);
  put("/app3.so", elf().so["app3.so"]);
  as_proc(5, "/app3.so");
  EXPECT_EQ(FIL_vfs_dyn_linker(), 0);
  EXPECT_EQ(get("/ram_exec/libarch.so"), elf().so["libarch.so"]);
  // With the archive gone, the second process can get the library only from the copy in
  // "/ram_exec".
  ASSERT_EQ(FIL_vfs_delete("/mnt/sys_nand0/sys_files.tkz"), 0);
  as_proc(6, "/app3.so");
  EXPECT_EQ(FIL_vfs_dyn_linker(), 0);
  EXPECT_EQ(rd32(mem(elf().syms("libarch.so")["data_word"], 4), 0), 0x55667788u);
  uint8_t ext = 0;
  int32_t h = fil_find_exec("libarch.so", 4, &ext);
  EXPECT_GT(h, 0);
  // The flag is 1 for a library found in "/ram_exec". When the search fails it keeps the value it
  // had.
  EXPECT_EQ(ext, 1);
  FIL_vfs_close(h);
  // Missing everywhere: the error of the flash open, nothing extracted.
  ext = 0;
  EXPECT_EQ(fil_find_exec("libnone.so", 4, &ext), ERR_NOENT);
  EXPECT_EQ(ext, 0);
}

TEST_F(DllTest, NameChecks) {
  as_proc(5);
  // 128 characters are too many and 127 are accepted. The second call returns 0 because no such
  // library exists, not because of its length.
  EXPECT_EQ(fil_dlopen(std::string(128, 'a').c_str(), 0), ERR_NAMETOOLONG);
  EXPECT_EQ(fil_dlopen(std::string(127, 'a').c_str(), 0), 0);
  EXPECT_EQ(fil_dlopen(nullptr, 0), ERR_FAULT);
  uint8_t ext = 0;
  struct {
    std::string name;
    uint32_t flags;
    int32_t want;
  } cases[] = {
      {"/mnt/sys_nand0/libgood.so", 4, ERR_INVAL},
      {"libgood.so", 4 | 8, ERR_INVAL},
      {"../mnt/sys_nand0/x.so", 4, ERR_INVAL},
      {"a/../../x.so", 4, ERR_INVAL},
      {"", 4, ERR_INVAL},
      {std::string(113, 'b'), 4, ERR_NAMETOOLONG},   // "/mnt/sys_nand0/" + 113 = 128
  };
  for (const auto& c : cases) EXPECT_EQ(fil_find_exec(c.name.c_str(), c.flags, &ext), c.want) << c.name;
  EXPECT_EQ(ext, 0);
}

// The host loader takes only the names the setting allows.
TEST_F(DllTest, HostLoaderOnlyForAllowedNames) {
  as_proc(5);
  EXPECT_EQ(fil_dlopen("libz.so.1", 0), 0);
  fil_dll_set_host_libs("libm.so.6,libz.so.1");
  int32_t h = fil_dlopen("libz.so.1", 0);
  EXPECT_GT(h, 0);
  // zlib does export inflate, yet no host symbol is handed out: the library counts as open, but
  // its functions stay unreachable.
  EXPECT_EQ(fil_dlsym(h, "inflate"), 0);
  // Names must match in full. "libz.so" is the beginning of the allowed "libz.so.1" and is still
  // refused.
  EXPECT_EQ(fil_dlopen("libz.so", 0), 0);
  EXPECT_EQ(fil_dlopen("libnothere.so.9", 0), 0);
}

// Damaged images give error codes: no crash, no write outside the library's own pages.
TEST_F(DllTest, DamagedImages) {
  const std::string good = elf().so["libgood.so"];
  // Offsets of the 32-bit ELF header: 28 and 32 hold the file positions of the program and section
  // headers, 44 and 48 their counts.
  uint32_t phoff = rd32(good, 28), shoff = rd32(good, 32);
  uint16_t phnum = rd16(good, 44), shnum = rd16(good, 48);
  size_t dyn = 0, hash = 0, text = 0;
  for (uint32_t i = 0; i < phnum; ++i)
    if (rd32(good, phoff + i * 32) == 2) dyn = rd32(good, phoff + i * 32 + 4);
  for (uint32_t i = 0; i < shnum; ++i) {
    size_t sh = shoff + i * 40;
    // Section type 5 is the symbol hash table, and hash becomes its position in the file. Flag 4
    // marks executable code; for that one, text keeps the position of the section header, because
    // the cases patch the header's fields.
    if (rd32(good, sh + 4) == 5) hash = rd32(good, sh + 16);
    if (rd32(good, sh + 8) & 4) text = sh;
  }
  ASSERT_TRUE(dyn && hash && text);
  struct Case {
    const char* what;
    void (*patch)(std::string&, size_t dyn, size_t hash, size_t text);
    bool loads;       // fil_dlopen still loads the sections
    int32_t linker;   // FIL_vfs_dyn_linker with it as the image
  };
  const Case cases[] = {
      {"bad magic", [](std::string& s, size_t, size_t, size_t) { s[1] = 'X'; }, false, ERR_NOENT},
      {"64-bit class", [](std::string& s, size_t, size_t, size_t) { s[4] = 2; }, false, ERR_NOENT},
      {"truncated header", [](std::string& s, size_t, size_t, size_t) { s.resize(40); }, false, ERR_NOENT},
      {"huge program-header count", [](std::string& s, size_t, size_t, size_t) { wr16(s, 44, 0xFFFF); }, false,
       ERR_NOENT},
      {"no dynamic segment",
       [](std::string& s, size_t, size_t, size_t) {
         // The dynamic data stays in the file, but no program header has type 2 any more, so it
         // cannot be found.
         for (uint32_t i = 0; i < rd16(s, 44); ++i)
           if (rd32(s, rd32(s, 28) + i * 32) == 2) wr32(s, rd32(s, 28) + i * 32, 0x70000000);
       },
       true, ERR_NOENT},
      {"empty dynamic segment", [](std::string& s, size_t d, size_t, size_t) { wr32(s, d, 0); }, true, ERR_INVAL},
      {"section headers beyond the file", [](std::string& s, size_t, size_t, size_t) { wr32(s, 32, 0x7FFFFFF0); },
       false, 0},
      {"huge section count", [](std::string& s, size_t, size_t, size_t) { wr16(s, 48, 0xFFFF); }, false, 0},
      {"text section larger than the file",
       [](std::string& s, size_t, size_t, size_t t) { wr32(s, t + 20, 0x00FFFFFF); }, false, 0},
      {"text at an address of another page offset",
       [](std::string& s, size_t, size_t, size_t t) { wr32(s, t + 12, rd32(s, t + 12) + 4); }, false, 0},
      {"text at address 0", [](std::string& s, size_t, size_t, size_t t) { wr32(s, t + 12, 0); }, false, 0},
      {"huge bucket count", [](std::string& s, size_t, size_t h, size_t) { wr32(s, h, 0xFFFFFFFF); }, true, 0},
      {"huge chain count", [](std::string& s, size_t, size_t h, size_t) { wr32(s, h + 4, 0x40000000); }, true, 0},
      {"hash chain that loops",
       [](std::string& s, size_t, size_t h, size_t) {
         // The table holds the bucket count, the chain count, the buckets and then the chains.
         // With 1 in each place, a lookup starts at symbol 1 and chain[1] leads back to 1, so it
         // ends only if the steps are limited.
         uint32_t nb = rd32(s, h), nc = rd32(s, h + 4);
         for (uint32_t b = 0; b < nb; ++b) wr32(s, h + 8 + 4 * b, 1);
         for (uint32_t c = 0; c < nc; ++c) wr32(s, h + 8 + 4 * nb + 4 * c, 1);
       },
       true, 0},
  };
  uint32_t p = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string s = good;
    c.patch(s, dyn, hash, text);
    // A library in use may not be rewritten: each case has a file of its own.
    std::string name = "libbad" + std::to_string(p) + ".so", path = "/mnt/sys_nand0/" + name;
    put(path.c_str(), s);
    as_proc(p);
    int32_t h = fil_dlopen(name.c_str(), 0);
    EXPECT_EQ(h > 0, c.loads);
    if (h > 0) {
      // The patched hash tables may hide the symbol, so "not found" or an error is accepted too.
      // Any other positive value would be a wrong address.
      int32_t v = fil_dlsym(h, "data_word");
      EXPECT_TRUE(v == static_cast<int32_t>(elf().syms("libgood.so")["data_word"]) || v <= 0) << v;
    }
    // When the load failed there is no library handle, so the symbol search is tried on the
    // damaged file itself, opened directly.
    EXPECT_EQ(fil_dlsym(h > 0 ? h : FIL_vfs_open(path.c_str(), 4, 0), "no_such") <= 0, true);
    // Nothing of a failed load stays mapped.
    if (h <= 0) {
      // The address lies inside the span where an intact library would be mapped, one 4 KB page
      // above its base of 0x52000000.
      EXPECT_EQ(mem(0x52001000, 4), "");
    }
    tsk_proc[p].image = static_cast<uint32_t>(FIL_vfs_open(path.c_str(), 4, 0));
    // In the table 0 means that the linker's result is not checked for that case.
    if (c.linker != 0) {
      EXPECT_EQ(FIL_vfs_dyn_linker(), c.linker);
    }
    // Each case also has a process of its own, so mappings of an earlier case cannot satisfy or
    // disturb this one.
    ++p;
    ASSERT_LT(p, TSK_PROC_CNT);
  }
}

// The loader's steps on an open image: the header and program headers are the file's own bytes,
// a file too short for a header or not holding one is told apart, and map-sections places the
// library's data as loading it does.
TEST_F(DllTest, LoaderStepsOnAnOpenImage) {
  const std::string so = elf().so["libgood.so"];
  put("/mnt/sys_nand0/libgood.so", so);
  put("/short", "1234567890");
  // At 60 bytes this is long enough for the 52-byte header but is no ELF file, while "/short" has
  // only 10. The two must give different errors.
  put("/digits", std::string(60, '7'));
  as_proc(5);
  int32_t h = FIL_vfs_open("/mnt/sys_nand0/libgood.so", 4, 0);
  ASSERT_GT(h, 0);
  uint8_t hdr[52] = {};
  ASSERT_EQ(fil_elf_read_hdr(h, hdr), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(hdr), 52), so.substr(0, 52));
  uint8_t ph[32];
  for (uint32_t i = 0; i < rd16(so, 44); ++i) {
    ASSERT_EQ(fil_elf_read_phdr(h, hdr, ph, i), 0) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ph), 32), so.substr(rd32(so, 28) + i * 32, 32)) << i;
  }
  // The header's count has 16 bits, so index 0x10000 is beyond what a file can hold.
  EXPECT_EQ(fil_elf_read_phdr(h, hdr, ph, 0x10000), ERR_GENERIC);
  int32_t s = FIL_vfs_open("/short", 4, 0), d = FIL_vfs_open("/digits", 4, 0);
  EXPECT_EQ(fil_elf_read_hdr(s, hdr), ERR_GENERIC);
  EXPECT_EQ(fil_elf_read_hdr(d, hdr), ERR_INVAL);
  EXPECT_EQ(fil_elf_map_sections(d), ERR_NOENT);
  auto syms = elf().syms("libgood.so");
  // The symbol is found by reading the file alone: the next check shows that its address is still
  // unmapped. Only fil_elf_map_init brings the data into memory.
  EXPECT_EQ(fil_elf_find_sym(h, "data_word"), static_cast<int32_t>(syms["data_word"]));
  EXPECT_EQ(mem(syms["data_word"], 4), "");
  ASSERT_EQ(fil_elf_map_init(h, 0), 0);
  EXPECT_EQ(rd32(mem(syms["data_word"], 4), 0), 0x11223344u);
  EXPECT_EQ(fil_elf_load_needed(h), 0);   // it needs nothing
  // The known value of the standard ELF hash for "printf" checks the function apart from the
  // linker's own tables.
  EXPECT_EQ(fil_elf_hash("printf"), 0x077905A6u);
}
