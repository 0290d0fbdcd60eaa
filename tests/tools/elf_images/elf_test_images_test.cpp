// The embedded loader's test images that tools/elf_images makes: readelf, which nobody here wrote,
// reads each as an ELF32 image for the 80386 and shows the one damage each damaged image carries,
// while the intact images show the same fields whole.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The directory is fixed at build time by a macro. SetUp calls this before each test and skips the
// test when the result is empty.
std::string images_dir() {
#ifdef ELF_TEST_IMAGES_DIR
  return ELF_TEST_IMAGES_DIR;
#else
  return "";
#endif
}

// Runs a shell command and returns what it prints. Standard error is merged in, so readelf's
// complaints about a damaged image reach the text that a failing check prints. The exit status is
// dropped, and a command that cannot be started gives an empty string.
std::string out(const std::string& cmd) {
  std::string s;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return s;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) s.append(buf, n);
  pclose(p);
  return s;
}

// What readelf -h -l -S -d shows of an image.
struct Shown {
  std::string text;
  // Stays 0 when the file cannot be examined, so a check that a section ends within the file then
  // fails.
  uint64_t file_size = 0;
  struct Section {
    std::string type;
    uint32_t addr, off, size;
    std::string flags;
  };
  std::map<std::string, Section> sections;
  std::map<std::string, std::vector<std::string>> dynamic;   // tag -> values, in their order
  struct Segment {
    std::string type;
    uint32_t off, vaddr, filesz;
  };
  std::vector<Segment> segments;

  // The match is exact, column padding included, so the strings the tests pass must keep readelf's
  // spacing.
  bool has(const std::string& s) const { return text.find(s) != std::string::npos; }
  // Whether an address lies in the file bytes of a loadable segment.
  bool loaded(uint32_t vaddr) const {
    // Comparing first and subtracting afterwards avoids a sum that could wrap at 32 bits. With
    // vaddr 0x1000 and filesz 0x200, 0x11ff is inside and 0x1200 is not. Memory beyond filesz,
    // such as .bss, does not count.
    for (const Segment& g : segments)
      if (g.type == "LOAD" && vaddr >= g.vaddr && vaddr - g.vaddr < g.filesz) return true;
    return false;
  }
};

// Collects the section, segment and dynamic tables in one pass, trying three line patterns in
// turn. A line that fits none is passed over but stays in text for has().
Shown readelf(const std::string& name) {
  Shown r;
  const std::string path = images_dir() + "/" + name;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) r.file_size = static_cast<uint64_t>(st.st_size);
  // The wide format keeps each table entry on one line, which the line-by-line scan depends on.
  // The quotes let the path contain spaces.
  r.text = out("readelf -h -l -S -d -W '" + path + "'");
  std::istringstream in(r.text);
  std::string line;
  while (std::getline(in, line)) {
    // flags starts empty because sscanf leaves it untouched when a line ends before that field.
    char nm[64], type[32], flags[16] = "";
    unsigned addr, off, size, es, vaddr, paddr, filesz;
    int idx;
    // Seven matches are enough, since the flags are optional. The leading dot keeps out the null
    // section: its blank name makes the scan take NULL as the name and shift the remaining columns
    // by one.
    if (sscanf(line.c_str(), " [%d] %63s %31s %x %x %x %x %15s", &idx, nm, type, &addr, &off, &size, &es, flags) >= 7 &&
        nm[0] == '.') {
      // A section without flags shows its link field where the flags would be.
      r.sections[nm] = {type, addr, off, size, flags[0] >= 'A' ? flags : ""};
      continue;
    }
    // A dynamic entry also begins with a word, but its second word is a tag in parentheses instead
    // of 0x, so it falls through to the last pattern.
    if (sscanf(line.c_str(), " %31s 0x%x 0x%x 0x%x 0x%x", type, &off, &vaddr, &paddr, &filesz) == 5) {
      r.segments.push_back({type, off, vaddr, filesz});
      continue;
    }
    unsigned tag;
    char tag_name[32];
    // sscanf does not count %n in its result, so a result of 2 does not show that the closing
    // parenthesis was reached; at above 0 does. It is then the offset of the value, for example of
    // "Shared library: [...]" after "(NEEDED)".
    int at = 0;
    if (sscanf(line.c_str(), " 0x%x (%31[^)]) %n", &tag, tag_name, &at) == 2 && at > 0)
      r.dynamic[tag_name].push_back(line.substr(static_cast<size_t>(at)));
  }
  return r;
}

// Four intact images and six damaged ones. A new image needs an entry here and its own check in
// one of the tests below.
const char* const ALL[] = {"sys_cdp_skey.exe",      "sys_cdp_skey2.exe", "sys_iohub_b.exe",
                           "only_prog_hdr.exe",     "bad_shf_flags.exe", "sys_cdp_skey_bad_dll_needed.exe",
                           "truncated_section.exe", "resbank.dll",       "bad_dynamic_sec.exe",
                           "bad_mmap_addr.exe"};
const char RESBANK[] = "Shared library: [/mnt/card0/fil_elf test/resbank.dll]";

class ElfTestImagesTest : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so absent images are reported as skipped and
  // not as failures.
  void SetUp() override {
    if (images_dir().empty()) GTEST_SKIP() << "the loader's test images are not made (binutils or pyelftools missing)";
  }
};

// The damaged images must pass here too: their damage has to leave the ELF identification, the
// machine and the basic set of segments readable.
TEST_F(ElfTestImagesTest, EveryImageIsAnElf32ImageFor80386WithItsDynamicSegment) {
  for (const char* name : ALL) {
    SCOPED_TRACE(name);
    Shown r = readelf(name);
    EXPECT_TRUE(r.has("Class:                             ELF32")) << r.text;
    EXPECT_TRUE(r.has("Data:                              2's complement, little endian"));
    EXPECT_TRUE(r.has("Machine:                           Intel 80386"));
    size_t dynamic = 0, loads = 0;
    for (const auto& g : r.segments) {
      dynamic += g.type == "DYNAMIC";
      loads += g.type == "LOAD";
    }
    EXPECT_EQ(dynamic, 1u);
    EXPECT_GE(loads, 2u);
  }
}

// The intact images: sections in the file, .text in the mapping area, .bss writable only, and the
// needed library named where the images that need it name it.
TEST_F(ElfTestImagesTest, TheIntactImagesShowTheirFieldsWhole) {
  for (const char* name : {"sys_cdp_skey.exe", "sys_cdp_skey2.exe", "sys_iohub_b.exe", "resbank.dll"}) {
    SCOPED_TRACE(name);
    Shown r = readelf(name);
    ASSERT_EQ(r.sections.count(".text"), 1u) << r.text;
    const auto& text = r.sections.at(".text");
    // Widening to 64 bits keeps the sum from wrapping. In 32 bits an offset of 0xfffff000 plus a
    // size of 0x2000 would give 0x1000 and pass.
    EXPECT_LE(uint64_t{text.off} + text.size, r.file_size);
    EXPECT_LT(uint64_t{text.addr} + text.size, 0x60000000u);
    EXPECT_EQ(text.flags, "AX");
    EXPECT_EQ(r.sections.at(".bss").flags, "WA");
    // Indexing the map adds an empty list for an absent tag, so the size check fails cleanly
    // before element 0 is read.
    ASSERT_EQ(r.dynamic["STRTAB"].size(), 1u);
    EXPECT_TRUE(r.loaded(static_cast<uint32_t>(std::stoul(r.dynamic["STRTAB"][0], nullptr, 16))));
    const std::vector<std::string> needed = r.dynamic["NEEDED"];
    if (std::string(name) == "sys_cdp_skey.exe") {
      EXPECT_EQ(needed, std::vector<std::string>{RESBANK});
    } else {
      EXPECT_TRUE(needed.empty());
    }
  }
  EXPECT_TRUE(readelf("resbank.dll").has("Library soname: [/mnt/card0/fil_elf test/resbank.dll]"));
}

// Each block reads its image afresh under its own trace. A failed ASSERT leaves the whole test, so
// the blocks after it do not run.
TEST_F(ElfTestImagesTest, EachDamagedImageShowsItsOneDamage) {
  {
    SCOPED_TRACE("only_prog_hdr.exe: no section header table");
    Shown r = readelf("only_prog_hdr.exe");
    EXPECT_TRUE(r.has("Number of section headers:         0"));
    EXPECT_TRUE(r.has("Start of section headers:          0 "));
    EXPECT_TRUE(r.has("There are no sections in this file."));
    EXPECT_TRUE(r.sections.empty());
  }
  {
    SCOPED_TRACE("bad_shf_flags.exe: .bss executable");
    Shown r = readelf("bad_shf_flags.exe");
    ASSERT_EQ(r.sections.count(".bss"), 1u) << r.text;
    EXPECT_EQ(r.sections.at(".bss").type, "NOBITS");
    EXPECT_EQ(r.sections.at(".bss").flags, "WAX");
    EXPECT_EQ(r.sections.at(".text").flags, "AX");
  }
  {
    SCOPED_TRACE("sys_cdp_skey_bad_dll_needed.exe: the needed name beyond the string table");
    Shown r = readelf("sys_cdp_skey_bad_dll_needed.exe");
    ASSERT_EQ(r.dynamic["NEEDED"].size(), 1u) << r.text;
    const std::string& v = r.dynamic["NEEDED"][0];
    // For a name it cannot look up, readelf prints the bare offset, which is what lets the
    // conversion below parse the value as hexadecimal.
    EXPECT_EQ(v.find("Shared library"), std::string::npos) << v;
    ASSERT_EQ(r.sections.count(".dynstr"), 1u);
    EXPECT_GT(std::stoul(v, nullptr, 16), r.sections.at(".dynstr").size);
  }
  {
    SCOPED_TRACE("truncated_section.exe: .text past the end of the file");
    Shown r = readelf("truncated_section.exe");
    ASSERT_EQ(r.sections.count(".text"), 1u) << r.text;
    const auto& text = r.sections.at(".text");
    EXPECT_GT(uint64_t{text.off} + text.size, r.file_size);
    EXPECT_EQ(text.flags, "AX");
  }
  {
    SCOPED_TRACE("bad_dynamic_sec.exe: the string table outside every loadable segment");
    Shown r = readelf("bad_dynamic_sec.exe");
    ASSERT_EQ(r.dynamic["STRTAB"].size(), 1u) << r.text;
    EXPECT_FALSE(r.loaded(static_cast<uint32_t>(std::stoul(r.dynamic["STRTAB"][0], nullptr, 16))));
    // The .dynstr section itself still lies in a loaded segment, so the damage is in the dynamic
    // entry's address and not in the table.
    EXPECT_TRUE(r.loaded(r.sections.at(".dynstr").addr));
  }
  {
    SCOPED_TRACE("bad_mmap_addr.exe: .text past the mapping area, its page offset kept");
    Shown r = readelf("bad_mmap_addr.exe");
    ASSERT_EQ(r.sections.count(".text"), 1u) << r.text;
    const auto& text = r.sections.at(".text");
    EXPECT_GE(text.addr, 0x60000000u);
    // Mapping a file by pages needs the address and the file offset to agree modulo the page size:
    // 0x60001234 and 0x234 both leave 0x234. This leaves the high address as the fault on show.
    EXPECT_EQ(text.addr % 4096, text.off % 4096);
    EXPECT_LE(uint64_t{text.off} + text.size, r.file_size);
  }
}

}  // namespace
