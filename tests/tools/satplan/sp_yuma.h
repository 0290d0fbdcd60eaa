// YUMA almanac text for the prediction tool's tests.
#pragma once
#include <cstdio>
#include <string>

// Turns rows of orbit values into the text of an almanac: a header line and thirteen labelled
// lines per satellite, with a blank line between records.
struct yuma_rec {
  int prn;
  const char* health;
  double e, toa, incl, omega_dot, sqrt_a, omega0, omega, m0, af0, af1;
  int week;
};

inline std::string yuma_record(const yuma_rec& r) {
  char b[1200];
  snprintf(b, sizeof b,
           "ID:                         %02d\n"
           "Health:                     %s\n"
           "Eccentricity:               %.10E\n"
           "Time of Applicability(s):  %.4f\n"
           "Orbital Inclination(rad):   %.10f\n"
           "Rate of Right Ascen(r/s):  %.10E\n"
           "SQRT(A)  (m 1/2):           %.6f\n"
           "Right Ascen at Week(rad):  %.10E\n"
           "Argument of Perigee(rad):   %.9f\n"
           "Mean Anom(rad):             %.10E\n"
           "Af0(s):                     %.10E\n"
           "Af1(s/s):                   %.10E\n"
           "week:                        %d\n",
           r.prn, r.health, r.e, r.toa, r.incl, r.omega_dot, r.sqrt_a, r.omega0, r.omega, r.m0, r.af0, r.af1, r.week);
  return b;
}

inline std::string yuma_header(int prn) {
  char b[80];
  snprintf(b, sizeof b, "******** Week %d almanac for PRN-%02d ********\n", 371, prn);
  return b;
}

// The blank line goes before each record but the first, and one more ends the file.
inline std::string yuma_file(const yuma_rec* recs, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s += "\n";
    s += yuma_header(recs[i].prn) + yuma_record(recs[i]);
  }
  return s + "\n";
}

inline yuma_rec yuma_sample(int prn) {
  return {prn, "000", 0.01 + prn * 1e-4, 405504.0, 0.96 + prn * 1e-3, -7.8e-9, 5153.6, -1.0 + prn * 0.2,
          0.5 - prn * 0.05, -2.0 + prn * 0.13, 1.9e-4, 3.6e-12, 371};
}
