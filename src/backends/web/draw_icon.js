// Draws the program's icon for the page from its text source (data/icons/, the
// format tools/grficon.cpp reads), each pixel repeated SCALE x SCALE times, as an
// RGBA PNG: the sizes a browser asks of an installable page.
//
// usage: node draw_icon.js SOURCE.txt SCALE OUT.png
'use strict';
const fs = require('fs');
const zlib = require('zlib');

function fail(text) {
  console.error('draw_icon: ' + text);
  process.exit(1);
}

// A 6-bit colour register component as the display shows it.
function eightBits(v) { return ((v << 2) | (v >> 4)) & 0xFF; }

function readIcon(file) {
  const colours = [];
  const rows = [];
  let picture = false;
  fs.readFileSync(file, 'latin1').split('\n').forEach(function (line, number) {
    line = line.replace(/\r$/, '');
    if (line === '' || line[0] === '#') return;
    if (picture) {
      if (rows.length && line.length !== rows[0].length) fail(file + ':' + (number + 1) + ': rows differ in length');
      rows.push(line);
      return;
    }
    const words = line.trim().split(/\s+/);
    if (words[0] === 'picture') {
      picture = true;
    } else if (words[0] === 'colour' && words.length === 5) {
      const v = words.slice(1).map(Number);
      if (!(v[0] >= 0 && v[0] <= 15) || v.slice(1).some(function (c) { return !(c >= 0 && c <= 63); })) {
        fail(file + ':' + (number + 1) + ': expected: colour INDEX(0..15) R G B (0..63)');
      }
      colours[v[0]] = v.slice(1).map(eightBits);
    } else {
      fail(file + ':' + (number + 1) + ': expected a comment, "colour" or "picture"');
    }
  });
  if (!rows.length) fail(file + ': no picture');
  return { colours: colours, rows: rows };
}

const CrcTable = new Int32Array(256).map(function (_, n) {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c;
});
function crc32(bytes) {
  let c = -1;
  for (const b of bytes) c = CrcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

function main() {
  const [source, scaleText, target] = process.argv.slice(2);
  const scale = Number(scaleText);
  if (!target || !(scale >= 1 && scale <= 64)) fail('usage: node draw_icon.js SOURCE.txt SCALE(1..64) OUT.png');
  const icon = readIcon(source);
  const width = icon.rows[0].length * scale, height = icon.rows.length * scale;
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) {
    const line = icon.rows[Math.floor(y / scale)];
    for (let x = 0; x < width; x++) {
      const ch = line[Math.floor(x / scale)];
      if (ch === '.') continue;   // transparent
      const colour = icon.colours[parseInt(ch, 16)];
      if (!/^[0-9A-F]$/.test(ch) || !colour) fail(source + ': no colour \'' + ch + '\' defined');
      const at = y * (width * 4 + 1) + 1 + x * 4;
      raw[at] = colour[0];
      raw[at + 1] = colour[1];
      raw[at + 2] = colour[2];
      raw[at + 3] = 255;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;   // bits per component
  header[9] = 6;   // RGBA
  const png = Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]), chunk('IHDR', header),
                             chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
  fs.writeFileSync(target, png);
}

main();
