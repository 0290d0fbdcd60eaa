// Power cuts on the system flash: a scripted sequence of creates, writes, renames and removes is
// run once to count the chip's write points; then, for every write point, the chip is put back
// to its state before the script, the script is run with the power failing at that point, and
// the kernel is started again on the chip without its orderly power-down. Every file must then
// hold its content from before or after the step that was cut, and nothing else may differ.
// The cut loses its change whole or tears it (a page programmed or a block erased in part); it
// falls in small files' steps, in a block-mapped image's moves, in collection reclaiming blocks,
// and in writes of files larger than a block, and no good block may come out of it bad.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include <unistd.h>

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

  // The chip lives in memory where the machine has a memory file system: every cut point
  // restores it and starts the kernel twice, and each stop writes the whole chip back.
  JffsPowerCutTest() {
    std::string shm = access("/dev/shm", W_OK) == 0 ? nand_temp_dir("/dev/shm") : "";
    if (shm.empty()) return;
    rmdir(dir_.c_str());
    dir_ = shm;
    path_ = dir_ + "/sys_nand0";
  }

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

  // Between two states, as a cut inside the step from `a` to `b` may leave the volume: a file
  // that both give alike holds exactly that; a file the step changes is absent only where one of
  // them has none, and otherwise has the size of one of them and every byte from one of them (a
  // write of several pages may be cut between its pages). No other name appears.
  static bool between(const vol_state& a, const vol_state& b, std::string* why) {
    std::set<std::string> paths;
    for (const auto* st : {&a, &b})
      for (const auto& [p, c] : st->files) paths.insert(p);
    for (const std::string& p : paths) {
      auto ia = a.files.find(p), ib = b.files.find(p);
      std::string got = get((ROOT + p).c_str());
      bool absent = got == "<" + std::to_string(ERR_NOENT) + ">";
      if (ia != a.files.end() && ib != b.files.end() && ia->second == ib->second) {
        if (got != ia->second) {
          *why = p + " (untouched) holds " + std::to_string(got.size()) + " bytes \"" + got.substr(0, 20) + "\"";
          return false;
        }
        continue;
      }
      if (absent && (ia == a.files.end() || ib == b.files.end())) continue;
      const std::string none;
      const std::string& was = ia != a.files.end() ? ia->second : none;
      const std::string& now = ib != b.files.end() ? ib->second : none;
      bool size_ok = !absent && (got.size() == was.size() || got.size() == now.size());
      for (size_t i = 0; size_ok && i < got.size(); ++i)
        size_ok = (i < was.size() && got[i] == was[i]) || (i < now.size() && got[i] == now[i]);
      if (!size_ok) {
        *why = p + " holds " + std::to_string(got.size()) + " bytes \"" + got.substr(0, 20) + "\", neither before nor after";
        return false;
      }
    }
    std::set<std::string> names = names_in(ROOT);
    for (const std::string& n : names) {
      if (!paths.count(n)) {
        *why = "an unknown name \"" + n + "\"";
        return false;
      }
    }
    return true;
  }

  // Runs the steps once to count the chip's write points, then, from the chip as saved before
  // them, again for every point with the power failing there (whole, or torn at `tear`
  // eighths); after each cut the kernel starts again and `ok` judges the volume, given the step
  // that was cut. `after` then runs on the started volume (collection, say) and the kernel starts
  // once more, and `ok` must hold still.
  void cut_everywhere(const std::vector<std::function<void()>>& steps, uint32_t tear,
                      const std::function<bool(size_t, std::string*)>& ok,
                      const std::function<void()>& after = {}) {
    std::vector<uint32_t> marks;
    uint32_t c0 = hwm_nand_sim_changes();
    for (const auto& st : steps) {
      st();
      FIL_vfs_sync_all();
      marks.push_back(hwm_nand_sim_changes() - c0);
    }
    uint32_t points = marks.back();
    ASSERT_GT(points, 0u);
    ASSERT_LT(points, 3000u);
    const uint16_t bad = vol()->n_bad;
    for (uint32_t cut = 0; cut < points; ++cut) {
      restore_and_boot();
      if (tear >= 8)
        hwm_nand_sim_cut_after(cut);
      else
        hwm_nand_sim_tear_after(cut, tear);
      for (const auto& st : steps) {
        st();
        FIL_vfs_sync_all();
      }
      reboot();
      size_t k = 0;
      while (marks[k] <= cut) ++k;
      std::string why;
      ASSERT_TRUE(ok(k, &why)) << "cut after " << cut << " writes, in step " << k << ": " << why;
      if (!after) continue;
      after();
      FIL_vfs_sync_all();
      reboot();
      ASSERT_TRUE(ok(k, &why)) << "cut after " << cut << " writes, in step " << k << ", then restarted: " << why;
      // A cut never makes a good block look bad.
      ASSERT_EQ(vol()->n_bad, bad) << "cut after " << cut << " writes, in step " << k;
    }
  }

  // Erases every block to be erased and reclaims every partial one.
  static void collect_all() {
    fil_jffs_vol* v = vol();
    v->flags |= JFFS_V_COLLECTING;
    fil_jffs_collect(v, v->blocks);
    v->flags &= static_cast<uint8_t>(~JFFS_V_COLLECTING);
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

// The change that the power fails in is lost whole (8) or torn: only its first eighths reach
// the array, a page programmed in part or a block erased in part.
class JffsTornCutTest : public JffsPowerCutTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  static void cut_at(uint32_t cut) {
    if (GetParam() >= 8)
      hwm_nand_sim_cut_after(cut);
    else
      hwm_nand_sim_tear_after(cut, GetParam());
  }
};

TEST_P(JffsTornCutTest, EveryWritePointLeavesOldOrNewContent) {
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

  uint32_t torn_tags = 0;
  for (uint32_t cut = 0; cut < points; ++cut) {
    restore_and_boot();
    cut_at(cut);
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
    // A torn tag does not read; nothing else fails to.
    if (GetParam() >= 8) {
      ASSERT_EQ(vol()->uncorrectable, 0u) << "cut after " << cut;
    }
    torn_tags += vol()->uncorrectable > 0;
  }
  // Cuts that tear a tag (a half or more of its words written) were met.
  if (GetParam() >= 4 && GetParam() < 8) {
    EXPECT_GT(torn_tags, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(WholeAndTorn, JffsTornCutTest, ::testing::Values(8u, 1u, 4u, 7u));

// With `low` set, the blocks that the moves take lie below the image's own, so that a move cut
// short leaves a partly written copy that the next start meets first.
// The cut whole (8) or torn (4: half a page or half a block's pages reach the array).
class JffsImagePowerCutTest : public JffsPowerCutTest,
                              public ::testing::WithParamInterface<std::tuple<bool, uint32_t>> {};

TEST_P(JffsImagePowerCutTest, RewritesInsideABlockMappedImageLeaveOldOrNewContent) {
  const bool low = std::get<0>(GetParam());
  const uint32_t tear = std::get<1>(GetParam());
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
  const uint16_t bad = vol()->n_bad;
  for (uint32_t cut = 0; cut < points; ++cut) {
    restore_and_boot();
    place_moves();
    if (tear >= 8)
      hwm_nand_sim_cut_after(cut);
    else
      hwm_nand_sim_tear_after(cut, tear);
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
    if (tear >= 8) {
      ASSERT_EQ(vol()->uncorrectable, 0u) << "cut after " << cut;
    }
    // The image written anew, block by block into free blocks, some of them the cut's: it
    // reads back, and no good block was taken for bad.
    ASSERT_EQ(put((ROOT + "bmap.bin").c_str(), now), static_cast<int32_t>(now.size()));
    FIL_vfs_sync_all();
    reboot();
    ASSERT_EQ(get((ROOT + "bmap.bin").c_str()), now) << "cut after " << cut << ", written anew";
    ASSERT_EQ(vol()->n_bad, bad) << "cut after " << cut << ", written anew";
  }
}

INSTANTIATE_TEST_SUITE_P(MovesAboveAndBelow, JffsImagePowerCutTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(8u, 4u)));

// Cuts while collection reclaims blocks that hold valid and obsolete pages: every file was
// written whole before, so each reads back whole, after the cut and after a later collection.
TEST_P(JffsTornCutTest, ACutDuringReclaimLosesNothing) {
  vol_state s0;
  for (int i = 0; i < 6; ++i) s0.files["f" + std::to_string(i) + ".dat"] = pattern(3000 + 700 * i, 30 + i);
  for (const auto& [p, c] : s0.files) ASSERT_EQ(put((ROOT + p).c_str(), c), static_cast<int32_t>(c.size()));
  sync();
  // Every other file is written again: the blocks of the first copies hold both kinds of page.
  for (int i = 1; i < 6; i += 2) {
    std::string p = "f" + std::to_string(i) + ".dat";
    s0.files[p] = pattern(s0.files[p].size(), 40 + i);
    ASSERT_EQ(put((ROOT + p).c_str(), s0.files[p]), static_cast<int32_t>(s0.files[p].size()));
  }
  sync();
  for (uint32_t b = 0; b < vol()->blocks; ++b)
    if (vol()->blk[b].state == JFFS_B_DIRTY) fil_jffs_erase_block(vol(), b, true);
  reboot();
  ASSERT_EQ(vol()->n_dirty, 0u);
  ASSERT_GE(vol()->n_partial, 2u);
  save_baseline();
  // Two reclaims, as the manager makes them.
  int reclaimed = 0;
  auto reclaim = [&reclaimed] {
    fil_jffs_vol* v = vol();
    v->flags |= JFFS_V_COLLECTING;
    reclaimed += fil_jffs_collect(v, 1);
    v->flags &= static_cast<uint8_t>(~JFFS_V_COLLECTING);
  };
  reclaimed = 0;
  reclaim();
  reclaim();
  ASSERT_EQ(reclaimed, 2);
  std::string why;
  ASSERT_TRUE(holds(s0, &why)) << why;
  restore_and_boot();
  cut_everywhere({reclaim, reclaim}, GetParam(), [&](size_t, std::string* w) { return holds(s0, w); }, collect_all);
}

// Files larger than a block: a normal file written, rewritten across a block boundary, grown
// and cut short, and a block-mapped image written and rewritten across its blocks. The file a
// cut step writes holds its bytes from before or after the step; every other file is whole.
TEST_P(JffsTornCutTest, FilesSpanningBlocksKeepOldOrNewBytes) {
  const uint32_t blk = vol()->ppb * 512;
  vol_state s0;
  s0.files["keep.dat"] = pattern(2 * blk + 900, 50);
  for (const auto& [p, c] : s0.files) ASSERT_EQ(put((ROOT + p).c_str(), c), static_cast<int32_t>(c.size()));
  sync();
  reboot();
  save_baseline();
  auto edit = [](std::string s, size_t at, const std::string& bytes) {
    if (s.size() < at + bytes.size()) s.resize(at + bytes.size());
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  const std::string span = pattern(2 * blk + 3000, 51), over = pattern(blk / 2 + 700, 52);
  const std::string grow = pattern(blk, 53), img = pattern(2 * blk + 100, 54), patch = pattern(1500, 55);
  struct step {
    std::function<void()> run;
    std::function<void(vol_state&)> effect;
  };
  const std::vector<step> script = {
      {[&] { put((ROOT + "span.dat").c_str(), span); }, [&](vol_state& s) { s.files["span.dat"] = span; }},
      {[&] { write_at("span.dat", blk - 400, over); },
       [&](vol_state& s) { s.files["span.dat"] = edit(s.files["span.dat"], blk - 400, over); }},
      {[&] { write_at("span.dat", span.size(), grow); },
       [&](vol_state& s) { s.files["span.dat"] = edit(s.files["span.dat"], span.size(), grow); }},
      {[&] { truncate("span.dat", blk + 10); },
       [&](vol_state& s) { s.files["span.dat"] = s.files["span.dat"].substr(0, blk + 10); }},
      {[&] { put((ROOT + "bmap.bin").c_str(), img); }, [&](vol_state& s) { s.files["bmap.bin"] = img; }},
      {[&] { write_at("bmap.bin", blk - 700, patch); },
       [&](vol_state& s) { s.files["bmap.bin"] = edit(s.files["bmap.bin"], blk - 700, patch); }},
  };
  std::vector<vol_state> states{s0};
  for (const step& st : script) {
    states.push_back(states.back());
    st.effect(states.back());
  }
  std::vector<std::function<void()>> runs;
  for (const step& st : script) runs.push_back(st.run);
  for (const auto& r : runs) {
    r();
    sync();
  }
  std::string why;
  reboot();
  ASSERT_TRUE(holds(states.back(), &why)) << why;
  restore_and_boot();
  cut_everywhere(runs, GetParam(), [&](size_t k, std::string* w) { return between(states[k], states[k + 1], w); },
                 collect_all);
}

}  // namespace
