// SPDX-License-Identifier: MIT
// Draws the hosted page's icons: a matrix between its brackets, white on
// black, as an SVG and as PNGs of 192 and 512 px (for the manifest and for
// a phone's home screen). Rectangles only, so that both are drawn alike.
// node make_icons.js DIR
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const dir = process.argv[2];
if (!dir) {
  console.error('usage: node make_icons.js DIR');
  process.exit(2);
}

// On a 48-unit square: [x, y, width, height].
const kUnits = 48;
const kShapes = [
  [9, 9, 3, 30], [9, 9, 7, 3], [9, 36, 7, 3],  // [
  [36, 9, 3, 30], [32, 9, 7, 3], [32, 36, 7, 3],  // ]
  [17, 15, 5, 5], [26, 15, 5, 5], [17, 28, 5, 5], [26, 28, 5, 5],  // the four entries
];

function svg() {
  const rects = kShapes.map(([x, y, w, h]) => `<rect x="${x}" y="${y}" width="${w}" height="${h}"/>`).join('');
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${kUnits} ${kUnits}">` +
    `<rect width="${kUnits}" height="${kUnits}" fill="#000"/><g fill="#fff">${rects}</g></svg>\n`;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// 8-bit greyscale, each row led by filter 0.
function png(size) {
  const scale = size / kUnits;
  const rows = Buffer.alloc(size * (size + 1));
  for (const [x, y, w, h] of kShapes) {
    for (let j = Math.round(y * scale); j < Math.round((y + h) * scale); ++j) {
      rows.fill(255, j * (size + 1) + 1 + Math.round(x * scale), j * (size + 1) + 1 + Math.round((x + w) * scale));
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits
  header[9] = 0;  // greyscale
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

fs.mkdirSync(dir, { recursive: true });
fs.writeFileSync(path.join(dir, 'icon.svg'), svg());
for (const size of [192, 512]) fs.writeFileSync(path.join(dir, `icon-${size}.png`), png(size));
