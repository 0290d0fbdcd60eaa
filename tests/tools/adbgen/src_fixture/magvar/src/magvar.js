'use strict';
// A stand-in for the variation model in the generator's tests: a smooth made-up field.
function magvar(lat, lon) { return Math.round((lat / 10 + Math.sin((lon * Math.PI) / 180) * 5) * 100) / 100; }
module.exports = { magvar };
