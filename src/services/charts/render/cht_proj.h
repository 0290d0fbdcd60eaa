// The map projections of geo-referenced charts, on an ellipsoid given by its two semi-axes:
// Lambert conformal conic with two standard parallels, and normal Mercator. Angles in degrees,
// plane coordinates in the unit of the semi-axes.
#pragma once
#include <cstdint>

class cht_projection {
 public:
  virtual ~cht_projection() = default;
  virtual void to_plane(double lat, double lon, double* x, double* y) const = 0;
  virtual void to_geo(double x, double y, double* lat, double* lon) const = 0;
};

// The conformal-latitude series and eccentricity shared by both projections.
struct cht_ellipsoid {
  double a = 0, b = 0, e = 0;
  double c0 = 0, c1 = 0, c2 = 0, c3 = 0;
  cht_ellipsoid(double a, double b);
  // The latitude (radians) of a conformal latitude chi.
  double latitude(double chi) const;
  double m(double phi) const;
  double t(double phi) const;
};

class cht_lcc_proj : public cht_projection {
 public:
  cht_lcc_proj(double lat0, double lon0, double lat1, double lat2, double a, double b);
  void to_plane(double lat, double lon, double* x, double* y) const override;
  void to_geo(double x, double y, double* lat, double* lon) const override;

  double cone() const { return n_; }

 private:
  cht_ellipsoid ell_;
  double lat0_deg_, lon0_deg_, lat0_, lon0_, lat1_, lat2_;
  double n_ = 0, F_ = 0, rho0_ = 0;
};

class cht_merc_proj : public cht_projection {
 public:
  cht_merc_proj(double lon0, double a, double b);
  void to_plane(double lat, double lon, double* x, double* y) const override;
  void to_geo(double x, double y, double* lat, double* lon) const override;

 private:
  int32_t reserved_[2] = {0, 0};
  cht_ellipsoid ell_;
  double lon0_deg_, lon0_;
};
