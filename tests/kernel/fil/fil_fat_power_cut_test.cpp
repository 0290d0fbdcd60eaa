// Power cuts on a data card: a scripted sequence of file writes is run once to count the card's
// sector writes; then, for every count, the card image is put back, the script runs with the
// power failing after that many sectors, and the unit starts again on the image without any
// orderly power-down. Every file finished before the cut reads back exactly, the file being
// written holds its old or its new content (a file being renamed is never under both names),
// a file written after the restart shares no cluster with any of them, and fsck.fat finds
// nothing worse than lost clusters.
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "fat_card_fixture.h"

using namespace fatcard;

namespace {

const std::string ROOT = "/mnt/card0";

enum class op { put, append, truncate, mkdir, remove, rename };

struct step {
  op what;
  std::string path;   // below the card's root
  size_t len;         // bytes written, or the size cut to
  uint32_t seed;
  std::string to = "";   // a rename's new path
};

// Create, append, extend across clusters, a second file after, growth of a file another tool
// made, a truncation and a file that may take the freed clusters, a directory and a file in it,
// a removal and a file after it, and renames in one directory and into another. The long names
// in the new directory take four entries each: the fourth of them grows the directory by a
// cluster.
const step SCRIPT[] = {
    {op::put, "/A.TXT", 300, 1},
    {op::append, "/A.TXT", 700, 2},
    {op::append, "/A.TXT", 2600, 3},
    {op::put, "/Second file.bin", 1500, 4},
    {op::append, "/OLD.BIN", 500, 5},
    {op::truncate, "/A.TXT", 700, 0},
    {op::put, "/C.BIN", 1800, 6},
    {op::mkdir, "/LOGS", 0, 0},
    {op::put, "/LOGS/D.TXT", 600, 7},
    {op::put, "/LOGS/the first log of the flight.txt", 100, 8},
    {op::put, "/LOGS/the second log of the flight.txt", 100, 9},
    {op::put, "/LOGS/the third log of the flight.txt", 100, 10},
    {op::put, "/LOGS/the fourth log of the flight.txt", 100, 11},
    {op::remove, "/Second file.bin", 0, 0},
    {op::put, "/E.BIN", 2500, 12},
    {op::rename, "/C.BIN", 0, 0, "/C renamed.bin"},
    {op::rename, "/E.BIN", 0, 0, "/LOGS/E.BIN"},
};
const size_t STEPS = sizeof SCRIPT / sizeof SCRIPT[0];

// Files by path below the root; a directory is held as a file named "<dir>".
using card_state = std::map<std::string, std::string>;

card_state apply(card_state s, const step& st) {
  switch (st.what) {
    case op::put: s[st.path] = pattern(st.len, st.seed); break;
    case op::append: s[st.path] += pattern(st.len, st.seed); break;
    case op::truncate: s[st.path].resize(st.len); break;
    case op::mkdir: s[st.path] = "<dir>"; break;
    case op::remove: s.erase(st.path); break;
    case op::rename:
      s[st.to] = s[st.path];
      s.erase(st.path);
      break;
  }
  return s;
}

int32_t run(const step& st) {
  std::string path = ROOT + st.path;
  if (st.what == op::put) return CardTest::put(path, pattern(st.len, st.seed));
  if (st.what == op::mkdir) return FIL_vfs_mkdir(path.c_str(), 0x755);
  if (st.what == op::remove) return FIL_vfs_delete(path.c_str());
  if (st.what == op::rename) return FIL_vfs_rename(path.c_str(), (ROOT + st.to).c_str());
  int32_t h = FIL_vfs_open(path.c_str(), FIL_O_READ | FIL_O_WRITE, 0);
  if (h < 0) return h;
  int32_t r = 0;
  if (st.what == op::append) {
    std::string data = pattern(st.len, st.seed);
    if (FIL_vfs_seek(h, 0, 2) < 0 || FIL_vfs_write(h, data.data(), static_cast<uint32_t>(data.size())) != static_cast<int32_t>(data.size()))
      r = -1;
  } else {
    r = FIL_vfs_truncate(h, static_cast<uint32_t>(st.len), 0);
  }
  int32_t c = FIL_vfs_close(h);
  return r ? r : c;
}

// What the card holds under a path, through the file calls.
std::string held(const std::string& path, const std::string& model) {
  if (model == "<dir>") {
    int32_t h = FIL_vfs_open((ROOT + path).c_str(), FIL_O_READ | FIL_O_DIRECTORY, 0);
    if (h < 0) return "<" + std::to_string(h) + ">";
    FIL_vfs_close(h);
    return "<dir>";
  }
  return CardTest::get(ROOT + path);
}

// fsck.fat's findings that are more than lost clusters. Allowed: unused clusters reclaimed
// (a chain allocated but not yet reached from an entry), a chain longer than its file's size
// (clusters added before the size was written), the second FAT behind the first (a cut between
// the two copies' writes; the first one counts), long-name slots whose short entry never
// reached the card (they name nothing) and, on FAT32, a stale free count. Refused among others:
// an entry or chain that leads to a free cluster, clusters shared by two files, a size beyond
// the chain, a directory without its "." entries.
std::vector<std::string> worse_than_lost(const std::string& report) {
  std::vector<std::string> bad;
  std::istringstream in(report);
  std::string line, prev;
  for (; std::getline(in, line); prev = line) {
    auto has = [&](const char* s) { return line.find(s) != std::string::npos; };
    if (line.empty() || line[0] == '/' || has("fsck.fat ") || has("Leaving filesystem unchanged") ||
        has(" files, ") || has("unused cluster") || has("FATs differ but appear to be intact") ||
        has("Using first FAT") || has("Free cluster summary") || has("Truncating file to") ||
        (has("Auto-correcting") && prev.find("Free cluster summary") != std::string::npos) ||
        has("cluster chain length is > ") || has("Orphaned long file name part") ||
        (has("Auto-deleting") && prev.find("Orphaned long file name part") != std::string::npos))
      continue;
    bad.push_back(line);
  }
  return bad;
}

struct card_kind {
  int bits;
  uint32_t kib;
};
// Clusters of one sector, so that small files span many of them.
const card_kind KINDS[] = {{12, 2048}, {16, 4096}, {32, 34816}};

class CardPowerCutTest : public CardTest, public ::testing::WithParamInterface<card_kind> {
 protected:
  std::string baseline_;

  void make_card() {
    make_image(GetParam().bits, GetParam().kib, "-s 1");
    // Free clusters that held a removed file's bytes, in front of a file another tool wrote.
    mcopy(pattern(20000, 90), "/JUNK.BIN");
    mcopy(pattern(3000, 91), "/OLD.BIN");
    ASSERT_EQ(sh("mdel -i " + img_ + " ::JUNK.BIN"), 0);
    std::ifstream in(img_, std::ios::binary);
    baseline_.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The image put back to its baseline: only the pieces that differ are written, so that the
  // host's syncs of the image stay short.
  void restore() {
    std::fstream img(img_, std::ios::binary | std::ios::in | std::ios::out);
    const size_t piece = 65536;
    std::string buf(piece, '\0');
    for (size_t at = 0; at < baseline_.size(); at += piece) {
      size_t n = std::min(piece, baseline_.size() - at);
      img.seekg(static_cast<std::streamoff>(at));
      img.read(buf.data(), static_cast<std::streamsize>(n));
      if (img.gcount() == static_cast<std::streamsize>(n) && !memcmp(buf.data(), baseline_.data() + at, n)) continue;
      img.clear();
      img.seekp(static_cast<std::streamoff>(at));
      img.write(baseline_.data() + at, static_cast<std::streamsize>(n));
    }
  }
  // Runs the script from the image's baseline; the card's sector count at each step's end.
  // With a cut, the script stops after the step in which the power failed.
  std::vector<uint64_t> run_script(int64_t cut) {
    restore();
    boot();
    std::vector<uint64_t> ends;
    if (!hwm_card_mounted(0)) return ends;
    uint64_t w0 = hwm_simdev_card_writes();
    hwm_simdev_card_cut_after(cut);
    for (const step& st : SCRIPT) {
      int32_t r = run(st);
      int32_t s = FIL_vfs_sync_all();
      if (cut < 0) {
        EXPECT_EQ(r, 0) << st.path;
        EXPECT_EQ(s, 0) << st.path;
      }
      ends.push_back(hwm_simdev_card_writes() - w0);
      if (cut >= 0 && ends.back() >= static_cast<uint64_t>(cut)) break;
    }
    for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
    hwm_simdev_card_cut_after(-1);
    return ends;
  }
};

// Why a cut point failed, empty when it passed.
struct cut_check {
  std::string why;
  void fail(const std::string& s) {
    if (why.empty()) why = s;
  }
};

}  // namespace

TEST_P(CardPowerCutTest, EveryCutLeavesFinishedFilesWholeAndNoClusterShared) {
  make_card();
  std::vector<card_state> states{{{"/OLD.BIN", pattern(3000, 91)}}};
  for (const step& st : SCRIPT) states.push_back(apply(states.back(), st));
  const std::vector<uint64_t> ends = run_script(-1);
  ASSERT_EQ(ends.size(), STEPS);
  const uint64_t total = ends.back();
  ASSERT_GT(total, 20u);
  ASSERT_LT(total, 400u);
  std::string report;
  ASSERT_EQ(fsck(&report), 0) << report;

  const std::string next = pattern(4000, 99);
  std::vector<std::string> failed;
  for (uint64_t cut = 0; cut <= total; ++cut) {
    std::vector<uint64_t> got = run_script(static_cast<int64_t>(cut));
    cut_check c;
    size_t done = 0;
    while (done < STEPS && ends[done] <= cut) ++done;
    // The script runs alike every time: the cut falls where the count said, and the script
    // stops after the step that reached it.
    size_t ran = 1;
    while (ran < STEPS && ends[ran - 1] < cut) ++ran;
    if (got.size() != ran || got.back() != ends[ran - 1])
      c.fail("the script wrote differently");
    const card_state& before = states[done];
    const card_state& after = states[std::min(done + 1, STEPS)];
    const step* cut_step = done < STEPS ? &SCRIPT[done] : nullptr;

    // The unit starts again on the image as the cut left it; then a new file is written.
    boot();
    if (!hwm_card_mounted(0)) c.fail("the card does not mount");
    auto check_files = [&](const char* when) {
      card_state paths = before;
      paths.insert(after.begin(), after.end());
      uint32_t renamed_present = 0;
      for (const auto& [path, model] : paths) {
        std::string has = held(path, model);
        auto old = before.find(path), now = after.find(path);
        auto is = [&](const card_state::const_iterator& it, const card_state& s) {
          return it == s.end() ? has == "<-24>" : has == it->second;
        };
        bool in_cut = cut_step && (cut_step->path == path || cut_step->to == path);
        bool ok = is(old, before) || (in_cut && (is(now, after) || (cut_step->what == op::put && has.empty())));
        if (in_cut && cut_step->what == op::rename && has != "<-24>") ++renamed_present;
        if (!ok)
          c.fail(std::string(when) + ": " + path + " holds " + std::to_string(has.size()) + " bytes" +
                 (has.size() < 12 || has[0] == '<' ? " \"" + has + "\"" : ""));
      }
      // A file being renamed is never under both of its names (at worst under none, its
      // clusters lost).
      if (cut_step && cut_step->what == op::rename && renamed_present > 1)
        c.fail(std::string(when) + ": the renamed file is under " + std::to_string(renamed_present) + " names");
    };
    check_files("after the restart");
    if (put(ROOT + "/NEXT.BIN", next) != 0 || FIL_vfs_sync_all() != 0) c.fail("the next file cannot be written");
    check_files("after the next file");
    if (get(ROOT + "/NEXT.BIN") != next) c.fail("the next file does not read back");
    int st = fsck(&report);
    std::vector<std::string> bad = worse_than_lost(report);
    if (!bad.empty()) c.fail("fsck.fat: " + bad.front());
    if (cut == total && st != 0) c.fail("fsck.fat after the whole script: " + report);
    if (!c.why.empty())
      failed.push_back("cut after " + std::to_string(cut) + " sectors, in step " + std::to_string(done + 1) + ": " +
                       c.why);
  }
  std::string all;
  for (const auto& f : failed) all += f + "\n";
  EXPECT_TRUE(failed.empty()) << failed.size() << " of " << total + 1 << " cut points failed:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Kinds, CardPowerCutTest, ::testing::ValuesIn(KINDS),
                         [](const ::testing::TestParamInfo<card_kind>& i) { return "Fat" + std::to_string(i.param.bits); });
