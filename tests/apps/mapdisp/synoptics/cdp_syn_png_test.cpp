// The synoptic pages as pictures: the drawing calls of one update of each page, with every input
// off and with mixed inputs, recorded by mapdisp_syn_pages_tests (run here with
// ORL_SYN_CALLS_DIR), replayed through the kernel's drawing interface on the software device into
// a window of the page's size (873 x 686, the multi-function display of the first size) and
// compared with a reviewed reference picture by ImageMagick (ORL_WRITE_REFERENCE=1 writes them
// anew). Texts and symbol textures come from the display manager's texture store, which this
// device does not have: the pictures show the schematic's lines, bands, boxes and pointers.
#include <gtest/gtest.h>

#include <string>

#include "gdi_call_replay.h"
#include "ref_picture.h"

namespace {

constexpr int32_t PAGE_W = 873, PAGE_H = 686;

struct picture_case {
  const char* page;
  const char* state;   // "off" or "mixed"
};

std::string test_of(const picture_case& c) {
  return std::string("Pages/SynPicture.") + (std::string(c.state) == "off" ? "RecordsTheDrawingWithEveryInputOff"
                                                                          : "RecordsTheDrawingWithMixedInputs") +
         "/" + c.page;
}

class SynPng : public gdi_replay::Picture, public ::testing::WithParamInterface<picture_case> {};

TEST_P(SynPng, TheReplayedPageEqualsItsReference) {
#if defined(__SANITIZE_THREAD__)
  // The recording runs on the kernel test double, whose programs the ThreadSanitizer build does
  // not run.
  GTEST_SKIP() << "the recording program is not run under ThreadSanitizer";
#endif
  const picture_case& c = GetParam();
  const std::string name = std::string(c.page) + "_" + c.state;
  open(PAGE_W, PAGE_H);
  if (HasFatalFailure()) return;
  replay_recording(SYN_PAGE_TESTS, test_of(c), std::string("ORL_SYN_CALLS_DIR=") + SYN_OUT_DIR,
                   std::string(SYN_OUT_DIR) + "/" + name + ".calls", 100);
  if (HasFatalFailure()) return;
  expect_reference_picture(SYN_REF_DIR, SYN_OUT_DIR, name, W, H, rgba());
}

const picture_case CASES[] = {
    {"syn_status", "off"}, {"syn_status", "mixed"}, {"syn_ecs", "off"},     {"syn_ecs", "mixed"},
    {"syn_elec", "off"},   {"syn_elec", "mixed"},   {"syn_fuel", "off"},    {"syn_fuel", "mixed"},
    {"syn_deice", "off"},  {"syn_deice", "mixed"},  {"syn_engmnt", "off"},  {"syn_engmnt", "mixed"},
    {"syn2_elec", "off"},  {"syn2_elec", "mixed"},  {"syn2_fuel", "off"},   {"syn2_fuel", "mixed"},
    {"syn2_gen", "off"},   {"syn2_gen", "mixed"},
};

INSTANTIATE_TEST_SUITE_P(Pages, SynPng, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<picture_case>& i) {
                           return std::string(i.param.page) + "_" + i.param.state;
                         });

}  // namespace
