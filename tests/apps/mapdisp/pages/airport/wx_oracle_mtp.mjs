// Decodes the raw reports of a file (lines "METAR <report>" or "TAF <report>") with
// metar-taf-parser and prints, for each METAR, the weather page's decoded lines ("== <station>"
// first, units as KT, FT, C and INHG) and, for each TAF, "== TAF <station>" and the raw text of each
// of its FM groups.
// Usage: node wx_oracle_mtp.mjs <metar-taf-parser.js> <reports.txt>
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const { parseMetar, parseTAF } = await import(pathToFileURL(process.argv[2]).href);

const COVER = { SKC: 'CLEAR SKY', NSC: 'CLEAR SKY', FEW: 'FEW', SCT: 'SCATTERED', BKN: 'BROKEN', OVC: 'OVERCAST' };
const TYPE = { CB: 'CUMULONIMBUS', TCU: 'TOWERING CUMULUS' };
const NAMES = {
  '-': 'LIGHT', '+': 'HEAVY', VC: 'VICINITY', SH: 'SHOWERS', TS: 'THUNDER', DR: 'LOW DRIFT', MI: 'SHALLOW',
  FZ: 'FREEZING', BC: 'PATCHES', BL: 'BLOWING', PR: 'PARTIAL', RA: 'RAIN', DZ: 'DRIZZLE', SN: 'SNOW',
  GR: 'LG HAIL', GS: 'SM HAIL', PL: 'ICE PLTS', SG: 'SNOW GRN', IC: 'ICE CRYSTAL', UP: 'UNKN PREC', FG: 'FOG',
  HZ: 'HAZE', FU: 'SMOKE', PY: 'SPRAY', BR: 'MIST', SA: 'SAND', DU: 'DUST', VA: 'VOLC ASH', SQ: 'SQUALL',
  SS: 'SANDSTORM', DS: 'DUSTSTORM', PO: 'DUST SWIRLS', FC: 'FUNNEL CLD',
};

// A statute-mile value as written in a report: whole miles and a fraction.
function miles(v) {
  const whole = Math.floor(v + 1e-9);
  const frac = v - whole;
  if (frac < 1e-9) return String(whole);
  for (const d of [2, 4, 8, 16]) {
    const n = Math.round(frac * d);
    if (Math.abs(n / d - frac) < 1e-9) return (whole ? whole + ' ' : '') + n + '/' + d;
  }
  return String(v);
}

function metarLines(m) {
  const out = [];
  const w = m.wind;
  if (w) {
    out.push(w.direction === 'VRB' ? 'WIND DIR: variable' : 'WIND DIR: ' + w.degrees);
    out.push('WIND SPD: ' + w.speed + 'KT');
    if (w.gust) out.push('WIND GUSTS: ' + w.gust + 'KT');
  }
  const v = m.visibility;
  if (v) out.push('VISIBILITY: ' + (v.indicator || '') + (v.unit === 'SM' ? miles(v.value) + 'SM' : v.value));
  const names = [];
  for (const c of m.weatherConditions || []) {
    if (c.intensity) names.push(NAMES[c.intensity]);
    if (c.descriptive) names.push(NAMES[c.descriptive]);
    for (const p of c.phenomenons || []) names.push(NAMES[p]);
  }
  if (names.length) {
    out.push('WEATHER:');
    for (let i = 0; i < names.length; ++i) {
      if (names[i] === 'THUNDER' && names[i + 1] === 'RAIN' && i + 1 < 11) {
        out.push('  THUNDERSHOWERS');
        ++i;
      } else out.push('  ' + names[i] + ' ');
    }
  }
  (m.clouds || []).slice(0, 4).forEach((c, k) => {
    const base = c.height || 0;
    if (k === 0 && (c.quantity === 'SKC' || c.quantity === 'NSC') && !base) out.push('CLOUDS: ' + COVER[c.quantity]);
    else {
      if (k === 0) out.push('CLOUDS:');
      out.push('  ' + base + 'FT ' + COVER[c.quantity]);
    }
    if (TYPE[c.type]) out.push('   ' + TYPE[c.type]);
  });
  out.push('TEMPERATURE: ' + m.temperature + 'C');
  out.push('DEW POINT: ' + m.dewPoint + 'C');
  if (m.altimeter && m.altimeter.unit === 'inHg') out.push('ALTIMETER: ' + m.altimeter.value.toFixed(2) + 'INHG');
  return out;
}

for (const line of readFileSync(process.argv[3], 'utf8').split('\n')) {
  if (line.startsWith('METAR ')) {
    const m = parseMetar(line.slice(6));
    console.log('== ' + m.station);
    for (const l of metarLines(m)) console.log(l);
  } else if (line.startsWith('TAF ')) {
    const t = parseTAF(line.slice(4));
    console.log('== TAF ' + t.station);
    for (const tr of t.trends || []) if (tr.type === 'FM') console.log(tr.raw);
  }
}
