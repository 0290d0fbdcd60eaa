// The pressures of the synoptic pages' limits and scale marks, in the pascals the sensors report,
// each named for the psi it stands for.
#pragma once

constexpr float CDP_SYN_PA_10_PSI = 68947.6f;
constexpr float CDP_SYN_PA_25_PSI = 172368.984375f;
constexpr float CDP_SYN_PA_50_PSI = 344737.96875f;
constexpr float CDP_SYN_PA_730_PSI = 5033174.5f;
constexpr float CDP_SYN_PA_1500_PSI = 10342139.0f;
constexpr float CDP_SYN_PA_1800_PSI = 12410567.0f;
constexpr float CDP_SYN_PA_1850_PSI = 12755305.0f;
constexpr float CDP_SYN_PA_3000_PSI = 20684278.0f;
