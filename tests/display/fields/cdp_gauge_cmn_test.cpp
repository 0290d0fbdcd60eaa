// What the gauge kinds share in colouring their titles: a title takes the colours of its reading's
// zone while the reading is valid, and the invalid reading's colours (white, no box) once it has
// turned invalid, not those of the last zone it was in.
#include <functional>
#include <memory>
#include <string>

#include "cdp_gauge_box.h"
#include "cdp_gauge_dial.h"
#include "cdp_gauge_multi.h"
#include "cdp_gauge_scale.h"
#include "fld_test_fixture.h"
#include "gauge_test_util.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu, RED = 0xFFFF0000u, GREEN = 0xFF00FF00u;
constexpr float INVALID = 9.9e24f;

// Normal up to 50, warning (zone 10: white on red, steady) above it: a point's zone applies
// beyond the point before it.
cdp_gauge_scale warn_scale() {
  cdp_gauge_scale s{};
  s.count = 3;
  s.min = 0, s.max = 100;
  const float v[] = {0, 50, 100};
  const uint8_t z[] = {1, 1, 10};
  for (int i = 0; i < 3; ++i) s.val[i] = v[i], s.zone[i] = z[i], s.extra[i] = z[i] == 10 ? RED : GREEN;
  return s;
}

// One gauge of a kind, set up over the scale with its first value bound to src: its field type,
// its state record and its title record.
struct kind_case {
  const char* name;
  uint32_t type;
  std::function<void*(const cdp_gauge_scale&, cdp_gauge_val_src*)> make;
  std::function<cdp_gauge_txt*(void*)> title;
};

template <class G>
G* fresh() {
  static std::unique_ptr<G> g;
  g = std::make_unique<G>();
  return g.get();
}

const kind_case KINDS[] = {
    {"dial", 104,
     [](const cdp_gauge_scale& s, cdp_gauge_val_src* src) -> void* {
       auto* g = fresh<cdp_gauge_dial>();
       cdp_gauge_dial_init(g, "RPM", &s, 100, 50, 120, 120);
       cdp_gauge_dial_bind_val(src, 1, g);
       return g;
     },
     [](void* g) { return &static_cast<cdp_gauge_dial*>(g)->lbls[0]; }},
    {"linear", 105,
     [](const cdp_gauge_scale& s, cdp_gauge_val_src* src) -> void* {
       auto* g = fresh<cdp_gauge_lin>();
       cdp_gauge_lin_init(g, "OIL PSI", &s, 10, 100, 135, 18, 0);
       cdp_gauge_lin_bind_vals(src, 1, 1, g);
       return g;
     },
     [](void* g) { return &static_cast<cdp_gauge_lin*>(g)->lbls[0]; }},
    {"cylinder bars", 106,
     [](const cdp_gauge_scale& s, cdp_gauge_val_src* src) -> void* {
       auto* g = fresh<cdp_gauge_multi>();
       cdp_gauge_multi_init(g, "CHT", &s, 100, 50, 80, 100, 2);
       cdp_gauge_multi_bind_vals(src, 2, 1, g);
       return g;
     },
     [](void* g) { return &static_cast<cdp_gauge_multi*>(g)->title; }},
    {"bar", 109,
     [](const cdp_gauge_scale& s, cdp_gauge_val_src* src) -> void* {
       auto* g = fresh<cdp_gauge_bar>();
       cdp_gauge_bar_init_dual(g, "BUS VOLTS", &s, 100, 100, 75, 95);
       cdp_gauge_pair_bind_vals(src, 2, 1, g);
       return g;
     },
     [](void* g) { return &static_cast<cdp_gauge_bar*>(g)->titles[0]; }},
    {"box", 107,
     [](const cdp_gauge_scale& s, cdp_gauge_val_src* src) -> void* {
       auto* g = fresh<cdp_gauge_tri>();
       cdp_gauge_box_init(g, "AMPS", &s, 100, 200, 80, 40);
       cdp_gauge_tri_bind_vals(src, 2, g);
       return g;
     },
     [](void* g) { return &static_cast<cdp_gauge_tri*>(g)->titles[0]; }},
};

class GaugeTitles : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::build_tex_store();
    kf::set_ms(1000);
    cdp_gauge_inverse = 0;
  }
  void TearDown() override {
    cdp_gauge_inverse = 0;
    FieldTest::TearDown();
  }
  void send(uint32_t type, void* state, uint16_t op) {
    const uint32_t desc = type;
    const int16_t pos[2] = {0, 0};
    fld_msg m = ev(op);
    cdp_fld_type_get(type)->handler(ctx, &desc, reinterpret_cast<const uint32_t*>(pos), state, m.data());
  }
};

TEST_F(GaugeTitles, AReadingThatTurnsInvalidLeavesNoColourOfItsLastZoneOnTheTitle) {
  const cdp_gauge_scale s = warn_scale();
  // Each kind's values all go invalid together (the second value too, where the kind has one),
  // after a draw and after a blink phase's partial redraw.
  for (const kind_case& k : KINDS) {
    for (const uint16_t op : {CDP_FLD_EV_UPDATE, CDP_FLD_EV_BLINK_ON}) {
      SCOPED_TRACE(std::string(k.name) + (op == CDP_FLD_EV_UPDATE ? ", update" : ", blink"));
      cdp_gauge_val_src src[2] = {{0, 90, 90}, {0, 40, 40}};
      void* g = k.make(s, src);
      cdp_gauge_txt* t = k.title(g);
      send(k.type, g, CDP_FLD_EV_UPDATE);
      EXPECT_EQ(t->txt_clr, WHITE);
      EXPECT_EQ(t->box_clr, RED) << "90 lies in the warning zone";
      for (cdp_gauge_val_src& v : src) v.pos = v.reading = INVALID;
      kf::clear_gdi_calls();
      send(k.type, g, op);
      EXPECT_EQ(t->txt_clr, WHITE);
      EXPECT_EQ(t->box_clr, 0u) << "an invalid reading's title has no zone box";
      // Valid again, in the normal zone: its colours (green, no box).
      src[0] = {0, 40, 40};
      send(k.type, g, CDP_FLD_EV_UPDATE);
      EXPECT_EQ(t->txt_clr, GREEN);
      EXPECT_EQ(t->box_clr, 0u);
    }
  }
}

TEST_F(GaugeTitles, AHiddenTitleStaysHiddenWhenItsReadingIsInvalid) {
  // Colour mode 1 clears a title's colours whatever its reading.
  const cdp_gauge_scale s = warn_scale();
  cdp_gauge_val_src src[2] = {{0, 90, 90}, {0, INVALID, INVALID}};
  auto bar = std::make_unique<cdp_gauge_bar>();
  cdp_gauge_bar_init_single(bar.get(), "AMPS", &s, 10, 100, 30, 95);
  cdp_gauge_pair_bind_vals(src, 1, 1, bar.get());
  bar->title_opt = 1;
  for (const float v : {90.0f, INVALID}) {
    src[0].pos = src[0].reading = v;
    send(109, bar.get(), CDP_FLD_EV_UPDATE);
    EXPECT_EQ(bar->titles[0].txt_clr, 0u) << v;
    EXPECT_EQ(bar->titles[0].box_clr, 0u) << v;
  }
}

}  // namespace
