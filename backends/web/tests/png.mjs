// Reads the indexed PNG files that signalscript's `shot` writes: each pixel through the
// palette, as RGBA bytes like a canvas's getImageData.
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

function unfilter(data, width, height) {
  const rows = new Uint8Array(width * height);
  let previous = new Uint8Array(width);
  for (let y = 0; y < height; ++y) {
    const type = data[y * (width + 1)];
    const line = data.subarray(y * (width + 1) + 1, (y + 1) * (width + 1));
    const out = rows.subarray(y * width, (y + 1) * width);
    for (let x = 0; x < width; ++x) {
      const left = x > 0 ? out[x - 1] : 0;
      const up = previous[x];
      const corner = x > 0 ? previous[x - 1] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, corner)][type];
      out[x] = (line[x] + predictor) & 255;
    }
    previous = out;
  }
  return rows;
}

export function readIndexedPng(file) {
  const bytes = readFileSync(file);
  let offset = 8;
  let width = 0;
  let height = 0;
  let palette = null;
  const compressed = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3 || body[12] !== 0) {
        throw new Error(file + ': not an 8-bit indexed PNG without interlace');
      }
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    offset += 12 + length;
  }
  const indices = unfilter(inflateSync(Buffer.concat(compressed)), width, height);
  const rgba = new Uint8Array(width * height * 4);
  indices.forEach((index, i) => {
    rgba.set([palette[3 * index], palette[3 * index + 1], palette[3 * index + 2], 255], 4 * i);
  });
  return { width, height, rgba };
}
