// Game controllers for the joystick mapping dialog (and the aircraft simulation's controls):
// the attached controllers, their eight axes (X, Y, Z, X, Y and Z rotation, two sliders) as
// values 0 to 65535, which axes each one has, and a scan that walks through every present
// axis in turn. Built on SDL2's joystick input. Every operation records a last-error code.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <string>
#include <vector>

// A controller's instance identifier in its 16-byte layout (32-bit, two 16-bit, eight bytes).
struct jystk_guid {
  uint32_t d1 = 0;
  uint16_t d2 = 0, d3 = 0;
  uint8_t d4[8] = {};
  bool operator==(const jystk_guid& o) const;
  // No device: the first three parts and the first of the eight bytes are 0.
  bool empty() const { return d1 == 0 && d2 == 0 && d3 == 0 && d4[0] == 0; }
};

enum : int32_t {
  JYSTK_AXES = 8,
  JYSTK_ERR_NOT_CONFIGURED = 19,
  JYSTK_ERR_POLL = 20,
  JYSTK_ERR_READ = 21,
  JYSTK_ERR_NOT_CREATED = 22,
  JYSTK_ERR_CREATED = 23,
  JYSTK_ERR_NO_INPUT = 24,
  JYSTK_ERR_NOT_ENUMERATED = 25,
  JYSTK_ERR_CREATE_DEVICE = 26,
  JYSTK_ERR_NOT_CAPTURED = 27,
  JYSTK_ERR_DEVICE_RECORDS = 28,
  JYSTK_ERR_AXIS = 29,
  JYSTK_ERR_NO_DEVICE = 31,
  JYSTK_ERR_GUID = 32,
  JYSTK_ERR_INDEX = 36,
  JYSTK_ERR_CREATE_INPUT = 38,
  JYSTK_ERR_CONFIGURED = 39,
  JYSTK_ERR_SCAN = 44,
};

class CJystkDI {
 public:
  explicit CJystkDI(int device_type);
  virtual ~CJystkDI();

  int CreateInput();
  int EnumerateDevices(int device_type);
  int CreateDevices();
  void SetWindow(void* window) { window_ = window; }
  int ConfigureDevices();
  int CaptureInitialStates();
  int GetDeviceCount() const { return static_cast<int>(devices_.size()); }
  int GetTotalAxes() const { return total_axes_; }
  int HasAxis(int device, int axis);
  int GetInstanceGuid(int device, jystk_guid* out);
  int FindDeviceByGuid(const jystk_guid& g);
  int PollDevice(int device);
  int ResetAxisScan();
  int NextAxisValue();
  int GetScanValue() const { return last_value_; }
  // The current state's axis value (0 to 65535) of the device polled last.
  int32_t StateAxis(int axis) const { return state_[axis]; }
  int last_error() const { return err_; }

  static std::string GuidToText(const jystk_guid& g);
  static jystk_guid TextToGuid(const std::string& text);

 private:
  int fail(int code) {
    err_ = code;
    return 0;
  }
  int err_ = 0;
  bool input_ = false, enumerated_ = false, created_ = false, configured_ = false, captured_ = false,
       scan_reset_ = false;
  void* window_ = nullptr;
  std::vector<int> instances_;   // SDL device indexes found by the enumeration
  std::vector<SDL_Joystick*> devices_;
  std::vector<jystk_guid> guids_;
  std::vector<int> axis_counts_;
  int total_axes_ = 0;
  std::vector<std::vector<uint8_t>> present_;
  int32_t state_[JYSTK_AXES] = {};
  int32_t scan_state_[JYSTK_AXES] = {};
  int scan_device_ = 0, scan_axis_ = 0;
  int last_value_ = 0;
};
