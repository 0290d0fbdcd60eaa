// Where the bezel artwork puts its key caps and knobs for a unit model, from the tables of bezel
// keys and knob zones: a key's cap over its hit rectangle, one knob per knob (its zones joined),
// concentric pairs sharing a centre. The generator draws from it, and a test checks that no cap
// lies over a knob.
#pragma once
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "sim_bezel.h"

struct bezel_knob_shape {
  QPointF c;
  double radius;
  bool inner;   // the inner knob of a concentric pair, drawn over its outer knob
};

inline QRectF bezel_cap_rect(const sim_rect& r) { return QRectF(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1); }

// The whole area a key's cap is drawn over, its shadow included.
inline QRectF bezel_cap_face(const sim_key_def& k) { return bezel_cap_rect(k.rc).adjusted(-1, 0, 1, 2); }

// The disks a knob is drawn over: its face, and its shadow one pixel wider and two lower.
inline bool bezel_knob_overlaps(const bezel_knob_shape& k, const QRectF& r) {
  auto disk_meets = [&](QPointF c, double radius) {
    const double dx = std::max({r.left() - c.x(), 0.0, c.x() - r.right()});
    const double dy = std::max({r.top() - c.y(), 0.0, c.y() - r.bottom()});
    return dx * dx + dy * dy < radius * radius;
  };
  return disk_meets(k.c, k.radius) || disk_meets(k.c + QPointF(0, 2), k.radius + 1);
}

// The knob zones of the model, joined per knob (bit position).
inline std::map<int, QRectF> bezel_knob_zones(uint16_t model) {
  std::map<int, QRectF> zones;
  for (int i = 0; i < SIM_KNOB_CNT; ++i) {
    const sim_knob_def& k = sim_knob_tbl[i];
    if (!(k.mask & model)) continue;
    QRectF r = bezel_cap_rect(k.rc);
    zones[k.pos] = zones.count(k.pos) ? zones[k.pos].united(r) : r;
  }
  return zones;
}

// The keypad's digits press the joystick: its eight tilts and its push.
inline bool bezel_is_joystick_key(const sim_key_def& k) { return k.vkey >= 97 && k.vkey <= 105; }
// The joystick turns with the keypad's + and -.
inline bool bezel_is_joystick_knob(const sim_knob_def& k) { return k.vkey == 107 || k.vkey == 109; }

// A knob's push: a key whose hit rectangle lies on the knob's zones or right below them, within
// their width (a gap of up to BEZEL_PUSH_GAP pixels).
constexpr double BEZEL_PUSH_GAP = 3;
inline bool bezel_is_knob_push(const sim_key_def& k, uint16_t model) {
  const QRectF r = bezel_cap_rect(k.rc);
  for (const auto& [pos, z] : bezel_knob_zones(model)) {
    const bool across = r.left() < z.right() && z.left() < r.right();
    if (across && r.top() < z.bottom() + BEZEL_PUSH_GAP && z.top() < r.bottom()) return true;
  }
  return false;
}

// Whether a key of the model is drawn as a cap of its own: not the joystick's keys nor a knob's
// push, which are drawn as their knob.
inline bool bezel_key_has_cap(const sim_key_def& k, uint16_t model) {
  return (k.mask & model) && !bezel_is_joystick_key(k) && !bezel_is_knob_push(k, model);
}

// The knobs of the model: one per bit position, from the union of its zones; a knob whose zone
// sits on top of another's (same centre column) is the inner knob of that pair, drawn small at
// the joint, the other the outer one, drawn large at the same point; a lone knob sits at its
// zone's centre. The joystick is drawn over its whole keypad. Every knob is made as small as it
// must be to leave every key cap free, an inner knob a little smaller than its outer one.
inline std::vector<bezel_knob_shape> bezel_knobs(uint16_t model) {
  const std::map<int, QRectF> zones = bezel_knob_zones(model);
  QRectF pad;
  for (const sim_key_def& k : sim_key_tbl)
    if ((k.mask & model) && bezel_is_joystick_key(k)) pad = pad.isNull() ? bezel_cap_rect(k.rc) : pad.united(bezel_cap_rect(k.rc));
  std::vector<bezel_knob_shape> outer, inner;
  for (auto& [pos, r] : zones) {
    bool joystick = false;
    for (const sim_knob_def& k : sim_knob_tbl) joystick |= k.pos == pos && (k.mask & model) && bezel_is_joystick_knob(k);
    if (joystick && !pad.isNull()) {
      outer.push_back({pad.center(), std::min(pad.width(), pad.height()) / 2 - 2, false});
      continue;
    }
    bool is_inner = false, is_outer = false;
    for (auto& [pos2, r2] : zones) {
      if (pos2 == pos || std::abs(r2.center().x() - r.center().x()) > 2) continue;
      if (std::abs(r2.top() - r.bottom()) <= 1) is_inner = true;
      if (std::abs(r.top() - r2.bottom()) <= 1) is_outer = true;
    }
    if (is_inner)
      inner.push_back({QPointF(r.center().x(), r.bottom()), 13, true});
    else if (is_outer)
      outer.push_back({QPointF(r.center().x(), r.top()), 25, false});
    else
      outer.push_back({r.center(), 15, false});
  }
  auto shrink_clear_of_caps = [&](bezel_knob_shape& n) {
    for (const sim_key_def& k : sim_key_tbl)
      if (bezel_key_has_cap(k, model))
        while (n.radius > 2 && bezel_knob_overlaps(n, bezel_cap_face(k))) n.radius -= 0.5;
  };
  for (bezel_knob_shape& n : outer) shrink_clear_of_caps(n);
  for (bezel_knob_shape& n : inner) {
    for (const bezel_knob_shape& o : outer)
      if (std::abs(o.c.x() - n.c.x()) < 1 && std::abs(o.c.y() - n.c.y()) < 1) n.radius = std::min(n.radius, o.radius - 5);
    shrink_clear_of_caps(n);
  }
  outer.insert(outer.end(), inner.begin(), inner.end());
  return outer;
}
