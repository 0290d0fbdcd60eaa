// The main window: one display unit inside its bezel, the menu bar, the status bar, the
// drawing device and its presentation, bezel input, and the messages of the kernel.
#pragma once
#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QMainWindow>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "CSettingsDlg.h"
#include "sim_bezel.h"
#include "plat_gfx.h"
#include "sim_rqst.h"

class CDebugGraphicsWnd;
class CSimulateFailsDlg;
class CSimulationSettingsDlg;
class CSimulatorWnd;
class QAction;
class QActionGroup;
class QMenu;

// The processor's name and speed in MHz as the system reports them (the highest speed the
// processor runs at where the system knows it); false when it reports none.
bool sim_cpu_speed(QString* name, int* mhz);
// The warning for a processor below the trainer's 1.8 GHz; empty when it is fast enough.
QString sim_cpu_speed_warning(const QString& name, int mhz);

// The airframe folders under a nonvolatile base directory, created when missing, in menu
// order; a directory with none gets "unknown". False when the base is no usable directory.
bool sim_list_airframes(const QString& base, QStringList* names);

// The client size at start: the bezel's 1266 x 902 (or the size kept from the last run),
// scaled down with the bezel's proportions when the screen's free area (less the frame and the
// status bar) is smaller.
QSize sim_fit_client(QSize avail, QSize frame, int sb, QSize want = QSize(1266, 902));

// The client area around the picture: the picture fills it while the window keeps the bezel's
// proportions and is centred in it, proportions kept, when the window is maximised or stretched.
class CBezelFrame : public QWidget {
 public:
  explicit CBezelFrame(QWidget* parent);
  void set_picture(QWidget* picture);
  // The largest rectangle of the bezel's proportions centred in a w x h area; the whole area
  // when its proportions differ by no more than rounding.
  static QRect picture_rect(int w, int h);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QWidget* picture_ = nullptr;
};

// The picture: shows the back buffer and takes the mouse.
class CBezelView : public QWidget {
 public:
  CBezelView(CSimulatorWnd* w, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  CSimulatorWnd* wnd_;
};

class CSimulatorWnd : public QMainWindow, public sim_wnd_if {
 public:
  // Starts the boot thread unless told otherwise (tests drive some parts without a kernel).
  explicit CSimulatorWnd(const QStringList& args, bool start_boot = true);
  ~CSimulatorWnd() override;

  // sim_wnd_if
  intptr_t send(uint32_t msg, uintptr_t wparam, intptr_t lparam) override;
  void post(uint32_t msg, uintptr_t wparam, intptr_t lparam) override;
  void get_rqst_item(uint32_t rqst, uint32_t item, void* out) override;

  bool trainer() const { return trainer_; }
  int wnd_mode() const { return wnd_mode_; }
  int sb() const { return sb_; }
  CSettingsDlg& settings() { return settings_; }
  // The drawing device; it is replaced when the device is recreated (under the display mutex).
  gfx_device& device() { return *dev_; }
  // A pixel of the back buffer (0xAARRGGBB as stored), taken under the display mutex.
  uint32_t back_pixel(int32_t x, int32_t y);
  // The back buffer as an image over the device's storage: valid while the display mutex is
  // held and the device is not recreated.
  QImage back_image();
  std::mutex& display_mutex() { return disp_mtx_; }
  sim_bezel_input& input() { return input_; }
  CBezelView* view() { return view_; }
  QLabel* pane(int i) { return panes_[i]; }
  uint16_t left_bmp() const { return left_bmp_; }
  bool kernel_display_active() const { return disp_active_; }
  CDebugGraphicsWnd* debug_wnd() { return dbg_; }
  uint32_t handle() const { return hwnd_; }

  // Paint into the back buffer (bezel, highlights), without presenting.
  void render();
  void power_up_command();
  void exit_command();
  void release_all();
  void key_down(uint32_t vk);
  void key_up(uint32_t vk);
  void mouse_press(int x, int y, bool right);
  void mouse_move(int x, int y);
  void view_resized(int cx, int cy);
  void heartbeat();
  // Whether releases wait until the kernel has read a press (on while the boot thread runs).
  void set_hold_until_read(bool on) { hold_until_read_ = on; }
  // The image the window shows: the back buffer presented into the view's size.
  QImage grab_client();

  // Menus and commands: every menu item, accelerator and airframe item runs command().
  void command(int cmd);
  void refresh_menus();
  QAction* menu_action(int cmd) const;
  QAction* popup_action(int cmd) const;
  QMenu* popup_menu() const { return popup_; }
  QMenu* airframe_menu() const { return airframe_; }
  const QStringList& airframes() const { return airframes_; }
  CSimulateFailsDlg* fails_dlg() const { return fails_dlg_; }
  CSimulationSettingsDlg* sim_settings_dlg() const { return sim_dlg_; }
  uint8_t* failure_record() { return fail_rec_; }
  // The back buffer into the first free "screenshot%03d.bmp"; the name written, or empty.
  QString screen_capture();

 protected:
  void closeEvent(QCloseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void keyReleaseEvent(QKeyEvent*) override;
  void timerEvent(QTimerEvent*) override;
  void changeEvent(QEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  friend class CBezelView;
  intptr_t on_gui(const std::function<intptr_t()>& fn);
  intptr_t handle_msg(uint32_t msg, uintptr_t wparam, intptr_t lparam);
  static intptr_t wnd_proc(void* ctx, uint32_t msg, uintptr_t wparam, intptr_t lparam);
  void select_model();
  void build_bezel();
  void release_bezel();
  void recover_device(bool recreate);
  void create_device(int32_t site);
  void set_render_states();
  void clear_back(uint32_t color);
  void power_cycle();
  void compose_done();
  bool change_unread() const;
  void apply_pending_input();
  void store_on_close();
  void aural_tick();
  QString nonvol_dir() const;
  void build_menus();
  void trim_menus();
  bool build_airframe_menu();
  void open_popup(QPoint global);
  void set_sys_id(int id1, int id2, int id3);
  void select_airframe(int j);
  void default_size();
  // The window's extent outside the client area (frame and menu bar): measured once shown.
  QSize frame_extent() const;
  // A client size (status bar not included) scaled down to fit the free area of the screen.
  QSize fit_to_screen(QSize want) const;
  void resize_client(QSize c);
  void fit_status_panes();
  void pin_processor();
  void text_item(uint32_t item, sim_text_out* out);
  int32_t num_item(uint32_t item);

  bool trainer_ = false;
  int wnd_mode_ = 0;
  int sb_ = 16;
  CSettingsDlg settings_;
  gfx_device* dev_ = nullptr;
  std::mutex disp_mtx_;
  std::recursive_mutex disp_lock_;
  int disp_lock_depth_ = 0;
  gfx_texture* tex_[4] = {};
  sim_vtx vb_[4][4]{};
  bool bezel_built_ = false;
  uint16_t model_bit_ = 0x0100;
  uint16_t left_bmp_ = 159;
  sim_bezel_input input_;
  std::atomic<uint32_t> keys_[3]{};
  std::atomic<uint64_t> knobs_{0};
  std::atomic<bool> disp_active_{false};
  // Changes of the key and knob words published and the last the kernel has read, counted. A
  // press, release or turn that comes before the kernel has read the last change waits in
  // order, so that every change reaches the kernel: a short click, and a key pressed again
  // before its release was seen.
  struct input_event {
    enum kind_t { KEY_DOWN, KEY_UP, PRESS, RELEASE_ALL } kind;
    uint32_t vk;
    int x, y;
    bool right;
  };
  void enqueue_or_apply(const input_event& e);
  void apply(const input_event& e);
  // A change that presses a key or turns a knob is held for two reads: the display manager's key
  // scan takes a new press only when its read after the debounce still finds it. Any other change
  // is held for one read.
  static constexpr uint32_t PRESS_READS = 2;
  void count_read(uint32_t seq);
  std::atomic<uint32_t> change_seq_{0};
  mutable std::mutex read_mtx_;   // the three below
  uint32_t read_seq_ = 0;         // the newest change a read has fetched
  uint32_t reads_of_seq_ = 0;     // how many reads have fetched it
  uint32_t reads_needed_ = 0;     // how many reads the newest change is held for
  std::atomic<bool> input_waiting_{false};
  bool hold_until_read_ = false;
  std::deque<input_event> pending_input_;
  // The bezel key of every keyboard key held down, by the key's scan code.
  std::map<quint32, uint32_t> held_keys_;
  bool ran_with_cycle_ = false;
  bool heartbeat_ = false;
  bool exiting_ = false;
  qint64 pwr_press_ms_ = 0;
  int pwr_timer_ = 0;
  int ctrl_timer_ = 0;   // the flight controls' 20 ms poll, in demo mode
  int aud_timer_ = 0;
  CBezelFrame* frame_ = nullptr;
  CBezelView* view_ = nullptr;
  QLabel* panes_[5] = {};
  CDebugGraphicsWnd* dbg_ = nullptr;
  uint32_t hwnd_ = 0;
  bool adjusting_ = false;
  std::shared_ptr<std::atomic<bool>> alive_;
  QMenu* options_ = nullptr;
  QMenu* airframe_ = nullptr;
  QMenu* popup_ = nullptr;
  QActionGroup* airframe_group_ = nullptr;
  std::map<int, QAction*> acts_;
  std::map<int, QAction*> popup_acts_;
  QStringList airframes_;
  uint8_t fail_rec_[60] = {};
  CSimulateFailsDlg* fails_dlg_ = nullptr;
  CSimulationSettingsDlg* sim_dlg_ = nullptr;
};
