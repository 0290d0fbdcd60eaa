// The test-code application on the running trainer: the demo unit as run.sh sets it up, with the
// host's "TestMode" and "DemoMode" settings on, powered up on the offscreen host as multi-function
// display 1, runs the test-code process instead of its normal applications. The display shows
// PICTURE VIEWER first, and the inner FMS knob steps through the test pages, each turn seen on
// the screen; the screens are their reviewed references. TSK TEST's test 17 ends in the fault
// path and the process starts again on PICTURE VIEWER; stepping on through HWM TEST to TSK TEST
// again, test 786 shows the kernel's task self-test 1 returning 1. The unit stays quiet but for
// test 17's own reports: no other fault line, no "software error" of the process.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTest>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_map_trainer.h"
#include "host_test_mode.h"
#include "host_trainer_program.h"
#include "host_trainer.h"

namespace {

namespace fs = std::filesystem;

using host_test::capture;
using host_test::poll_until;
using host_test::scrn_rect;
using host_test::take_capture;
using map_trainer::PAGE_WAIT_MS;
using map_trainer::TURNS;

using test_mode::expect_screen;
using test_mode::TEST_CODE_PROC;
constexpr uint32_t RUNNING = host_test::PROC_RUNNING;
using test_mode::SCREEN;
using test_mode::PAGE_UPDATE_MS;
// The bezel bits of softkeys 1 to 12, left to right.
constexpr uint32_t SKEY_BITS[12] = {0, 8, 16, 24, 1, 9, 17, 25, 2, 10, 18, 26};
constexpr int SKEY_HOLD_MS = 300;
constexpr uint32_t FMS_PRESS_BIT = 32;

// One step of the inner knob, judged by the page's title rows; a step away from PICTURE VIEWER
// waits out its slide show.
bool step(CSimulatorWnd& w, int8_t dir, capture* c, bool from_slide_show = false) {
  return test_mode::turn_page(w, dir > 0 ? Qt::Key_Right : Qt::Key_Left, c, from_slide_show);
}

// The picture area of the capture against a PNG, by ImageMagick: true when no pixel differs.
bool area_is_png(const capture& c, const scrn_rect& r, const std::string& png, std::string* out) {
  const fs::path cap = fs::path(host_test::dir()) / "pict_screen.bmp";
  if (!host_test::write_host(cap, c.bytes)) return false;
  const std::string got = (fs::path(host_test::dir()) / "pict_got.png").string();
  const std::string crop = std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
  if (host_cmd("convert " + sh_quote(cap.string()) + " -crop " + crop + " +repage -alpha off " + sh_quote(got), out)) return false;
  if (host_cmd("compare -metric AE " + sh_quote(got) + " " + sh_quote(png) + " null:", out) == 0 && *out == "0") return true;
  std::error_code ec;
  fs::copy_file(cap, fs::path(TRAINER_PICTURE_DIR) / "test_code_pict_screen.bmp", fs::copy_options::overwrite_existing, ec);
  return false;
}

// A data card made by mkfs.fat and mcopy with "/pict_viewer/pict_viewer.zip", which Python's
// zipfile makes of three 24-bit pictures that ImageMagick draws; their PNGs beside them.
std::string make_pict_card(const std::string& img, std::vector<std::string>* pngs) {
  const fs::path d = fs::path(host_test::dir()) / "pict";
  std::error_code ec;
  fs::remove_all(d, ec);
  fs::create_directories(d, ec);
  const char* draws[3] = {"xc:navy -fill yellow -draw 'circle 200 150 200 60'", "gradient:red-blue",
                          "xc:white -fill green -draw 'rectangle 40 40 360 260'"};
  std::string out, names;
  for (int i = 0; i < 3; ++i) {
    const std::string bmp = (d / ("pict" + std::to_string(i) + ".bmp")).string();
    const std::string png = (d / ("pict" + std::to_string(i) + ".png")).string();
    if (host_cmd("convert -size 400x300 " + std::string(draws[i]) + " -type TrueColor BMP3:" + sh_quote(bmp), &out)) return out;
    if (host_cmd("convert " + sh_quote(bmp) + " " + sh_quote(png), &out)) return out;
    pngs->push_back(png);
    names += " " + sh_quote(bmp);
  }
  const std::string zip = (d / "pict_viewer.zip").string();
  const std::string py = "import sys, zipfile, os\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                         "    for f in sys.argv[2:]: z.write(f, os.path.basename(f))\n";
  if (host_cmd("/usr/bin/python3 -c " + sh_quote(py) + " " + sh_quote(zip) + names, &out)) return out;
  if (host_cmd("unzip -tq " + sh_quote(zip), &out)) return out;
  fs::remove(img, ec);
  if (host_cmd("mkfs.fat -C -F 16 -n PICTURES " + sh_quote(img) + " 20480", &out)) return out;
  if (host_cmd("mmd -i " + sh_quote(img) + " ::/pict_viewer", &out)) return out;
  if (host_cmd("mcopy -i " + sh_quote(img) + " " + sh_quote(zip) + " ::/pict_viewer/pict_viewer.zip", &out)) return out;
  return "";
}

}  // namespace

// With the card's archive of three pictures the unit opens on the slide show: the first picture
// shown is entry 1, the screen's picture area equals ImageMagick's PNG of it, and entry 2 comes
// next with ENT.
TEST(TestCodeTrainer, PictureViewerShowsTheCardsPicturesInTurn) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  if (!have_tool("mkfs.fat") || !have_tool("mcopy") || !have_tool("unzip")) GTEST_SKIP() << "dosfstools, mtools and unzip are needed";
  ASSERT_EQ(test_mode::set_up_unit(), "");
  const std::string img = (fs::path(host_test::dir()) / "pict_card.img").string();
  std::vector<std::string> pngs;
  ASSERT_EQ(make_pict_card(img, &pngs), "");
  QSettings(QSettings::IniFormat, QSettings::UserScope, "TAVRIK International", "simhost")
      .setValue("Simulator Settings/Default/DatacardPathName", QString::fromStdString(img));
  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  [&] {
    capture c;
    ASSERT_EQ(test_mode::power_up(w, &c), "");
    const scrn_rect pict = {0, 0, 400, 300};
    std::string cmp;
    ASSERT_TRUE(poll_until([&] { return take_capture(&c) && area_is_png(c, pict, pngs[1], &cmp); }, PAGE_WAIT_MS))
        << "entry 1 not shown: " << cmp;
    EXPECT_FALSE(area_is_png(c, pict, pngs[2], &cmp)) << "the pictures differ";
    QTest::keyPress(&w, Qt::Key_Return);
    QTest::qWait(60);
    QTest::keyRelease(&w, Qt::Key_Return);
    EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_png(c, pict, pngs[2], &cmp); }, PAGE_WAIT_MS))
        << "entry 2 not shown after ENT: " << cmp;
  }();
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(host_test::fault_lines(err), "") << err;
  if (::testing::Test::HasFailure()) std::cerr << err;
}

// The demo data card carries PICTURE VIEWER's archive: the unit as run.sh sets it up opens on the
// slide show, whose first picture is entry 1 of the card's archive (the page area equals
// ImageMagick's PNG of it), and the kernel's clock brings entry 2 and then entry 0 in turn.
TEST(TestCodeTrainer, DemoCardOpensOnTheSlideShowOfItsPictures) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  if (!have_tool("mcopy") || !have_tool("unzip")) GTEST_SKIP() << "mtools and unzip are needed";
  test_mode::run_quiet([&](CSimulatorWnd&, host_test::capture& c) {
    const fs::path d = fs::path(host_test::dir()) / "demo_pict";
    std::error_code ec;
    fs::remove_all(d, ec);
    fs::create_directories(d, ec);
    const std::string card = (fs::path(host_test::dir()) / "datacard1.img").string();
    const std::string zip = (d / "pict_viewer.zip").string();
    std::string out;
    ASSERT_EQ(host_cmd("MTOOLS_SKIP_CHECK=1 mcopy -n -i " + sh_quote(card) + " ::/pict_viewer/pict_viewer.zip " +
                       sh_quote(zip), &out), 0) << out;
    ASSERT_EQ(host_cmd("unzip -qo " + sh_quote(zip) + " -d " + sh_quote(d.string()), &out), 0) << out;
    std::vector<std::string> pngs;
    for (const char* name : {"pict1", "pict2", "pict3"}) {
      pngs.push_back((d / (std::string(name) + ".png")).string());
      ASSERT_EQ(host_cmd("convert " + sh_quote((d / (std::string(name) + ".bmp")).string()) + " " + sh_quote(pngs.back()),
                         &out), 0) << out;
    }
    const scrn_rect pict = {0, 0, host_test::SCR_W, 742};
    std::string cmp;
    for (int entry : {1, 2, 0}) {
      SCOPED_TRACE(entry);
      EXPECT_TRUE(poll_until([&] { return take_capture(&c) && area_is_png(c, pict, pngs[entry], &cmp); }, PAGE_WAIT_MS))
          << "entry " << entry << " not shown: " << cmp;
    }
  });
}

TEST(TestCodeTrainer, StartsOnPictureViewerAndTheInnerKnobStepsThroughTheTestPages) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  // Only the provoked faults: the MDB MAIN TEST page, opened on both walks, stops the map-database
  // service it started when it closes, so its second open starts it anew.
  const uint32_t provoked = test_mode::run_quiet([&](CSimulatorWnd& w, host_test::capture& c) {
    expect_screen("test_code_picture_viewer", &c);
    // PICTURE VIEWER is row 2: one step back is 2D GAUGES (row 1), one more 3D GAUGES (row 0), then
    // 3D TEST (4), SYNOPTICS (5), SYS TEST (29) and TSK TEST (35).
    const struct {
      int8_t dir;
      int steps;
      const char* ref;
    } walk[] = {{-1, 1, "test_code_2d_gauges"}, {-1, 1, "test_code_3d_gauges"}, {1, 4, "test_code_3d_test"},
                {1, 1, "test_code_synoptics"}, {1, 24, "test_code_sys_test"}, {1, 6, "test_code_tsk_test"}};
    bool on_viewer = true;
    for (const auto& s : walk) {
      SCOPED_TRACE(s.ref);
      for (int i = 0; i < s.steps; ++i, on_viewer = false)
        ASSERT_TRUE(step(w, s.dir, &c, on_viewer)) << "the inner knob did not change the page";
      expect_screen(s.ref, &c);
    }
    // Test 17 (softkeys "1", "7", DONE): a write to the kernel's task area, which ends in the fault
    // path; the process starts again on PICTURE VIEWER.
    for (int key : {2, 8}) {
      const std::vector<uint32_t> before = c.area(SCREEN);
      host_test::press(w, SKEY_BITS[key - 1], SKEY_HOLD_MS);
      ASSERT_TRUE(poll_until([&] { return take_capture(&c) && c.area(SCREEN) != before; }, PAGE_WAIT_MS))
          << "softkey " << key << " did not type its digit";
    }
    expect_screen("test_code_tsk_test_17", &c);
    host_test::press(w, SKEY_BITS[10], SKEY_HOLD_MS);
    // The softkey application keeps the empty bar's frames that it drew for TSK TEST's keys.
    expect_screen("test_code_picture_viewer_restarted", &c);
    EXPECT_EQ(TSK_pvg_proc_status(TEST_CODE_PROC), RUNNING);
    // Back to the test pages: HWM TEST (27) on the way, then TSK TEST, whose test 786 runs the
    // kernel's task self-test 1 (the shutdown preparation without a current task): it returns 1.
    const struct {
      int steps;
      const char* ref;
    } again[] = {{25, "test_code_hwm_test"}, {8, "test_code_tsk_test"}};
    on_viewer = true;
    for (const auto& s : again) {
      SCOPED_TRACE(s.ref);
      for (int i = 0; i < s.steps; ++i, on_viewer = false)
        ASSERT_TRUE(step(w, 1, &c, on_viewer)) << "the inner knob did not change the page";
      expect_screen(s.ref, &c);
    }
    for (int key : {8, 9, 7}) {
      const std::vector<uint32_t> before = c.area(SCREEN);
      host_test::press(w, SKEY_BITS[key - 1], SKEY_HOLD_MS);
      ASSERT_TRUE(poll_until([&] { return take_capture(&c) && c.area(SCREEN) != before; }, PAGE_WAIT_MS))
          << "softkey " << key << " did not type its digit";
    }
    host_test::press(w, SKEY_BITS[10], SKEY_HOLD_MS);
    expect_screen("test_code_tsk_test_786", &c);
  }, " TSK_test:");
  EXPECT_GE(provoked, 1u);
}

// GEO TEST (row 17) waits for ENT; ENT runs the grid pass and shows the equator-edge point's
// grid record; the next page, FIL TEST (row 18), shows its entry list and an empty result line;
// its "WRITE" entry writes "Hello World" into a file of the data card and shows the count.
TEST(TestCodeTrainer, GeoTestRunsItsPassOnEnterAndFilTestFollows) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  ASSERT_EQ(test_mode::set_up_unit(), "");
  testing::internal::CaptureStderr();
  CSimulatorWnd w({"simhost"}, true);
  w.show();
  [&] {
    capture c;
    ASSERT_EQ(test_mode::power_up(w, &c), "");
    // PICTURE VIEWER is row 2: fifteen steps on is GEO TEST.
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(step(w, 1, &c, i == 0)) << "the inner knob did not change the page";
    expect_screen("test_code_geo_test", &c);
    const std::vector<uint32_t> before = c.area(SCREEN);
    bool ran = false;
    for (int i = 0; i < TURNS && !ran; ++i) {
      host_test::turn(w, Qt::Key_Return, SKEY_HOLD_MS);
      ran = poll_until([&] { return take_capture(&c) && c.area(SCREEN) != before; }, PAGE_WAIT_MS);
    }
    ASSERT_TRUE(ran) << "ENT did not run the pass";
    expect_screen("test_code_geo_test_run", &c);
    ASSERT_TRUE(step(w, 1, &c)) << "the inner knob did not change the page";
    expect_screen("test_code_fil_test", &c);
    // FMS PRESS selects the entry list; the first inner-knob detent opens its list, six more
    // choose "WRITE"; ENT runs it.
    auto changes = [&](auto act, const char* what) {
      const std::vector<uint32_t> was = c.area(SCREEN);
      bool moved = false;
      for (int i = 0; i < TURNS && !moved; ++i) {
        act();
        moved = poll_until([&] { return take_capture(&c) && c.area(SCREEN) != was; }, PAGE_WAIT_MS);
      }
      EXPECT_TRUE(moved) << what;
      QTest::qWait(PAGE_UPDATE_MS);
      take_capture(&c);
    };
    changes([&] { host_test::press(w, FMS_PRESS_BIT, SKEY_HOLD_MS); }, "FMS PRESS selected no list");
    for (int i = 0; i < 7; ++i) changes([&] { host_test::turn(w, Qt::Key_Right); }, "the detent chose no other entry");
    expect_screen("test_code_fil_test_write_chosen", &c);
    changes([&] { host_test::turn(w, Qt::Key_Return, SKEY_HOLD_MS); }, "ENT ran no test");
    expect_screen("test_code_fil_test_write", &c);
    // The file on the data card's image, as mtools reads it, once the card's blocks are written.
    std::string typed;
    const std::string card = (fs::path(host_test::dir()) / "datacard1.img").string();
    const bool on_card = poll_until([&] {
      return host_cmd("MTOOLS_SKIP_CHECK=1 mtype -i " + sh_quote(card) + " ::HelloWorld.txt", &typed) == 0;
    }, PAGE_WAIT_MS, 500);
    EXPECT_TRUE(on_card) << typed;
    EXPECT_EQ(typed, "Hello World");
  }();
  w.close();
  EXPECT_EQ(TSK_sch_running, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(host_test::fault_lines(err), "") << err;
}

namespace {

// ENT on the page, made again when a busy kernel's key scan missed it: the screen changes.
bool enter(CSimulatorWnd& w, capture* c) {
  const std::vector<uint32_t> before = c->area(SCREEN);
  for (int i = 0; i < TURNS; ++i) {
    host_test::turn(w, Qt::Key_Return, SKEY_HOLD_MS);
    if (poll_until([&] { return take_capture(c) && c->area(SCREEN) != before; }, PAGE_WAIT_MS)) return true;
  }
  return false;
}

}  // namespace

// GDI TEST (row 21) opens on its start screen; ENT steps its ring of 13 tests, each turn seen on
// the screen: the spinning triangles of test 1 keep moving, the still tests are their reviewed
// references, and the thirteenth ENT is the start screen again. GFX TEST (row 6) steps its ring
// of 23 the same way, its region tests without a fault report. The unit stays quiet.
TEST(TestCodeTrainer, GdiAndGfxTestsStepTheirRings) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  test_mode::run_quiet([&](CSimulatorWnd& w, host_test::capture& c) {
    // PICTURE VIEWER is row 2: nineteen steps on is GDI TEST.
    for (int i = 0; i < 19; ++i) ASSERT_TRUE(step(w, 1, &c, i == 0)) << "the inner knob did not change the page";
    expect_screen("test_code_gdi_test_0", &c);
    const struct {
      int test;
      const char* ref;   // null: a moving picture
    } ring[] = {{1, nullptr}, {2, nullptr}, {3, "test_code_gdi_test_3"}, {4, "test_code_gdi_test_4"},
                {5, nullptr}, {6, nullptr}, {7, nullptr}, {8, "test_code_gdi_test_8"}, {9, nullptr},
                {10, nullptr}, {11, nullptr}, {12, nullptr}, {0, "test_code_gdi_test_0"}};
    for (const auto& r : ring) {
      SCOPED_TRACE(r.test);
      ASSERT_TRUE(enter(w, &c)) << "ENT did not step the ring";
      if (r.ref) {
        expect_screen(r.ref, &c);
      } else if (r.test == 1) {
        // The triangles spin: a later picture differs.
        QTest::qWait(PAGE_UPDATE_MS);
        const std::vector<uint32_t> was = c.area(SCREEN);
        EXPECT_TRUE(poll_until([&] { return take_capture(&c) && c.area(SCREEN) != was; }, PAGE_WAIT_MS));
      }
    }
    // Left and opened again more times than the composition window's texture memory held the
    // textures of: the array test's strips still show the emblem.
    for (int i = 0; i < 16; ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(step(w, -1, &c)) << "the inner knob did not change the page";
      ASSERT_TRUE(step(w, 1, &c)) << "the inner knob did not change the page";
    }
    expect_screen("test_code_gdi_test_0", &c);
    for (int t = 1; t <= 3; ++t) ASSERT_TRUE(enter(w, &c)) << "ENT did not step the ring";
    expect_screen("test_code_gdi_test_3", &c);
    // Fifteen steps back is GFX TEST (row 6): its region requirement test passes its checks, and
    // the triangle test draws its table.
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(step(w, -1, &c)) << "the inner knob did not change the page";
    for (int t = 1; t <= 21; ++t) {
      SCOPED_TRACE(t);
      ASSERT_TRUE(enter(w, &c)) << "ENT did not step the ring";
      if (t == 5) expect_screen("test_code_gfx_test_5", &c);
      if (t == 21) expect_screen("test_code_gfx_test_21", &c);
    }
  });
}
