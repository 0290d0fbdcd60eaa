// The aural-alert player: plays the numbered wave files of the aural message that a task
// wrote into the shared block, wave by wave, round by round, through the sound card (SDL2
// audio). A missing sound card is reported once; the message then runs silently.
#pragma once
#include <cstdint>
#include <string>

#include "sim_intf.h"

enum : int32_t { SIM_AUD_WAVE_CNT = 124 };

// The file name of wave index i (0..123).
const char* sim_aud_wave_name(int32_t i);
// Starts playing wave i from the current directory, ending what plays; the file's size in
// bytes, or 0 for an index of 124 or more or a missing file.
uint32_t sim_aud_play_wave(int32_t i);
// The player the aural steps use; the tests record the waves instead.
using sim_aud_player = uint32_t (*)(int32_t i);
void sim_aud_set_player(sim_aud_player p);
// One step of the message at tick now (ms): plays the next wave and sets the next-play tick.
void sim_aud_next_step(sim_intf_blk* blk, uint32_t now);
// The millisecond tick count of the aural player.
uint32_t sim_aud_now();
// The sound card's problem, given once (empty when there is none or it was given).
std::string sim_aud_take_problem();
