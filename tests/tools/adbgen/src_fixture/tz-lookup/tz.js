'use strict';
// A stand-in for the time zone lookup in the generator's tests: the zone of the nearest of a few
// places, and names without a zone file for the south pole and a path out of the zone directory.
const PLACES = [
  [39.5, -94.25, 'America/Chicago'],
  [34.8, 138.2, 'Asia/Tokyo'],
  [49.0, 2.4, 'Europe/Paris'],
  [-90, 180, 'Nowhere/South_Pole'],
  [36.46, -116.87, '../../../etc/passwd'],
];
module.exports = function tzlookup(lat, lon) {
  let best = PLACES[0], bestD = Infinity;
  for (const p of PLACES) {
    const d = (p[0] - lat) ** 2 + (p[1] - lon) ** 2;
    if (d < bestD) best = p, bestD = d;
  }
  return best[2];
};
