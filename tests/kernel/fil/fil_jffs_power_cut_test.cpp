// Power cuts on the system flash: a scripted sequence of creates, writes, renames and removes is
// run once to count the chip's write points; then, for every write point, the chip is put back
// to its state before the script, the script is run with the power failing at that point, and
// the kernel is started again on the chip without its orderly power-down. Every file must then
// hold its content from before or after the step that was cut, and nothing else may differ.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "fil_jffs_fixture.h"
#include "utl_err.h"

namespace {

const std::string ROOT = "/mnt/sys_nand0/";

struct vol_state {
  std::map<std::string, std::string> files;   // path below the root -> content
  std::set<std::string> dirs;
};

std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> out;
  int32_t h = FIL_vfs_open(dir.c_str(), 260, 0);
  if (h <= 0) return {"<" + std::to_string(h) + ">"};
  std::vector<uint8_t> buf(4096);
  int32_t n = FIL_vfs_read_dir_cnt(h, buf.data(), static_cast<uint32_t>(buf.size()), -1);
  for (int32_t off = 0; n > 0 && off < n;) {
    auto* e = reinterpret_cast<const fil_dirent*>(buf.data() + off);
    std::string name(reinterpret_cast<const char*>(buf.data() + off + 24));
    if (name != "." && name != "..") out.insert(name);
    if (!e->rec_len) break;
    off += static_cast<int32_t>(e->rec_len);
  }
  FIL_vfs_close(h);
  return out;
}

class JffsPowerCutTest : public JffsTest {
 protected:
  std::vector<uint8_t> baseline_;

  void save_baseline() {
    std::ifstream in(path_, std::ios::binary);
    baseline_.assign(std::istreambuf_iterator<char>(in), {});
  }
  void restore_and_boot() {
    for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
    hwm_nand_sim_cut_after(-1);
    hwm_nand_sim_close();
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(baseline_.data()), static_cast<std::streamsize>(baseline_.size()));
    out.close();
    boot();
  }

  // What the volume holds, as far as the state's names go, plus every name it has.
  static bool holds(const vol_state& s, std::string* why) {
    std::map<std::string, std::set<std::string>> expect;
    expect[""];
    for (const auto& d : s.dirs) {
      expect[d];
      size_t cut = d.rfind('/');
      expect[cut == std::string::npos ? "" : d.substr(0, cut)].insert(d.substr(cut == std::string::npos ? 0 : cut + 1));
    }
    for (const auto& [path, content] : s.files) {
      size_t cut = path.rfind('/');
      expect[cut == std::string::npos ? "" : path.substr(0, cut)].insert(
          path.substr(cut == std::string::npos ? 0 : cut + 1));
      std::string got = get((ROOT + path).c_str());
      if (got != content) {
        *why = path + " holds " + std::to_string(got.size()) + " bytes \"" + got.substr(0, 20) + "\"";
        return false;
      }
    }
    for (const auto& [dir, names] : expect) {
      if (names_in(ROOT + dir) != names) {
        *why = "directory \"" + dir + "\" lists other names";
        return false;
      }
    }
    return true;
  }

  static void sync() { ASSERT_EQ(FIL_vfs_sync_all(), 0); }
  static void create(const std::string& p) {
    int32_t h = FIL_vfs_open((ROOT + p).c_str(), 14, 0x777);
    if (h > 0) FIL_vfs_close(h);
  }
  static void write_at(const std::string& p, int64_t at, const std::string& data) {
    int32_t h = FIL_vfs_open((ROOT + p).c_str(), 6, 0);
    if (h <= 0) return;
    FIL_vfs_write_ofst(h, data.data(), static_cast<uint32_t>(data.size()), &at);
    FIL_vfs_close(h);
  }
  static void truncate(const std::string& p, uint32_t size) {
    int32_t h = FIL_vfs_open((ROOT + p).c_str(), 6, 0);
    if (h <= 0) return;
    FIL_vfs_truncate(h, size, 0);
    FIL_vfs_close(h);
  }
};

TEST_F(JffsPowerCutTest, EveryWritePointLeavesOldOrNewContent) {
  // The chip before the script: two files, one of them never touched.
  vol_state s0;
  s0.files["keep.txt"] = pattern(1500, 1);
  s0.files["old.txt"] = "old content";
  for (const auto& [p, c] : s0.files) ASSERT_EQ(put((ROOT + p).c_str(), c), static_cast<int32_t>(c.size()));
  sync();
  reboot();
  save_baseline();

  // The script: each step with the state it leaves.
  std::string body = pattern(1200, 2);
  struct step {
    std::function<void()> run;
    std::function<void(vol_state&)> effect;
  };
  std::vector<step> script = {
      {[] { create("new.txt"); }, [](vol_state& s) { s.files["new.txt"] = ""; }},
      {[] { write_at("new.txt", 0, "hello"); }, [](vol_state& s) { s.files["new.txt"] = "hello"; }},
      {[] { write_at("old.txt", 0, "OLD"); }, [](vol_state& s) { s.files["old.txt"] = "OLD content"; }},
      {[] { write_at("new.txt", 5, " world"); }, [](vol_state& s) { s.files["new.txt"] = "hello world"; }},
      {[] { FIL_vfs_rename((ROOT + "new.txt").c_str(), (ROOT + "moved.txt").c_str()); },
       [](vol_state& s) {
         s.files["moved.txt"] = s.files["new.txt"];
         s.files.erase("new.txt");
       }},
      {[] { FIL_vfs_mkdir((ROOT + "d").c_str(), 0x777); }, [](vol_state& s) { s.dirs.insert("d"); }},
      {[] { FIL_vfs_rename((ROOT + "moved.txt").c_str(), (ROOT + "d/moved.txt").c_str()); },
       [](vol_state& s) {
         s.files["d/moved.txt"] = s.files["moved.txt"];
         s.files.erase("moved.txt");
       }},
      {[] { FIL_vfs_delete((ROOT + "old.txt").c_str()); }, [](vol_state& s) { s.files.erase("old.txt"); }},
      {[] { create("d/x.dat"); }, [](vol_state& s) { s.files["d/x.dat"] = ""; }},
      {[&body] { write_at("d/x.dat", 0, body); }, [&body](vol_state& s) { s.files["d/x.dat"] = body; }},
      {[] { truncate("d/x.dat", 100); }, [&body](vol_state& s) { s.files["d/x.dat"] = body.substr(0, 100); }},
      {[] { FIL_vfs_delete((ROOT + "d/moved.txt").c_str()); }, [](vol_state& s) { s.files.erase("d/moved.txt"); }},
  };
  std::vector<vol_state> states{s0};
  for (const step& st : script) {
    states.push_back(states.back());
    st.effect(states.back());
  }

  // The run without a cut: its write points, and the states it passes through.
  std::vector<uint32_t> marks;
  uint32_t c0 = hwm_nand_sim_changes();
  for (const step& st : script) {
    st.run();
    sync();
    marks.push_back(hwm_nand_sim_changes() - c0);
  }
  std::string why;
  ASSERT_TRUE(holds(states.back(), &why)) << why;
  reboot();
  ASSERT_TRUE(holds(states.back(), &why)) << "after a restart: " << why;
  uint32_t points = marks.back();
  RecordProperty("write_points", static_cast<int>(points));
  ASSERT_GT(points, 20u);
  ASSERT_LT(points, 2000u);

  for (uint32_t cut = 0; cut < points; ++cut) {
    restore_and_boot();
    hwm_nand_sim_cut_after(cut);
    for (const step& st : script) {
      st.run();
      FIL_vfs_sync_all();
    }
    reboot();
    size_t k = 0;
    while (marks[k] <= cut) ++k;   // the step whose writes were cut
    std::string why_old, why_new;
    bool ok = holds(states[k], &why_old) || holds(states[k + 1], &why_new);
    ASSERT_TRUE(ok) << "cut after " << cut << " writes, in step " << k << ": " << why_old << " / " << why_new;
    ASSERT_EQ(vol()->uncorrectable, 0u) << "cut after " << cut;
  }
}

// With `low` set, the blocks that the moves take lie below the image's own, so that a move cut
// short leaves a partly written copy that the next start meets first.
class JffsImagePowerCutTest : public JffsPowerCutTest, public ::testing::WithParamInterface<bool> {};

TEST_P(JffsImagePowerCutTest, RewritesInsideABlockMappedImageLeaveOldOrNewContent) {
  const bool low = GetParam();
  const uint32_t ppb = vol()->ppb;
  std::string img = pattern((ppb + 3) * 512 + 40, 5);
  // A file written before the image and removed leaves free blocks below it.
  ASSERT_EQ(put((ROOT + "pad.dat").c_str(), pattern(8 * ppb * 512, 9)), static_cast<int32_t>(8 * ppb * 512));
  ASSERT_EQ(put((ROOT + "bmap.bin").c_str(), img), static_cast<int32_t>(img.size()));
  ASSERT_EQ(FIL_vfs_delete((ROOT + "pad.dat").c_str()), 0);
  sync();
  for (int i = 0; i < 4; ++i) fil_jffs_mngr_step(vol());
  reboot();
  save_baseline();
  uint32_t image_block = rec((ROOT + "bmap.bin").c_str())->l1[2];
  auto place_moves = [&] { vol()->search_pos = low ? vol()->blocks - 1 : image_block; };
  struct edit {
    uint32_t at;
    std::string bytes;
  };
  // A middle page in part, the first page, and a write across the block boundary past the end.
  const std::vector<edit> edits = {{ppb / 2 * 512 + 100, pattern(22, 6)},
                                   {0, pattern(512, 7)},
                                   {(ppb - 1) * 512 + 200, pattern(5 * 512, 8)}};
  std::vector<std::string> states{img};
  for (const edit& e : edits) {
    std::string next = states.back();
    if (next.size() < e.at + e.bytes.size()) next.resize(e.at + e.bytes.size());
    next.replace(e.at, e.bytes.size(), e.bytes);
    states.push_back(next);
  }
  std::vector<uint32_t> marks;
  place_moves();
  uint32_t c0 = hwm_nand_sim_changes();
  for (const edit& e : edits) {
    write_at("bmap.bin", e.at, e.bytes);
    sync();
    marks.push_back(hwm_nand_sim_changes() - c0);
  }
  reboot();
  ASSERT_EQ(get((ROOT + "bmap.bin").c_str()), states.back());
  if (low) {
    ASSERT_LT(rec((ROOT + "bmap.bin").c_str())->l1[2], image_block);
  } else {
    ASSERT_GT(rec((ROOT + "bmap.bin").c_str())->l1[2], image_block);
  }
  uint32_t points = marks.back();
  ASSERT_LT(points, 2000u);
  for (uint32_t cut = 0; cut < points; ++cut) {
    restore_and_boot();
    place_moves();
    hwm_nand_sim_cut_after(cut);
    for (const edit& e : edits) {
      write_at("bmap.bin", e.at, e.bytes);
      FIL_vfs_sync_all();
    }
    reboot();
    size_t k = 0;
    while (marks[k] <= cut) ++k;
    // A write that spans several pages may be cut between them: every byte is then from before
    // or after the edit, and the size is one of the two.
    std::string got = get((ROOT + "bmap.bin").c_str());
    const std::string &was = states[k], &now = states[k + 1];
    ASSERT_TRUE(got.size() == was.size() || got.size() == now.size())
        << "cut after " << cut << " writes, in edit " << k << ": " << got.size() << " bytes \"" << got.substr(0, 20) << "\"";
    size_t mixed = 0;
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != now[i] && (i >= was.size() || got[i] != was[i])) ++mixed;
    ASSERT_EQ(mixed, 0u) << "cut after " << cut << " writes, in edit " << k;
    ASSERT_EQ(vol()->uncorrectable, 0u) << "cut after " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(MovesAboveAndBelow, JffsImagePowerCutTest, ::testing::Bool());

}  // namespace
