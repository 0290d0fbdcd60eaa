/* The almanac orbit of the GNSS library of the system packages, as a reference for the
 * prediction tool's tests. The library ships no header: these are its version 2.4.3 types. */
#include <time.h>

typedef struct {
  time_t time;
  double sec;
} gtime_t;

typedef struct {
  int sat, svh, svconf, week;
  gtime_t toa;
  double A, e, i0, OMG0, omg, M0, OMGd;
  double toas;
  double f0, f1;
} alm_t;

extern gtime_t gpst2time(int week, double sec);
extern void alm2pos(gtime_t time, const alm_t* alm, double* rs, double* dts);

void reference_alm_position(int prn, int week, double toas, double sqrt_a, double e, double i0, double omg0,
                            double omg, double m0, double omgd, double tow, double xyz[3]) {
  alm_t a = {0};
  double dts = 0;
  a.sat = prn;
  a.week = week;
  a.toas = toas;
  a.toa = gpst2time(week, toas);
  a.A = sqrt_a * sqrt_a;
  a.e = e;
  a.i0 = i0;
  a.OMG0 = omg0;
  a.omg = omg;
  a.M0 = m0;
  a.OMGd = omgd;
  alm2pos(gpst2time(week, tow), &a, xyz, &dts);
}

/* The library calls back into its program for these progress reports; this one has none. */
int showmsg(char* format, ...) {
  (void)format;
  return 0;
}
void settspan(gtime_t ts, gtime_t te) {
  (void)ts;
  (void)te;
}
void settime(gtime_t time) { (void)time; }
