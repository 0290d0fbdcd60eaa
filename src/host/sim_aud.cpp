/*
 * Works through an aural message one step per call. sim_aud_next_step chooses the wave, starts it
 * through a replaceable function pointer and works out from the returned file size the tick of the
 * next step. The default player loads the file and queues it on a single SDL device, which stays
 * open between waves and is reopened only when the format changes. g_mtx guards the device and the
 * problem text, while the player pointer is atomic and needs no lock.
 */
#include "sim_aud.h"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

namespace {

// A message carries the index into this table, and the number in front of each name repeats it, so
// entries must keep their places.
const char* const WAVES[SIM_AUD_WAVE_CNT] = {
  "000_350Hz_Tone.wav", "001_1000Hz_Tone.wav", "002_2500Hz_Tone.wav", "003_Beep_Beep.wav",
  "004_DA40_Tone.wav", "005_Traffic_m.wav", "006_Traffic_f.wav", "007_TIS_Not_Available_m.wav",
  "008_TIS_Not_Available_f.wav", "009_Altitude_Alert_Default_Tone.wav", "010_Altitude_Alert_STEC_Tone.wav",
  "011_Check_Gear_m.wav", "012_Check_Gear_f.wav", "013_Stall_m.wav", "014_Stall_f.wav",
  "015_Autopilot_Disconnected_Tone.wav", "016_Five_Hundred_m.wav", "017_Five_Hundred_f.wav",
  "018_Caution_Obstacle_m.wav", "019_Caution_Obstacle_f.wav", "020_Caution_Terrain_m.wav",
  "021_Caution_Terrain_f.wav", "022_Don't_Sink_m.wav", "023_Don't_Sink_f.wav", "024_Obstacle_Ahead_m.wav",
  "025_Obstacle_Ahead_f.wav", "026_Obstacle_Ahead_Pull_Up_m.wav", "027_Obstacle_Ahead_Pull_Up_f.wav",
  "028_Obstacle_Pull_Up_m.wav", "029_Obstacle_Pull_Up_f.wav", "030_Pull_Up_m.wav", "031_Pull_Up_f.wav",
  "032_Sink_Rate_m.wav", "033_Sink_Rate_f.wav", "034_Terrain_Ahead_Pull_Up_m.wav",
  "035_Terrain_Ahead_Pull_Up_f.wav", "036_Terrain_Ahead_m.wav", "037_Terrain_Ahead_f.wav",
  "038_Too_Low_Terrain_m.wav", "039_Too_Low_Terrain_f.wav", "040_TAWS_Not_Available_m.wav",
  "041_TAWS_Not_Available_f.wav", "042_TAWS_System_Failure_m.wav", "043_TAWS_System_Failure_f.wav",
  "044_TAWS_System_Test_OK_m.wav", "045_TAWS_System_Test_OK_f.wav", "046_Terrain_Pull_Up_m.wav",
  "047_Terrain_Pull_Up_f.wav", "048_Stall_f_Orig.wav", "049_Don't_Sink_f_Orig.wav",
  "050_Sink_Rate_f_Orig.wav", "051_Carbon_Monoxide_f.wav", "052_Door_Open_f.wav", "053_Fuel_Pump_f.wav",
  "054_Fuel_Valve_f.wav", "055_Left_Alternator_Out_f.wav", "056_Oil_Pressure_Low_f.wav",
  "057_Right_Alternator_Out_f.wav", "058_Timer_At_Zero_f.wav", "059_Timer_Expired_f.wav",
  "060_Minimums_m.wav", "061_Minimums_f.wav", "062_Vertical_Track_m.wav", "063_Vertical_Track_f.wav",
  "064_Check_Altitude_m.wav", "065_Check_Altitude_f.wav", "066_Glideslope_m.wav", "067_Glideslope_f.wav",
  "068_Below_Glideslope_m.wav", "069_Below_Glideslope_f.wav", "070_TAWS_Available_m.wav",
  "071_TAWS_Available_f.wav", "072_windshear_m.wav", "073_windshear_f.wav", "074_caution_windshear_m.wav",
  "075_caution_windshear_f.wav", "076_overspeed_m.wav", "077_overspeed_f.wav", "078_aural_warning_ok_m.wav",
  "079_aural_warning_ok_f.wav", "080_aural_warning_one_channel_m.wav", "081_aural_warning_one_channel_f.wav",
  "082_flight_director_m.wav", "083_flight_director_f.wav", "084_miscompare_m.wav", "085_miscompare_f.wav",
  "086_spoilers_m.wav", "087_spoilers_f.wav", "088_brake_m.wav", "089_brake_f.wav", "090_flaps_m.wav",
  "091_flaps_f.wav", "092_no_takeoff_m.wav", "093_no_takeoff_f.wav", "094_selcal_m.wav", "095_selcal_f.wav",
  "096_takeoff_ok_m.wav", "097_takeoff_ok_f.wav", "098_incoming_call_m.wav", "099_incoming_call_f.wav",
  "100_cabin_m.wav", "101_cabin_f.wav", "102_fire_m.wav", "103_fire_f.wav", "104_high_speed_m.wav",
  "105_high_speed_f.wav", "106_landing_gear_m.wav", "107_landing_gear_f.wav", "108_altitude_m.wav",
  "109_altitude_f.wav", "110_one_chime.wav", "111_trim_m.wav", "112_trim_f.wav", "113_autopilot_m.wav",
  "114_autopilot_f.wav", "115_terrain_terrain_m.wav", "116_terrain_terrain_f.wav", "117_airspeed_f.wav",
  "118_flap_speed_m.wav", "119_flap_speed_f.wav", "120_gear_speed_m.wav", "121_gear_speed_f.wav",
  "122_timer_expired_m.wav", "123_triple_chime.wav",
};

// Offsets of the aural message record within the shared block.
constexpr uint32_t AUD_WAVE1 = 24 - 24, AUD_REPEAT1 = 26 - 24, AUD_WAVE2 = 36 - 24, AUD_REPEAT2 = 38 - 24;
// Subtracting 24 turns an offset in the block into one in aud_msg: 54 becomes 30 and 60 becomes
// 36.
constexpr uint32_t AUD_CYCLES = 54 - 24, AUD_PAUSE = 60 - 24;
constexpr uint32_t BYTES_PER_MS = 172;
constexpr uint32_t GAP_MS = 100;

std::mutex g_mtx;
bool g_tried = false;
SDL_AudioDeviceID g_dev = 0;
SDL_AudioSpec g_spec{};
std::string g_problem;
bool g_problem_given = false;
std::atomic<sim_aud_player> g_player{sim_aud_play_wave};

// The message is a plain byte array, so values are copied out rather than read through a cast
// pointer that might be misaligned.
uint16_t rd16(const uint8_t* p) {
  uint16_t v;
  memcpy(&v, p, 2);
  return v;
}
void wr16(uint8_t* p, uint16_t v) { memcpy(p, &v, 2); }

// Only the first problem is kept; later ones do not replace it.
void note_problem(const char* what) {
  if (g_problem.empty()) g_problem = std::string(what) + ": " + SDL_GetError();
}

// The device for the wave's format, opened or reopened as needed. Lock held.
bool device_for(const SDL_AudioSpec& want) {
  // Initialisation is tried once. After a failure the SDL_WasInit test below turns each later wave
  // away without another attempt.
  if (!g_tried) {
    g_tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) note_problem("No sound");
  }
  if (!SDL_WasInit(SDL_INIT_AUDIO)) return false;
  if (g_dev && g_spec.freq == want.freq && g_spec.format == want.format && g_spec.channels == want.channels)
    return true;
  if (g_dev) SDL_CloseAudioDevice(g_dev);
  // With no format changes allowed, SDL converts the sound itself and g_spec holds exactly what
  // was asked for, which the comparison above depends on. A failure leaves g_dev at 0, so the next
  // wave tries to open again.
  g_dev = SDL_OpenAudioDevice(nullptr, 0, &want, &g_spec, 0);
  if (!g_dev) {
    note_problem("No sound device");
    return false;
  }
  // SDL opens a device paused; without this call the queue would never play.
  SDL_PauseAudioDevice(g_dev, 0);
  return true;
}

}  // namespace

const char* sim_aud_wave_name(int32_t i) { return i >= 0 && i < SIM_AUD_WAVE_CNT ? WAVES[i] : nullptr; }

uint32_t sim_aud_play_wave(int32_t i) {
  const char* name = sim_aud_wave_name(i);
  if (!name) return 0;
  struct stat st{};
  if (stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  std::lock_guard<std::mutex> l(g_mtx);
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // The size is returned even when nothing can be heard, here and with no device, so the message
  // keeps the same pace in silence.
  if (!SDL_LoadWAV(name, &spec, &buf, &len)) return static_cast<uint32_t>(st.st_size);   // not a wave: silent
  if (device_for(spec)) {
    // A new wave ends the one that plays, as the unit's player does.
    SDL_ClearQueuedAudio(g_dev);
    // SDL copies the data into its queue, so the buffer can be freed straight away.
    SDL_QueueAudio(g_dev, buf, len);
  }
  SDL_FreeWAV(buf);
  return static_cast<uint32_t>(st.st_size);
}

// Null restores the default player.
void sim_aud_set_player(sim_aud_player p) { g_player.store(p ? p : sim_aud_play_wave); }

// Plays out wave 1, then wave 2, then starts the next round. With repeats 2 and 1 and two cycles
// the steps are 1, 1, 2, pause, 1, 1, 2, and a last step sets next_play to 0.
void sim_aud_next_step(sim_intf_blk* blk, uint32_t now) {
  if (!blk) return;
  uint8_t* m = blk->aud_msg;
  sim_aud_player play = g_player.load();
  if (m[AUD_WAVE1] >= SIM_AUD_WAVE_CNT) blk->plays1 = 0;
  bool first = false;
  if (blk->plays1 > 0) {
    // The file size stands in for the playing time: 17200 bytes give 100 ms, and with the gap the
    // next step is due at now + 200. A missing file gives 0 and leaves just the gap.
    blk->next_play = now + play(m[AUD_WAVE1]) / BYTES_PER_MS + GAP_MS;
    --blk->plays1;
    first = true;
  }
  // Done before the early return, so an invalid second wave is already dropped while the first one
  // plays.
  if (m[AUD_WAVE2] >= SIM_AUD_WAVE_CNT) blk->plays2 = 0;
  if (first) return;
  if (blk->plays2 > 0) {
    blk->next_play = now + play(m[AUD_WAVE2]) / BYTES_PER_MS + GAP_MS;
    --blk->plays2;
    return;
  }
  uint16_t cycles = rd16(m + AUD_CYCLES);
  // The count includes the round just finished, so 1 or 0 ends the message. A step that starts a
  // new round plays nothing; it reloads the repeats and waits for the pause.
  if (cycles > 1) {
    wr16(m + AUD_CYCLES, static_cast<uint16_t>(cycles - 1));
    blk->plays1 = rd16(m + AUD_REPEAT1);
    blk->plays2 = rd16(m + AUD_REPEAT2);
    uint32_t pause;
    memcpy(&pause, m + AUD_PAUSE, 4);
    blk->next_play = now + pause;
  } else {
    blk->next_play = 0;
  }
}

uint32_t sim_aud_now() {
  using namespace std::chrono;
  // The steady clock is not moved by changes of the system time. The 32-bit count wraps after
  // about 49.7 days.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string sim_aud_take_problem() {
  std::lock_guard<std::mutex> l(g_mtx);
  if (g_problem_given || g_problem.empty()) return std::string();
  g_problem_given = true;
  return g_problem;
}
