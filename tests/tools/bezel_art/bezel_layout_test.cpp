// The bezel artwork's layout for every unit model: no key's cap is drawn over a knob, every key
// of the model is drawn, as its own cap or as part of a knob, and no knob shrinks to nothing.
#include <gtest/gtest.h>

#include <string>

#include "bezel_layout.h"

namespace {

std::string rect_text(const QRectF& r) {
  return std::to_string(static_cast<int>(r.left())) + "," + std::to_string(static_cast<int>(r.top())) + " " +
         std::to_string(static_cast<int>(r.width())) + "x" + std::to_string(static_cast<int>(r.height()));
}

TEST(BezelLayout, NoKeyCapIsDrawnOverAKnob) {
  for (const sim_model_def& m : sim_model_tbl) {
    SCOPED_TRACE(m.name);
    const std::vector<bezel_knob_shape> knobs = bezel_knobs(m.bit);
    EXPECT_FALSE(knobs.empty());
    for (const bezel_knob_shape& n : knobs) EXPECT_GE(n.radius, 8) << "knob at " << n.c.x() << "," << n.c.y();
    for (int i = 0; i < SIM_KEY_CNT; ++i) {
      const sim_key_def& k = sim_key_tbl[i];
      if (!bezel_key_has_cap(k, m.bit)) continue;
      const QRectF face = bezel_cap_face(k);
      EXPECT_FALSE(face.intersects(QRectF(SIM_SCR_L, SIM_SCR_T, SIM_SCR_R - SIM_SCR_L, SIM_SCR_B - SIM_SCR_T))) << i;
      for (const bezel_knob_shape& n : knobs)
        EXPECT_FALSE(bezel_knob_overlaps(n, face))
            << "key row " << i << " at " << rect_text(face) << ", knob at " << n.c.x() << "," << n.c.y() << " radius "
            << n.radius;
    }
  }
}

// A key without a cap of its own (the joystick's, a knob's push) lies on a drawn knob, where the
// pilot clicks it.
TEST(BezelLayout, EveryKeyOfTheModelIsDrawn) {
  for (const sim_model_def& m : sim_model_tbl) {
    SCOPED_TRACE(m.name);
    const std::vector<bezel_knob_shape> knobs = bezel_knobs(m.bit);
    for (int i = 0; i < SIM_KEY_CNT; ++i) {
      const sim_key_def& k = sim_key_tbl[i];
      if (!(k.mask & m.bit) || bezel_key_has_cap(k, m.bit)) continue;
      bool on_knob = false;
      for (const bezel_knob_shape& n : knobs) on_knob |= bezel_knob_overlaps(n, bezel_cap_rect(k.rc));
      EXPECT_TRUE(on_knob) << "key row " << i << " is drawn nowhere";
    }
  }
}

}  // namespace
