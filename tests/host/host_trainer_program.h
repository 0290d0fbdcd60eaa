// The globals of a whole-host trainer test program, included once by its one source file: the
// sanitizers' options (the font library keeps its caches until the process ends), the dummy audio
// driver and the offscreen host's 1920 x 1200 environment.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "host_test_env.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

const bool g_dummy_audio = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const auto* g_env = ::testing::AddGlobalTestEnvironment(new host_test::Env(1920, 1200));

}  // namespace
