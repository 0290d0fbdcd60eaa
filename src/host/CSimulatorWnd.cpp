#include "CSimulatorWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

#include "CCommPort.h"
#include "CDebugGraphicsWnd.h"
#include "CSimulateFailsDlg.h"
#include "CSimulationSettingsDlg.h"
#include "gdi_pvg.h"
#include "plat_path.h"
#include "plat_wnd.h"
#include "sim_aud.h"
#include "sim_bitmaps.h"
#include "sim_ctrls.h"
#include "sim_ethr.h"
#include "tsk_pvg.h"

namespace {
constexpr float ASPECT = 1.4035476446151733f;
constexpr uint32_t CLEAR_COLOR = 0x00000001u;
constexpr uint32_t HIGHLIGHT = 0x0FFFFFFFu;
constexpr uint32_t MSG_DBG_LOAD = 0x7F00;

// The digit of a keypad key with NumLock off, where the key reports its second meaning
// (Insert, End, Down, ...); -1 for any other key.
int keypad_digit_of_nav(int k) {
  switch (k) {
    case Qt::Key_Insert: return 0;
    case Qt::Key_End: return 1;
    case Qt::Key_Down: return 2;
    case Qt::Key_PageDown: return 3;
    case Qt::Key_Left: return 4;
    case Qt::Key_Clear: return 5;
    case Qt::Key_Right: return 6;
    case Qt::Key_Home: return 7;
    case Qt::Key_Up: return 8;
    case Qt::Key_PageUp: return 9;
    default: return -1;
  }
}

// Keyboard keys as the bezel tables name them. The keypad's digits are its numeric keys
// whatever NumLock says.
uint32_t vkey_of(const QKeyEvent* e) {
  int k = e->key();
  bool keypad = e->modifiers() & Qt::KeypadModifier;
  if (keypad && k >= Qt::Key_0 && k <= Qt::Key_9) return 96 + (k - Qt::Key_0);
  if (keypad && keypad_digit_of_nav(k) >= 0) return 96 + static_cast<uint32_t>(keypad_digit_of_nav(k));
  if (keypad && k == Qt::Key_Plus) return 107;
  if (keypad && k == Qt::Key_Minus) return 109;
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<uint32_t>(k);
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<uint32_t>(k);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Space: return 32;
    case Qt::Key_Control: return 17;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    default: return 0;
  }
}

constexpr uint32_t BEZEL_FVF = GFX_FVF_XYZRHW | GFX_FVF_TEX1;
constexpr uint32_t MISSING_ART = 0xFF202224u;

// A bezel texture of w x h from a bitmap resource; parts the bitmap does not cover (or all of
// it, when the resource is missing) stay dark grey. Null when the device gives no texture.
gfx_texture* load_texture(gfx_device* dev, int id, int w, int h) {
  gfx_texture* t = nullptr;
  if (dev->create_texture(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 1, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED,
                          &t) != GFX_OK)
    return nullptr;
  gfx_locked_rect lr{};
  if (t->lock_rect(0, &lr, nullptr, 0) != GFX_OK) return t;
  const unsigned char* data = nullptr;
  size_t size = 0;
  QImage img;
  if (sim_bitmap_png(id, &data, &size)) img.loadFromData(data, static_cast<int>(size), "PNG");
  if (!img.isNull()) img = img.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + static_cast<size_t>(y) * lr.pitch);
    const auto* row = !img.isNull() && y < img.height() ? reinterpret_cast<const uint32_t*>(img.constScanLine(y)) : nullptr;
    for (int x = 0; x < w; ++x) out[x] = row && x < img.width() ? row[x] : MISSING_ART;
  }
  t->unlock_rect(0);
  return t;
}

// The device states the bezel's paint changes, kept so that the kernel's drawing finds the
// states it last sent.
struct bezel_saved_states {
  static constexpr gfx_render_state RS[] = {GFX_RS_CULLMODE, GFX_RS_ZENABLE, GFX_RS_ALPHATESTENABLE,
                                            GFX_RS_ALPHABLENDENABLE, GFX_RS_SCISSORTESTENABLE};
  static constexpr gfx_samp SAMP[] = {GFX_SAMP_MAGFILTER, GFX_SAMP_MINFILTER, GFX_SAMP_MIPFILTER};
  static constexpr gfx_tss TSS[] = {GFX_TSS_COLOROP, GFX_TSS_COLORARG1, GFX_TSS_ALPHAOP, GFX_TSS_ALPHAARG1};
  uint32_t rs[std::size(RS)] = {}, samp[std::size(SAMP)] = {}, tss[std::size(TSS)] = {};
  uint32_t fvf = 0;
  void save(const gfx_device* d) {
    for (size_t i = 0; i < std::size(RS); ++i) d->get_render_state(RS[i], &rs[i]);
    for (size_t i = 0; i < std::size(SAMP); ++i) d->get_sampler_state(0, SAMP[i], &samp[i]);
    for (size_t i = 0; i < std::size(TSS); ++i) d->get_texture_stage_state(0, TSS[i], &tss[i]);
    fvf = d->fvf();
  }
  void restore(gfx_device* d) const {
    for (size_t i = 0; i < std::size(RS); ++i) d->set_render_state(RS[i], rs[i]);
    for (size_t i = 0; i < std::size(SAMP); ++i) d->set_sampler_state(0, SAMP[i], samp[i]);
    for (size_t i = 0; i < std::size(TSS); ++i) d->set_texture_stage_state(0, TSS[i], tss[i]);
    if (fvf) d->set_fvf(fvf);
  }
};

// Message boxes of the kernel (the fatal device error): shown on the window thread without an
// owner; the caller waits until the box is dismissed.
void host_msg_box(const char* title, const char* text, uint32_t) {
  fprintf(stderr, "%s: %s\n", title, text);
  if (!qApp) return;
  QString t = QString::fromLatin1(title), x = QString::fromLatin1(text);
  if (QThread::currentThread() == qApp->thread()) {
    QMessageBox::warning(nullptr, t, x);
    return;
  }
  struct box_state {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
  };
  auto st = std::make_shared<box_state>();
  QMetaObject::invokeMethod(
      qApp,
      [st, t, x] {
        QMessageBox::warning(nullptr, t, x);
        std::lock_guard<std::mutex> l(st->m);
        st->done = true;
        st->cv.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> l(st->m);
  st->cv.wait_for(l, std::chrono::minutes(2), [&] { return st->done; });
}

struct call_state {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  intptr_t r = 0;
};
}  // namespace

// ---- view ----

CBezelFrame::CBezelFrame(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(165, 118);
}

QRect CBezelFrame::picture_rect(int w, int h) {
  if (w <= 0 || h <= 0) return QRect(0, 0, std::max(w, 0), std::max(h, 0));
  int pw = w, ph = static_cast<int>(static_cast<float>(w) / ASPECT);
  if (ph > h) {
    ph = h;
    pw = static_cast<int>(static_cast<float>(h) * ASPECT);
  }
  if (w - pw <= 2 && h - ph <= 2) return QRect(0, 0, w, h);
  return QRect((w - pw) / 2, (h - ph) / 2, pw, ph);
}

void CBezelFrame::paintEvent(QPaintEvent*) {
  // Beside the picture: the colour of the unit's blank screen.
  QPainter(this).fillRect(rect(), Qt::black);
}

void CBezelFrame::set_picture(QWidget* picture) {
  picture_ = picture;
  picture_->setGeometry(picture_rect(width(), height()));
}

void CBezelFrame::resizeEvent(QResizeEvent*) {
  if (picture_) picture_->setGeometry(picture_rect(width(), height()));
}

CBezelView::CBezelView(CSimulatorWnd* w, QWidget* parent) : QWidget(parent), wnd_(w) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(165, 118);
}

void CBezelView::paintEvent(QPaintEvent*) {
  int32_t r;
  {
    std::lock_guard<std::mutex> l(wnd_->display_mutex());
    wnd_->render();
    r = wnd_->device().present();
    if (r == GFX_OK) {
      // Filtered, so that the bezel's labels stay readable at any window size.
      QPainter p(this);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(QRect(0, 0, width(), height()), wnd_->back_image());
    }
  }
  // A lost device is reset once it can be; until then every paint tries again.
  if (r == GFX_E_DEVICELOST || r == GFX_E_DEVICENOTRESET) wnd_->recover_device(false);
  wnd_->heartbeat();
}

void CBezelView::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
    wnd_->mouse_press(e->position().toPoint().x(), e->position().toPoint().y(), e->button() == Qt::RightButton);
}
void CBezelView::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }
void CBezelView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) wnd_->release_all();
}
void CBezelView::mouseMoveEvent(QMouseEvent* e) { wnd_->mouse_move(e->position().toPoint().x(), e->position().toPoint().y()); }
void CBezelView::resizeEvent(QResizeEvent*) { wnd_->view_resized(width(), height()); }
void CBezelView::leaveEvent(QEvent*) { wnd_->release_all(); }

// ---- window ----

bool sim_cpu_speed(QString* name, int* mhz) {
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  bool have_name = false, have_mhz = false;
  double cur = 0;
  while (std::getline(info, line) && !(have_name && have_mhz)) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    QString key = QString::fromStdString(line.substr(0, colon)).trimmed();
    QString val = QString::fromStdString(line.substr(colon + 1)).trimmed();
    if (!have_name && key == "model name") {
      *name = val;
      have_name = true;
    } else if (!have_mhz && key == "cpu MHz") {
      cur = val.toDouble(&have_mhz);
    }
  }
  // The current speed drops while the processor idles: the highest one decides.
  std::ifstream max_khz("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  long khz = 0;
  if (max_khz >> khz && khz > 0) {
    *mhz = static_cast<int>(khz / 1000);
    return true;
  }
  if (!have_mhz) return false;
  *mhz = static_cast<int>(cur);
  return true;
}

QString sim_cpu_speed_warning(const QString& name, int mhz) {
  if (mhz >= 1700) return QString();
  return QString::asprintf(
      "This system processor (%s) does not meet the 1.8GHz minimum system requirement.  Performance may be "
      "sub-optimal.  (%d)",
      name.toLatin1().constData(), mhz);
}

QSize sim_fit_client(QSize avail, QSize frame, int sb, QSize want) {
  int w = want.width(), h = want.height();
  int room_w = avail.width() - frame.width(), room_h = avail.height() - frame.height() - sb;
  if (room_w <= 0 || room_h <= 0 || (w <= room_w && h <= room_h)) return QSize(w, h);
  // Scaled down, proportions kept.
  if (static_cast<float>(room_w) / static_cast<float>(room_h) < ASPECT) {
    w = room_w;
    h = static_cast<int>(static_cast<float>(room_w) / ASPECT);
  } else {
    h = room_h;
    w = static_cast<int>(static_cast<float>(room_h) * ASPECT);
  }
  return QSize(std::max(w, 165), std::max(h, 118));
}

CSimulatorWnd::CSimulatorWnd(const QStringList& args, bool start_boot)
    : alive_(std::make_shared<std::atomic<bool>>(true)) {
  if (SIM_intf) memset(SIM_intf->aud_msg, 0, sizeof SIM_intf->aud_msg + 12);
  trainer_ = QFile::exists("trainermode");
  QString cmd = args.mid(1).join(' ');
  wnd_mode_ = cmd == "-pfd" ? 1 : cmd == "-mfd" ? 2 : 0;
  sb_ = trainer_ ? 0 : 16;
  settings_.SelectProfile(trainer_, wnd_mode_);
  pin_processor();
  QString cpu_name;
  int cpu_mhz = 0;
  if (sim_cpu_speed(&cpu_name, &cpu_mhz)) {
    QString warn = sim_cpu_speed_warning(cpu_name, cpu_mhz);
    if (!warn.isEmpty()) {
      auto* box = new QMessageBox(QMessageBox::Warning, "", warn, QMessageBox::Ok, this);
      box->setAttribute(Qt::WA_DeleteOnClose);
      box->open();
    }
  }
  input_.rescale(SIM_BEZEL_W, SIM_BEZEL_H);

  QString title = trainer_ ? "Orlenta Trainer " : "Orlenta Simulator ";
  if (wnd_mode_ == 1) title += "PFD";
  if (wnd_mode_ == 2) title += "MFD";
  setWindowTitle(title);
  build_menus();

  frame_ = new CBezelFrame(this);
  view_ = new CBezelView(this, frame_);
  setCentralWidget(frame_);
  frame_->resize(SIM_BEZEL_W, SIM_BEZEL_H);
  frame_->set_picture(view_);

  plat_msg_box_set_handler(host_msg_box);
  create_device(1483);
  set_render_states();
  clear_back(CLEAR_COLOR);

  if (!build_airframe_menu()) {
    QMessageBox::information(nullptr, "", "Invalid installation, please reinstall.");
    exit(-1);
  }
  build_bezel();

  if (!trainer_) {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(sb_);
    // The key and knob panes are as wide as their whole words, in a font that fits the bar.
    static const char* const WIDEST[5] = {nullptr, "(-0000,-0000)", "key: 0x000000000000000000000000",
                                          "knob: 0x0000000000000000", "#"};
    static const int WIDTH[5] = {0, 70, 180, 180, 10};
    QFont small = bar->font();
    small.setPixelSize(std::max(8, sb_ - 5));
    for (int i = 0; i < 5; ++i) {
      panes_[i] = new QLabel(this);
      panes_[i]->setObjectName(QString("pane%1").arg(i));
      panes_[i]->setFont(small);
      panes_[i]->setContentsMargins(2, 0, 2, 0);
      if (WIDEST[i])
        panes_[i]->setFixedWidth(std::max(WIDTH[i], QFontMetrics(small).horizontalAdvance(WIDEST[i]) + 8));
      // The message pane gives way to a menu item's status prompt; the others stay.
      if (WIDEST[i])
        bar->addPermanentWidget(panes_[i], 0);
      else
        bar->addWidget(panes_[i], 1);
    }
  }
  // Client area: 1266 x (902 + sb), or the stored size, either fitted to the screen.
  int ww = settings_.num("WindowWidth"), wh = settings_.num("WindowHeight");
  if (ww > 0 && wh > sb_) {
    move(settings_.num("WindowPosX"), settings_.num("WindowPosY"));
    resize_client(fit_to_screen(QSize(ww, wh - sb_)));
  } else if (wnd_mode_ == 1 || wnd_mode_ == 2) {
    move(wnd_mode_ == 1 ? 0 : 679, 150);
    resize_client(QSize(579, 413));
  } else {
    resize_client(fit_to_screen(QSize(SIM_BEZEL_W, SIM_BEZEL_H)));
  }

  dbg_ = new CDebugGraphicsWnd(this);
  heartbeat_ = false;
  input_.compose();
  compose_done();

  hwnd_ = plat_wnd_register(&CSimulatorWnd::wnd_proc, this);
  // Serial port entries 0 and 1 and the Ethernet ports' logs, from the settings.
  sim_comm_set_device(0, sim_comm_device_of(settings_.text("port1").toLatin1().constData()));
  sim_comm_set_device(1, sim_comm_device_of(settings_.text("port2").toLatin1().constData()));
  for (uint32_t i = 0; i < SIM_ETHR_PORTS; ++i)
    sim_ethr_set_log(i, settings_.num(QString("EnblEthrPort%1Logging").arg(i + 1).toLatin1().constData()) != 0);
  sim_set_wnd(this);
  hold_until_read_ = start_boot;
  if (start_boot) {
    // In demo mode the simulated aircraft flies from the mapping file's axes and the Ctrl keys.
    const bool demo = settings_.num("DemoMode") == 1;
    sim_ctrls_start(demo);
    if (demo) ctrl_timer_ = startTimer(20);
    sim_start_boot_thread();
  }
  sim_dlg_ = new CSimulationSettingsDlg(this);
  sim_dlg_->hide();
  fails_dlg_ = new CSimulateFailsDlg(fail_rec_, this, [](QWidget* owner) {
    static_cast<CSimulatorWnd*>(owner)->handle_msg(SIM_WM_FAIL_WRITE, 0, 0);
  });
  trim_menus();
  refresh_menus();
  aud_timer_ = startTimer(10);
}

CSimulatorWnd::~CSimulatorWnd() {
  alive_->store(false);
  sim_set_wnd(nullptr);
  sim_stop_boot_thread();
  // A window destroyed without being closed (its owner gone first) stops the kernel here: no
  // task may go on drawing, writing the console or reading files while the host goes away.
  sim_kernel_stop();
  sim_ctrls_stop();
  plat_wnd_unregister(hwnd_);
  // The kernel lets go of the device before it goes.
  sim_reset_D3Ddevice(1);
  release_bezel();
  {
    std::lock_guard<std::mutex> l(disp_mtx_);
    if (dev_) dev_->release();
    dev_ = nullptr;
  }
  plat_msg_box_set_handler(nullptr);
}

void CSimulatorWnd::create_device(int32_t site) {
  gfx_device* d = nullptr;
  int32_t r = gfx_device::create(SIM_BEZEL_W, SIM_BEZEL_H, &d);
  if (r != GFX_OK) {
    if (view_) view_->setUpdatesEnabled(false);
    gdi_dev_fatal(static_cast<uint32_t>(r), site);
  }
  std::lock_guard<std::mutex> l(disp_mtx_);
  if (dev_) dev_->release();
  dev_ = d;
}

// Culling, lighting and depth test off. Display mutex held or no kernel yet.
void CSimulatorWnd::set_render_states() {
  dev_->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
  dev_->set_render_state(GFX_RS_LIGHTING, 0);
  dev_->set_render_state(GFX_RS_ZENABLE, 0);
}

void CSimulatorWnd::clear_back(uint32_t color) {
  gfx_surface* bb = nullptr;
  if (dev_->get_back_buffer(&bb) != GFX_OK) return;
  dev_->color_fill(bb, nullptr, color);
  bb->release();
}

QImage CSimulatorWnd::back_image() {
  gfx_surface* bb = nullptr;
  if (!dev_ || dev_->get_back_buffer(&bb) != GFX_OK) return QImage();
  QImage img(bb->data(), static_cast<int>(bb->width()), static_cast<int>(bb->height()), bb->pitch(), QImage::Format_RGB32);
  bb->release();   // the device keeps its back buffer
  return img;
}

uint32_t CSimulatorWnd::back_pixel(int32_t x, int32_t y) {
  std::lock_guard<std::mutex> l(disp_mtx_);
  QImage img = back_image();
  if (img.isNull() || x < 0 || y < 0 || x >= img.width() || y >= img.height()) return 0;
  return reinterpret_cast<const uint32_t*>(img.constScanLine(y))[x];
}

void CSimulatorWnd::pin_processor() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  int count = CPU_COUNT(&allowed);
  if (count <= 1) return;
  // One processor, as the unit has; the multi-function instance prefers the next one.
  for (int i = 0; i < CPU_SETSIZE; ++i) {
    int tries[2] = {wnd_mode_ == 2 ? i + 1 : i, i};
    for (int t = 0; t < (wnd_mode_ == 2 ? 2 : 1); ++t) {
      int cpu = tries[t];
      if (cpu >= CPU_SETSIZE || !CPU_ISSET(cpu, &allowed)) continue;
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      if (sched_setaffinity(0, sizeof one, &one) == 0) return;
    }
  }
  QMessageBox::critical(nullptr, "",
                        "This application was designed for single processor systems.\n"
                        "Hyperthreading is enabled on this PC.\n"
                        "Please disable Hyperthreading then restart the application.");
  exit(-1);
}

// The selected airframe's folder, "NonvolBasePath" + "/" + "Nonvol Path", closed by a
// separator: the kernel and the trainer's mode file append their file names to it.
QString CSimulatorWnd::nonvol_dir() const {
  auto closed = [](QString d) { return d.endsWith('\\') || d.endsWith('/') ? d : d + '/'; };
  return closed(closed(settings_.text("NonvolBasePath")) + settings_.text("Nonvol Path"));
}

void CSimulatorWnd::select_model() {
  if (trainer_) {
    QString dir = nonvol_dir();
    std::string path = plat_host_path((dir + "afcsmode").toLatin1().constData());
    FILE* f = fopen(path.c_str(), "rb");
    const char* model;
    if (!f) {
      model = sim_afcsmode_model(nullptr, 0);
    } else {
      char buf[256];
      size_t n = fread(buf, 1, 255, f);
      model = ferror(f) ? "KVR75" : sim_afcsmode_model(buf, static_cast<int32_t>(n));
      fclose(f);
    }
    settings_.set_text("CDUType", model);
    settings_.SaveSettings();
  }
  sim_model_lookup(settings_.text("CDUType").toLatin1().constData(), &model_bit_, &left_bmp_);
  input_.set_model(model_bit_);
}

void CSimulatorWnd::build_bezel() {
  for (int q = 0; q < 4; ++q) memcpy(vb_[q], sim_bezel_quads[q].v, sizeof vb_[q]);
  std::lock_guard<std::mutex> l(disp_mtx_);
  for (int q = 0; q < 3; ++q) tex_[q] = load_texture(dev_, sim_bezel_quads[q].bmp, sim_bezel_quads[q].tex_w, sim_bezel_quads[q].tex_h);
  select_model();
  tex_[3] = load_texture(dev_, left_bmp_, sim_bezel_quads[3].tex_w, sim_bezel_quads[3].tex_h);
  bezel_built_ = true;
  if (view_) view_->update();
}

void CSimulatorWnd::release_bezel() {
  std::lock_guard<std::mutex> l(disp_mtx_);
  for (auto& t : tex_) {
    if (t) t->release();
    t = nullptr;
  }
  bezel_built_ = false;
}

void CSimulatorWnd::render() {
  gfx_device* d = dev_;
  if (!d) return;
  gfx_surface* bb = nullptr;
  if (d->get_back_buffer(&bb) != GFX_OK) return;
  if (bezel_built_) {
    bezel_saved_states saved;
    saved.save(d);
    d->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
    d->set_render_state(GFX_RS_ZENABLE, 0);
    d->set_render_state(GFX_RS_ALPHATESTENABLE, 0);
    d->set_render_state(GFX_RS_ALPHABLENDENABLE, 0);
    d->set_render_state(GFX_RS_SCISSORTESTENABLE, 0);
    d->set_sampler_state(0, GFX_SAMP_MAGFILTER, GFX_TEXF_POINT);
    d->set_sampler_state(0, GFX_SAMP_MINFILTER, GFX_TEXF_POINT);
    d->set_sampler_state(0, GFX_SAMP_MIPFILTER, GFX_TEXF_NONE);
    d->set_texture_stage_state(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    d->set_texture_stage_state(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->set_texture_stage_state(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    d->set_texture_stage_state(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d->set_fvf(BEZEL_FVF);
    if (d->begin_scene() == GFX_OK) {
      for (int q = 0; q < 4; ++q) {
        d->set_texture(0, tex_[q]);
        d->draw_primitive_up(GFX_PT_TRIANGLEFAN, 2, vb_[q], sizeof vb_[q][0]);
      }
      d->set_texture(0, nullptr);
      d->end_scene();
    }
    saved.restore(d);
  }
  // Highlights over the bezel only: the screen area is the kernel's.
  const sim_rect scr{SIM_SCR_L, SIM_SCR_T, SIM_SCR_R, SIM_SCR_B};
  auto fill = [&](const sim_rect& r) {
    bool overlaps = r.left < scr.right && scr.left < r.right && r.top < scr.bottom && scr.top < r.bottom;
    gfx_rect rc{std::max(0, r.left), std::max(0, r.top), std::min<int32_t>(SIM_BEZEL_W, r.right),
                std::min<int32_t>(SIM_BEZEL_H, r.bottom)};
    if (!overlaps && rc.left < rc.right && rc.top < rc.bottom) d->color_fill(bb, &rc, HIGHLIGHT);
  };
  for (int i = 0; i < SIM_KEY_CNT; ++i)
    if (input_.has_key(i) && input_.key_row_on(i)) fill(sim_key_tbl[i].rc);
  for (int i = 0; i < SIM_KNOB_CNT; ++i)
    if (input_.has_knob(i) && input_.knob_row_on(i)) fill(sim_knob_tbl[i].rc);
  bb->release();
}

void CSimulatorWnd::heartbeat() {
  if (trainer_ || !panes_[4]) return;
  heartbeat_ = !heartbeat_;
  panes_[4]->setText(heartbeat_ ? "+" : "");
}

QImage CSimulatorWnd::grab_client() {
  std::lock_guard<std::mutex> l(disp_mtx_);
  render();
  QImage img = back_image();
  QImage out(view_->width(), view_->height(), QImage::Format_RGB32);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(0, 0, out.width(), out.height()), img);
  return out;
}

void CSimulatorWnd::compose_done() {
  const uint32_t* k = input_.keys();
  uint64_t kn = input_.knobs();
  const uint64_t was_kn = knobs_.load();
  bool changed = kn != was_kn;
  bool pressed = (kn & ~was_kn) != 0;
  for (int i = 0; i < 3; ++i) {
    const uint32_t was = keys_[i].load();
    changed |= k[i] != was;
    pressed |= (k[i] & ~was) != 0;
    keys_[i].store(k[i]);
  }
  knobs_.store(kn);
  // A change counts once the words that hold it are published.
  if (changed) {
    std::lock_guard<std::mutex> l(read_mtx_);
    reads_needed_ = pressed ? PRESS_READS : 1;
    change_seq_.fetch_add(1);
  }
  // The bezel's highlights are the window's own drawing, before and after the kernel draws.
  if (view_) view_->update();
  if (!trainer_ && panes_[2]) {
    char buf[64];
    snprintf(buf, sizeof buf, "key: 0x%08x%08x%08x", k[2], k[1], k[0]);
    panes_[2]->setText(buf);
    uint64_t w = input_.knobs();
    snprintf(buf, sizeof buf, "knob: 0x%08x%08x", static_cast<uint32_t>(w >> 32), static_cast<uint32_t>(w));
    panes_[3]->setText(buf);
  }
}

bool CSimulatorWnd::change_unread() const {
  if (!hold_until_read_) return false;
  std::lock_guard<std::mutex> l(read_mtx_);
  return read_seq_ < change_seq_.load() || reads_of_seq_ < reads_needed_;
}

// A read of the key words that fetched the words of change seq (or newer ones).
void CSimulatorWnd::count_read(uint32_t seq) {
  std::lock_guard<std::mutex> l(read_mtx_);
  if (seq > read_seq_) {
    read_seq_ = seq;
    reads_of_seq_ = 1;
  } else if (seq == read_seq_ && reads_of_seq_ < PRESS_READS) {
    ++reads_of_seq_;
  }
}

// Input waits, in its order, while the kernel has not read the last change of the words: a click
// or key however short reaches the kernel, and so does a release between two presses.
void CSimulatorWnd::enqueue_or_apply(const input_event& e) {
  if (!pending_input_.empty() || change_unread()) {
    pending_input_.push_back(e);
    input_waiting_.store(true);
    return;
  }
  apply(e);
}

void CSimulatorWnd::apply(const input_event& e) {
  bool changed = false;
  switch (e.kind) {
    case input_event::KEY_DOWN: changed = input_.key_down(e.vk); break;
    case input_event::KEY_UP: changed = input_.key_up(e.vk); break;
    case input_event::PRESS: input_.press(e.x, e.y, e.right); changed = true; break;
    case input_event::RELEASE_ALL: changed = input_.release_all(); break;
  }
  if (changed) compose_done();
}

void CSimulatorWnd::release_all() {
  sim_ctrls_release_all();
  enqueue_or_apply({input_event::RELEASE_ALL, 0, 0, 0, false});
}
void CSimulatorWnd::key_down(uint32_t vk) { enqueue_or_apply({input_event::KEY_DOWN, vk, 0, 0, false}); }
void CSimulatorWnd::key_up(uint32_t vk) { enqueue_or_apply({input_event::KEY_UP, vk, 0, 0, false}); }
void CSimulatorWnd::mouse_press(int x, int y, bool right) {
  const bool hit = input_.hits(x, y);
  enqueue_or_apply({input_event::PRESS, 0, x, y, right});
  // A right click beside every key and knob opens the popup menu.
  if (right && !hit) open_popup(view_->mapToGlobal(QPoint(x, y)));
}

// After a read of the words: the waiting input up to its next change, the rest after later reads.
void CSimulatorWnd::apply_pending_input() {
  while (!pending_input_.empty() && !change_unread()) {
    const input_event e = pending_input_.front();
    pending_input_.pop_front();
    apply(e);
  }
  if (!pending_input_.empty()) input_waiting_.store(true);
}

void CSimulatorWnd::mouse_move(int x, int y) {
  if (trainer_ || !panes_[1]) return;
  int cx = view_->width(), cy = view_->height();
  int sl = static_cast<int>(cx * 122.0f / 1266), st = static_cast<int>(cy * 41.0f / 902);
  int sw = static_cast<int>(cx * 1024.0f / 1266), sh = static_cast<int>(cy * 768.0f / 902);
  if (x >= sl && x < sl + sw && y >= st && y < st + sh) {
    x -= sl;
    y -= st;
  }
  panes_[1]->setText(QString::asprintf("(%d,%d)", x, y));
}

void CSimulatorWnd::view_resized(int cx, int cy) { input_.rescale(cx, cy); }

QSize CSimulatorWnd::frame_extent() const {
  int mh = menuBar()->isVisible() ? menuBar()->height() : menuBar()->sizeHint().height();
  // Before the window is shown its frame is not known: the usual one is assumed.
  QSize f = isVisible() ? frameGeometry().size() - geometry().size() : QSize(12, 58 - 20);
  return QSize(f.width(), f.height() + mh);
}

QSize CSimulatorWnd::fit_to_screen(QSize want) const {
  const QScreen* scr = screen();
  if (!scr) return want;
  return sim_fit_client(scr->availableGeometry().size(), frame_extent(), sb_, want);
}

// The window sized so that its client area is c plus the status bar.
void CSimulatorWnd::resize_client(QSize c) {
  int mh = menuBar()->isVisible() ? menuBar()->height() : menuBar()->sizeHint().height();
  adjusting_ = true;
  resize(c.width(), c.height() + sb_ + mh);
  adjusting_ = false;
}

// The status panes that fit the bar whole stay; the key and knob words give way first, so that
// no pane's text runs over another's.
void CSimulatorWnd::fit_status_panes() {
  if (trainer_ || !panes_[4]) return;
  constexpr int GAP = 6;   // the bar's spacing and frame per pane, with some room
  // The message pane keeps a little room; the heartbeat always shows.
  int room = width() - 2 * GAP - 20 - panes_[4]->width() - GAP;
  for (int i : {1, 2, 3}) {
    bool fits = room >= panes_[i]->width() + GAP;
    if (fits) room -= panes_[i]->width() + GAP;
    panes_[i]->setVisible(fits);
  }
}

void CSimulatorWnd::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  fit_status_panes();
  if (adjusting_ || !frame_ || !isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  // The bezel keeps its proportions: the width follows the height.
  int vh = frame_->height();
  int want = static_cast<int>(static_cast<float>(vh) * ASPECT);
  int diff = want - frame_->width();
  if (diff < -1 || diff > 1) {
    adjusting_ = true;
    resize(width() + diff, height());
    adjusting_ = false;
  }
}

// A key's release may come with another key code than its press (NumLock changed meanwhile,
// or the system reports the keypad's other meaning): the release lets go of what the same
// physical key pressed.
void CSimulatorWnd::keyPressEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) return;
  uint32_t vk = vkey_of(e);
  // With Ctrl held the flight-control keys move the controls; the bezel ignores them then.
  if (e->modifiers() & Qt::ControlModifier) sim_ctrls_key(vk, true);
  if (e->nativeScanCode()) held_keys_[e->nativeScanCode()] = vk;
  key_down(vk);
}
void CSimulatorWnd::keyReleaseEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) return;
  uint32_t vk = vkey_of(e);
  sim_ctrls_key(vk, false);
  auto held = held_keys_.find(e->nativeScanCode());
  if (e->nativeScanCode() && held != held_keys_.end()) {
    if (held->second != vk) key_up(held->second);
    held_keys_.erase(held);
  }
  key_up(vk);
}

void CSimulatorWnd::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && !isActiveWindow()) release_all();
  QMainWindow::changeEvent(e);
}

void CSimulatorWnd::power_up_command() {
  key_down(SIM_VK_POWER);
  pwr_press_ms_ = QDateTime::currentMSecsSinceEpoch();
  if (!pwr_timer_) pwr_timer_ = startTimer(500);
}

// The aural tick: the next wave of the message once its time has passed; a sound card that
// cannot play is reported once. It runs from the window's start (a problem found before it is
// reported) and from each message's start until nothing plays.
void CSimulatorWnd::aural_tick() {
  std::string problem = sim_aud_take_problem();
  if (!problem.empty()) {
    fprintf(stderr, "simhost: %s\n", problem.c_str());
    if (!trainer_ && panes_[0]) panes_[0]->setText(QString::fromStdString(problem));
  }
  sim_intf_blk* blk = SIM_intf;
  if (!blk || !blk->next_play) {
    // Nothing plays: the tick rests until the kernel starts the next message.
    killTimer(aud_timer_);
    aud_timer_ = 0;
    return;
  }
  uint32_t now = sim_aud_now();
  if (static_cast<int32_t>(now - blk->next_play) > 0 && settings_.num("Enable Sound") == 1) sim_aud_next_step(blk, now);
}

void CSimulatorWnd::timerEvent(QTimerEvent* e) {
  if (e->timerId() == aud_timer_) {
    aural_tick();
    return;
  }
  if (e->timerId() == ctrl_timer_) {
    sim_ctrls_poll();
    return;
  }
  if (e->timerId() != pwr_timer_) return;
  if (pwr_press_ms_ && QDateTime::currentMSecsSinceEpoch() - pwr_press_ms_ > 1000) {
    pwr_press_ms_ = 0;
    key_up(SIM_VK_POWER);
    killTimer(pwr_timer_);
    pwr_timer_ = 0;
  }
}

void CSimulatorWnd::exit_command() {
  // Ends the program at once, keeping the settings as the close button does.
  store_on_close();
  exiting_ = true;
  alive_->store(false);
  sim_stop_boot_thread();
  sim_kernel_stop();
  hide();
  qApp->quit();
}

void CSimulatorWnd::store_on_close() {
  settings_.set_num("WindowPosX", x());
  settings_.set_num("WindowPosY", y());
  settings_.set_num("WindowWidth", view_->width());
  settings_.set_num("WindowHeight", view_->height() + sb_);
  if (ran_with_cycle_ && !settings_.JDBChanged && settings_.num("ADBCycle")) settings_.set_num("ADBCycle", 0);
  settings_.SaveSettings();
}

void CSimulatorWnd::closeEvent(QCloseEvent* e) {
  if (exiting_) {
    e->accept();
    return;
  }
  store_on_close();
  hide();
  alive_->store(false);
  sim_stop_boot_thread();
  sim_kernel_stop();
  release_bezel();
  sim_reset_D3Ddevice(1);
  e->accept();
}

void CSimulatorWnd::recover_device(bool recreate) {
  if (!recreate && dev_->test_cooperative_level() != GFX_E_DEVICENOTRESET) return;
  release_bezel();
  sim_reset_D3Ddevice(0);
  if (recreate) {
    create_device(3775);
  } else {
    std::lock_guard<std::mutex> l(disp_mtx_);
    dev_->reset();
  }
  {
    std::lock_guard<std::mutex> l(disp_mtx_);
    set_render_states();
    if (!disp_active_) clear_back(CLEAR_COLOR);
  }
  build_bezel();
  sim_init_D3Ddevice();
  input_.clear_ctrl();
  view_->update();
}

void CSimulatorWnd::power_cycle() {
  sim_reset_D3Ddevice(1);
  sim_kernel_stop();
  recover_device(true);
  {
    std::lock_guard<std::mutex> l(disp_mtx_);
    clear_back(CLEAR_COLOR);
  }
  view_->update();
  disp_active_ = false;
  refresh_menus();
}

// ---- messages from other threads ----

intptr_t CSimulatorWnd::on_gui(const std::function<intptr_t()>& fn) {
  if (QThread::currentThread() == thread()) return fn();
  auto st = std::make_shared<call_state>();
  auto alive = alive_;
  QMetaObject::invokeMethod(
      this,
      [st, fn] {
        intptr_t r = fn();
        std::lock_guard<std::mutex> l(st->m);
        st->r = r;
        st->done = true;
        st->cv.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> l(st->m);
  // Served inside modal loops too; given up when the window goes away meanwhile.
  while (!st->done) {
    if (!alive->load()) return 0;
    st->cv.wait_for(l, std::chrono::milliseconds(20));
  }
  return st->r;
}

intptr_t CSimulatorWnd::wnd_proc(void* ctx, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  return static_cast<CSimulatorWnd*>(ctx)->send(msg, wparam, lparam);
}

intptr_t CSimulatorWnd::send(uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  if (!alive_->load()) return 0;
  return on_gui([this, msg, wparam, lparam] { return handle_msg(msg, wparam, lparam); });
}

void CSimulatorWnd::post(uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  QMetaObject::invokeMethod(this, [this, msg, wparam, lparam] { handle_msg(msg, wparam, lparam); }, Qt::QueuedConnection);
}

intptr_t CSimulatorWnd::handle_msg(uint32_t msg, uintptr_t wparam, intptr_t) {
  switch (msg) {
    case PLAT_WM_PAINT:
      view_->repaint();
      return 0;
    case PLAT_WM_POWER:
    case SIM_WM_POWER2:
      power_cycle();
      return 0;
    case SIM_WM_MSGBOX: {
      auto* box = new QMessageBox(QMessageBox::Warning, "FDE Prediction Error",
                                  QString::fromLatin1(reinterpret_cast<const char*>(wparam)), QMessageBox::Ok, this);
      box->setAttribute(Qt::WA_DeleteOnClose);
      box->open();
      return 0;
    }
    case SIM_WM_FAIL_SHOW:
      fails_dlg_->LoadFailures(fail_rec_);
      fails_dlg_->open();
      return 0;
    case SIM_WM_FAIL_WRITE:
      sim_rqst_write_failures(fail_rec_);
      return 0;
    case SIM_WM_LOCK:
      if (!disp_active_ && settings_.num("ADBCycle")) {
        settings_.JDBChanged = false;
        ran_with_cycle_ = true;
      }
      if (!disp_active_) {
        disp_active_ = true;
        refresh_menus();
      }
      disp_lock_.lock();
      ++disp_lock_depth_;
      if (!trainer_ && panes_[4]) panes_[4]->setText("#");
      return static_cast<intptr_t>(hwnd_);
    case SIM_WM_UNLOCK:
      if (disp_lock_depth_ > 0) {
        --disp_lock_depth_;
        disp_lock_.unlock();
      }
      heartbeat();
      return 0;
    case SIM_WM_LOCK2:
    case SIM_WM_UNLOCK2:
      return 0;
    case MSG_DBG_LOAD: {
      struct img_t {
        int32_t w, h;
        const uint8_t* px;
        const uint32_t* pal;
      };
      const auto* img = reinterpret_cast<const img_t*>(wparam);
      return img && dbg_->load(img->w, img->h, img->px, img->pal) ? 1 : 0;
    }
    default:
      return 0;
  }
}

void CSimulatorWnd::text_item(uint32_t item, sim_text_out* out) {
  static const char* const NAMES[17] = {"ApDiagPathName", "BasemapPathName", "DatacardPathName", "DatacardPathName2",
                                        "JDBPathName", "ODBPathName", "ADBPathName", nullptr, nullptr, "TDBPathName",
                                        nullptr, "SimulationDataPath", "CapturePathName", "ethrport1", "ethrport2",
                                        "ehtrport3", "ehtrport4"};
  QString v;
  if (item == 10)
    v = nonvol_dir();
  else if (item < 17 && NAMES[item])
    v = settings_.text(NAMES[item]);
  uint32_t cap = out->cap;
  if (item >= 13 && item <= 16 && cap > 201) cap = 201;
  QByteArray b = v.toLatin1();
  if ((item == 2 || item == 3) && !b.isEmpty()) {
    // A card path that names a block device is used only for a removable drive, or when the
    // settings allow fixed drives: a wrong path must not make the trainer write to a disk.
    std::string p = plat_host_path(b.constData());
    struct stat st{};
    if (stat(p.c_str(), &st) == 0 && S_ISBLK(st.st_mode) && !settings_.num("AllowFixedCardDrive")) {
      char sys[96];
      snprintf(sys, sizeof sys, "/sys/dev/block/%u:%u/removable", major(st.st_rdev), minor(st.st_rdev));
      std::ifstream f(sys);
      int removable = 0;
      if (!(f >> removable)) {
        // A partition: its disk says whether the medium is removable.
        snprintf(sys, sizeof sys, "/sys/dev/block/%u:%u/../removable", major(st.st_rdev), minor(st.st_rdev));
        std::ifstream g(sys);
        if (!(g >> removable)) removable = 0;
      }
      if (!removable) {
        fprintf(stderr, "simhost: card drive %s is not removable; not used (setting AllowFixedCardDrive)\n", p.c_str());
        b.clear();
      }
    }
  }
  if (!cap) return;
  size_t n = static_cast<size_t>(b.size()) < cap - 1 ? static_cast<size_t>(b.size()) : cap - 1;
  memcpy(out->buf, b.constData(), n);
  out->buf[n] = 0;
}

int32_t CSimulatorWnd::num_item(uint32_t item) {
  static const char* const NAMES[18] = {nullptr,      "DatacardIn", "DatacardIn2", "DemoMode",   "ReversionaryMode1",
                                        "ReversionaryMode2", "TestMode", "ConfigModule", "ConfigProtect", "SpareInput",
                                        "Sys_ID_1",   "Sys_ID_2",   "Sys_ID_3",    "SwapPorts1", "SwapPorts2",
                                        "SwapPorts3", "ADBCycle",   "SwapPorts4"};
  if (item == 0) return sim_unit_code(settings_.text("CDUType").toLatin1().constData());
  if (item < 18) return settings_.num(NAMES[item]);
  if (item == 24) return settings_.pause;
  if (item == 25) {
    // Request 40 starts the message: its first wave plays at once, the aural tick plays the rest.
    if (settings_.num("Enable Sound") == 1) sim_aud_next_step(SIM_intf, sim_aud_now());
    QMetaObject::invokeMethod(
        this, [this] {
          if (!aud_timer_) aud_timer_ = startTimer(10);
        },
        Qt::QueuedConnection);
    return 0;
  }
  return 0;
}

void CSimulatorWnd::get_rqst_item(uint32_t rqst, uint32_t item, void* out) {
  switch (rqst) {
    case SIM_WND_KEYS: {
      auto* k = static_cast<uint32_t*>(out);
      uint32_t seq = change_seq_.load();
      for (int i = 0; i < 3; ++i) k[i] = keys_[i].load();
      count_read(seq);
      if (input_waiting_.exchange(false)) {
        auto alive = alive_;
        QMetaObject::invokeMethod(
            this, [this, alive] { if (alive->load()) apply_pending_input(); }, Qt::QueuedConnection);
      }
      return;
    }
    case SIM_WND_KNOBS:
      *static_cast<uint64_t*>(out) = knobs_.load();
      return;
    case SIM_WND_DEVICE:
      *static_cast<void**>(out) = dev_;
      return;
    case SIM_WND_MUTEX:
      *static_cast<void**>(out) = &disp_mtx_;
      return;
    case SIM_WND_TEXT: {
      // Served on the caller's thread: the settings store takes its lock for every value.
      auto* t = static_cast<sim_text_out*>(out);
      if (!t->cap) return;
      t->buf[0] = 0;
      text_item(item, t);
      t->buf[t->cap - 1] = 0;
      return;
    }
    case SIM_WND_NUM:
      *static_cast<int32_t*>(out) = num_item(item);
      return;
    default:
      return;
  }
}
