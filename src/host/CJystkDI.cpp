/*
 * Opens the attached controllers through SDL and reads their axes. The steps build on each other:
 * input, enumeration, creation, configuration, then capture of the initial states; each sets a
 * flag that later ones check, and a step out of order fails with its own code. Handles,
 * identifiers, axis counts and presence records are parallel lists indexed by device number.
 * PollDevice fills the one shared state, from which both the capture and the axis scan take their
 * values.
 */
#include "CJystkDI.h"

#include <cstring>

bool jystk_guid::operator==(const jystk_guid& o) const {
  return d1 == o.d1 && d2 == o.d2 && d3 == o.d3 && memcmp(d4, o.d4, 8) == 0;
}

namespace {
jystk_guid guid_of(SDL_JoystickGUID g) {
  jystk_guid out;
  memcpy(&out.d1, g.data, 4);
  memcpy(&out.d2, g.data + 4, 2);
  memcpy(&out.d3, g.data + 6, 2);
  memcpy(out.d4, g.data + 8, 8);
  return out;
}
}  // namespace

CJystkDI::CJystkDI(int device_type) {
  CreateInput();
  EnumerateDevices(device_type);
}

CJystkDI::~CJystkDI() {
  // The handles must be closed while the joystick subsystem is still up.
  for (SDL_Joystick* j : devices_) SDL_JoystickClose(j);
  devices_.clear();
  instances_.clear();
  if (input_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

int CJystkDI::CreateInput() {
  // SDL counts initialisations, so a repeated call must not add one: the destructor quits only
  // once.
  if (input_) return 1;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return fail(JYSTK_ERR_CREATE_INPUT);
  input_ = true;
  err_ = 0;
  return 1;
}

int CJystkDI::EnumerateDevices(int) {
  if (!input_ && !CreateInput()) return fail(JYSTK_ERR_NO_INPUT);
  SDL_JoystickUpdate();
  int n = SDL_NumJoysticks();
  if (n < 0) return 0;
  for (int i = 0; i < n; ++i) instances_.push_back(i);
  // Finding no controllers is still a success; the later steps then run over empty lists.
  enumerated_ = true;
  err_ = 0;
  return 1;
}

int CJystkDI::CreateDevices() {
  if (created_) return fail(JYSTK_ERR_CREATED);
  if (!input_) return fail(JYSTK_ERR_NO_INPUT);
  if (!enumerated_) return fail(JYSTK_ERR_NOT_ENUMERATED);
  for (int idx : instances_) {
    SDL_Joystick* j = SDL_JoystickOpen(idx);
    if (!j) return fail(JYSTK_ERR_CREATE_DEVICE);
    devices_.push_back(j);
    guids_.push_back(guid_of(SDL_JoystickGetGUID(j)));
  }
  created_ = true;
  err_ = 0;
  return 1;
}

int CJystkDI::ConfigureDevices() {
  if (!created_) return fail(JYSTK_ERR_NOT_CREATED);
  if (configured_) return fail(JYSTK_ERR_CONFIGURED);
  for (SDL_Joystick* j : devices_) {
    int n = SDL_JoystickNumAxes(j);
    if (n < 0) n = 0;
    // A controller with 12 axes counts as 8, which keeps every index within the state arrays; a
    // failed count from SDL becomes 0.
    if (n > JYSTK_AXES) n = JYSTK_AXES;
    axis_counts_.push_back(n);
    total_axes_ += n;
  }
  configured_ = true;
  err_ = 0;
  return 1;
}

// Replaces the state of whichever device was polled before. A centred axis, 0 in SDL, becomes
// 32768, and the ends become 0 and 65535. Axes beyond the device's count read 0, which the capture
// takes as absent.
int CJystkDI::PollDevice(int device) {
  if (!configured_) return fail(JYSTK_ERR_NOT_CONFIGURED);
  if (device < 0 || device >= GetDeviceCount()) return fail(JYSTK_ERR_INDEX);
  SDL_JoystickUpdate();
  SDL_Joystick* j = devices_[device];
  if (!SDL_JoystickGetAttached(j)) return fail(JYSTK_ERR_READ);
  // SDL's -32768..32767 as the 0..65535 of the mapping.
  for (int a = 0; a < JYSTK_AXES; ++a)
    state_[a] = a < axis_counts_[device] ? static_cast<int32_t>(SDL_JoystickGetAxis(j, a)) + 32768 : 0;
  err_ = 0;
  return 1;
}

int CJystkDI::CaptureInitialStates() {
  if (!configured_) return fail(JYSTK_ERR_NOT_CONFIGURED);
  if (captured_) return 1;
  for (int d = 0; d < GetDeviceCount(); ++d) {
    if (!PollDevice(d)) return fail(JYSTK_ERR_POLL);
    std::vector<uint8_t> p(JYSTK_AXES);
    // An axis resting exactly at 0 now counts as absent.
    for (int a = 0; a < JYSTK_AXES; ++a) p[a] = state_[a] != 0 ? 1 : 0;
    present_.push_back(p);
  }
  captured_ = true;
  err_ = 0;
  return 1;
}

// Returns 0 both for an absent axis and for a failure; only the error code, 0 in the first case,
// tells them apart.
int CJystkDI::HasAxis(int device, int axis) {
  if (!captured_) return fail(JYSTK_ERR_NOT_CAPTURED);
  if (device < 0 || device >= static_cast<int>(present_.size())) return fail(JYSTK_ERR_DEVICE_RECORDS);
  if (axis < 0 || axis >= JYSTK_AXES) return fail(JYSTK_ERR_AXIS);
  err_ = 0;
  return present_[device][axis];
}

int CJystkDI::GetInstanceGuid(int device, jystk_guid* out) {
  if (!created_) return fail(JYSTK_ERR_NOT_CREATED);
  if (device < 0 || device >= GetDeviceCount()) return fail(JYSTK_ERR_INDEX);
  *out = guids_[device];
  err_ = 0;
  return 1;
}

// Returns an index, or -1 on failure, since 0 is a valid device here. An empty identifier means
// the first controller, and of several with equal identifiers the first is found.
int CJystkDI::FindDeviceByGuid(const jystk_guid& g) {
  if (!created_) {
    err_ = JYSTK_ERR_NOT_CREATED;
    return -1;
  }
  if (devices_.empty()) {
    err_ = JYSTK_ERR_NO_DEVICE;
    return -1;
  }
  err_ = 0;
  if (g.empty()) return 0;
  for (size_t i = 0; i < guids_.size(); ++i)
    if (guids_[i] == g) return static_cast<int>(i);
  err_ = JYSTK_ERR_GUID;
  return -1;
}

int CJystkDI::ResetAxisScan() {
  scan_device_ = 0;
  scan_axis_ = 0;
  last_value_ = 0;
  scan_reset_ = true;
  err_ = 0;
  return 1;
}

// Moves on to the next present axis and leaves the scan one past it, so the following call
// continues from there; after the last device it wraps to the first. The current device is polled
// afresh on every call and again on entering another device. For two devices the limit is 2 * 9 +
// 1 = 19 steps.
int CJystkDI::NextAxisValue() {
  if (!scan_reset_) return fail(JYSTK_ERR_SCAN);
  if (!configured_) return fail(JYSTK_ERR_NOT_CONFIGURED);
  if (devices_.empty()) return fail(JYSTK_ERR_NO_DEVICE);
  bool poll = true;
  // One pass over every axis of every device at most: without a present axis the scan ends.
  int steps = GetDeviceCount() * (JYSTK_AXES + 1) + 1;
  for (; steps > 0; --steps) {
    if (scan_axis_ > JYSTK_AXES - 1) {
      scan_device_ = (scan_device_ + 1) % GetDeviceCount();
      scan_axis_ = 0;
      poll = true;
    }
    if (poll) {
      if (!PollDevice(scan_device_)) return 0;
      memcpy(scan_state_, state_, sizeof scan_state_);
    }
    bool found = captured_ && present_[scan_device_][scan_axis_];
    if (found) last_value_ = scan_state_[scan_axis_];
    ++scan_axis_;
    poll = false;
    if (found) {
      err_ = 0;
      return 1;
    }
  }
  return fail(JYSTK_ERR_NO_DEVICE);
}

std::string CJystkDI::GuidToText(const jystk_guid& g) {
  if (g.empty()) return std::string();
  char head[48];
  snprintf(head, sizeof head, "%i:%i:%i:", static_cast<int32_t>(g.d1), g.d2, g.d3);
  std::string out = head;
  // A zero byte would end the text when it is handled as a C string, so it is written as a
  // backslash; TextToGuid turns it back.
  for (uint8_t b : g.d4) out += b ? static_cast<char>(b) : '\\';
  return out;
}

jystk_guid CJystkDI::TextToGuid(const std::string& text) {
  jystk_guid g;
  if (text.empty()) return g;
  size_t c1 = text.find(':');
  size_t c2 = c1 == std::string::npos ? c1 : text.find(':', c1 + 1);
  size_t c3 = c2 == std::string::npos ? c2 : text.find(':', c2 + 1);
  // Fewer than three colons give the empty identifier. Colons after the third belong to the eight
  // raw bytes, which are taken by position; a short tail leaves the remaining bytes 0.
  if (c3 == std::string::npos) return g;
  g.d1 = static_cast<uint32_t>(strtol(text.substr(0, c1).c_str(), nullptr, 10));
  g.d2 = static_cast<uint16_t>(strtoul(text.substr(c1 + 1, c2 - c1 - 1).c_str(), nullptr, 10));
  g.d3 = static_cast<uint16_t>(strtoul(text.substr(c2 + 1, c3 - c2 - 1).c_str(), nullptr, 10));
  std::string tail = text.substr(c3 + 1, 8);
  for (size_t i = 0; i < tail.size(); ++i) g.d4[i] = tail[i] == '\\' ? 0 : static_cast<uint8_t>(tail[i]);
  return g;
}
