// Draws the bezel artwork of the host program at build time: the whole 1266 x 902 bezel of a
// unit model is drawn as vector shapes (body, screen recess, key caps and knobs where their hit
// rectangles are), then cut into the strip textures exactly as the host's drawing device
// samples them. Writes a C++ source with the PNG data of every bitmap resource.
//
//   bezel_art <output.cpp> [<directory for the PNG files>]
#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "bezel_layout.h"
#include "bezel_raster.h"
#include "sim_bezel.h"

namespace {

const char* key_label(const sim_key_def& k) {
  switch (k.vkey) {
    case 27: return "CLR";
    case 13: return "ENT";
    case 77: return "MENU";
    case 70: return "FPL";
    case 80: return "PROC";
    case 68: return "DIR";
    case 87: return "";
    default: break;
  }
  if (k.vkey >= 97 && k.vkey <= 105) return "";   // joystick pad
  return nullptr;
}

void draw_key(QPainter& p, const sim_key_def& k) {
  QRectF r = bezel_cap_rect(k.rc);
  // Shadow, cap, top light.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(8, 9, 10, 200));
  p.drawRoundedRect(r.adjusted(-1, 0, 1, 2), 4, 4);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(0x7a, 0x80, 0x88));
  g.setColorAt(0.45, QColor(0x5c, 0x61, 0x68));
  g.setColorAt(1, QColor(0x3e, 0x42, 0x47));
  p.setBrush(g);
  p.setPen(QPen(QColor(0x1a, 0x1b, 0x1d), 1));
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  p.setPen(QPen(QColor(255, 255, 255, 60), 1));
  p.drawLine(QPointF(r.left() + 3, r.top() + 1.5), QPointF(r.right() - 3, r.top() + 1.5));
  QString text;
  if (const char* l = key_label(k))
    text = l;
  else if ((k.vkey >= '0' && k.vkey <= '9') || (k.vkey >= 'A' && k.vkey <= 'Z'))
    text = QString(QChar(k.vkey));
  if (k.bit == 7) {   // the power key: a ring with a bar
    QPointF c = r.center();
    p.setPen(QPen(QColor(0xe8, 0x9a, 0x2c), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - 5, c.y() - 5, 10, 10), 120 * 16, 300 * 16);
    p.drawLine(QPointF(c.x(), c.y() - 6), QPointF(c.x(), c.y() - 1));
    return;
  }
  if (text.isEmpty() || r.width() < 20) return;
  QFont f("DejaVu Sans", 7, QFont::Bold);
  f.setPixelSize(text.size() > 2 ? 8 : 10);
  p.setFont(f);
  p.setPen(QColor(0xee, 0xf0, 0xf2));
  p.drawText(r, Qt::AlignCenter, text);
}

void draw_knob(QPainter& p, QPointF c, double radius, bool inner) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 150));
  p.drawEllipse(c + QPointF(0, 2), radius + 1, radius + 1);
  QRadialGradient g(c - QPointF(radius * 0.35, radius * 0.4), radius * 1.6);
  g.setColorAt(0, inner ? QColor(0x8a, 0x8f, 0x96) : QColor(0x70, 0x75, 0x7c));
  g.setColorAt(1, QColor(0x26, 0x28, 0x2b));
  p.setBrush(g);
  p.setPen(QPen(QColor(0x15, 0x16, 0x18), 1));
  p.drawEllipse(c, radius, radius);
  // Knurled rim.
  p.setPen(QPen(QColor(255, 255, 255, 45), 1));
  for (int i = 0; i < 36; ++i) {
    double a = i * 3.14159265358979 / 18;
    QPointF d(std::cos(a), std::sin(a));
    p.drawLine(c + d * (radius - 3), c + d * (radius - 0.8));
  }
}

QImage draw_design(uint16_t model) {
  QImage img(SIM_BEZEL_W, SIM_BEZEL_H, QImage::Format_ARGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient body(0, 0, 0, SIM_BEZEL_H);
  body.setColorAt(0, QColor(0x3a, 0x3d, 0x42));
  body.setColorAt(0.5, QColor(0x2c, 0x2e, 0x32));
  body.setColorAt(1, QColor(0x22, 0x24, 0x27));
  p.fillRect(img.rect(), body);
  p.setPen(QPen(QColor(0x55, 0x59, 0x60), 3));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(1.5, 1.5, SIM_BEZEL_W - 3, SIM_BEZEL_H - 3), 22, 22);
  // Screen recess around the kernel's screen area.
  QRectF scr(SIM_SCR_L, SIM_SCR_T, SIM_SCR_R - SIM_SCR_L, SIM_SCR_B - SIM_SCR_T);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x0e, 0x0f, 0x11));
  p.drawRoundedRect(scr.adjusted(-9, -9, 9, 9), 8, 8);
  p.setPen(QPen(QColor(0x5e, 0x63, 0x6a), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(scr.adjusted(-9.5, -9.5, 9.5, 9.5), 8, 8);
  // Corner screws.
  for (QPointF c : {QPointF(18, 18), QPointF(SIM_BEZEL_W - 18, 18), QPointF(18, SIM_BEZEL_H - 18),
                    QPointF(SIM_BEZEL_W - 18, SIM_BEZEL_H - 18)}) {
    p.setPen(QPen(QColor(0x18, 0x19, 0x1b), 1));
    p.setBrush(QColor(0x6a, 0x6e, 0x74));
    p.drawEllipse(c, 5, 5);
    p.drawLine(c + QPointF(-3, -3), c + QPointF(3, 3));
  }
  // Maker's plate on the bottom strip.
  QFont brand("DejaVu Sans", 10, QFont::Bold);
  brand.setPixelSize(15);
  brand.setLetterSpacing(QFont::AbsoluteSpacing, 6);
  p.setFont(brand);
  p.setPen(QColor(0xb8, 0xbd, 0xc4));
  p.drawText(QRectF(SIM_SCR_L, 862, SIM_SCR_R - SIM_SCR_L, 30), Qt::AlignCenter, "ORLENTA");

  // Knobs, outer before inner, then the key caps.
  for (const bezel_knob_shape& k : bezel_knobs(model)) draw_knob(p, k.c, k.radius, k.inner);
  for (int i = 0; i < SIM_KEY_CNT; ++i)
    if (bezel_key_has_cap(sim_key_tbl[i], model)) draw_key(p, sim_key_tbl[i]);
  p.end();
  return img;
}

// Design pixel under a texture coordinate of a quad (the quads are parallelograms mapped
// affinely), clamped to the design.
QRgb design_at(const QImage& design, const sim_quad_def& q, double u, double v) {
  const sim_vtx &a = q.v[0], &b = q.v[1], &d = q.v[3];
  double du1 = b.u - a.u, dv1 = b.v - a.v, du3 = d.u - a.u, dv3 = d.v - a.v;
  double det = du1 * dv3 - du3 * dv1;
  if (det == 0) return design.pixel(SIM_BEZEL_W / 2, SIM_BEZEL_H - 2);
  double s = ((u - a.u) * dv3 - du3 * (v - a.v)) / det;
  double t = (du1 * (v - a.v) - (u - a.u) * dv1) / det;
  double x = a.x + s * (b.x - a.x) + t * (d.x - a.x), y = a.y + s * (b.y - a.y) + t * (d.y - a.y);
  int32_t px = std::clamp(static_cast<int32_t>(std::floor(x)), 0, SIM_BEZEL_W - 1);
  int32_t py = std::clamp(static_cast<int32_t>(std::floor(y)), 0, SIM_BEZEL_H - 1);
  return design.pixel(px, py);
}

// A quad's texture: every texel from the design pixel under its centre, then the texels the
// host's point sampling reads for each covered pixel exactly from that pixel.
QImage cut(const QImage& design, const sim_quad_def& q) {
  QImage tex(q.tex_w, q.tex_h, QImage::Format_ARGB32);
  for (int32_t ty = 0; ty < q.tex_h; ++ty)
    for (int32_t tx = 0; tx < q.tex_w; ++tx)
      tex.setPixel(tx, ty, design_at(design, q, (tx + 0.5) / q.tex_w, (ty + 0.5) / q.tex_h));
  const sim_vtx* v = q.v;
  for (int t = 0; t < 2; ++t) {
    bezel_raster_tri(v[0], v[t + 1], v[t + 2], SIM_BEZEL_W, SIM_BEZEL_H, [&](int32_t x, int32_t y, double u, double vv) {
      int32_t tx, ty;
      bezel_texel(u, vv, q.tex_w, q.tex_h, &tx, &ty);
      tex.setPixel(tx, ty, design.pixel(x, y));
    });
  }
  return tex;
}

QByteArray png(const QImage& img) {
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: bezel_art <output.cpp> [png directory]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::map<int, QImage> out;
  QImage base = draw_design(0x0100);
  out[154] = cut(base, sim_bezel_quads[0]);
  out[155] = cut(base, sim_bezel_quads[1]);
  out[160] = cut(base, sim_bezel_quads[2]);
  // One left strip per bitmap, drawn for the first model that uses it.
  for (const auto& m : sim_model_tbl)
    if (!out.count(m.left_bmp)) out[m.left_bmp] = cut(draw_design(m.bit), sim_bezel_quads[3]);
  FILE* f = fopen(argv[1], "w");
  if (!f) return 1;
  fprintf(f, "// Generated by bezel_art: the program's bitmap resources.\n#include \"sim_bitmaps.h\"\n\n");
  for (auto& [id, img] : out) {
    QByteArray b = png(img);
    if (argc > 2) img.save(QString("%1/bezel_%2.png").arg(argv[2]).arg(id));
    fprintf(f, "static const unsigned char BMP_%d[] = {", id);
    for (int i = 0; i < b.size(); ++i) fprintf(f, "%s%u,", i % 24 ? "" : "\n", static_cast<unsigned char>(b[i]));
    fprintf(f, "\n};\n");
  }
  fprintf(f, "\nbool sim_bitmap_png(int id, const unsigned char** data, size_t* size) {\n  switch (id) {\n");
  for (auto& [id, img] : out) fprintf(f, "    case %d: *data = BMP_%d; *size = sizeof BMP_%d; return true;\n", id, id, id);
  fprintf(f, "    default: return false;\n  }\n}\n");
  fclose(f);
  return 0;
}
