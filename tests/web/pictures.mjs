// Screenshots and the pictures of img/, compared as the desktop end-to-end
// tests compare them: a picture drawn unturned leaves its opaque pixels
// unchanged on screen, so a sample of them tells where it was drawn.
import fs from "node:fs";

import { readPngChunks } from "../../scripts/build/web-squeeze-png.mjs";

// PNG files as Chromium's screenshots and our pictures come: 8 bits per
// channel, RGB or RGBA, not interlaced. Decoded to RGBA.
function decodePng(bytes) {
  const { width, height, depth, colour, interlace, raw } = readPngChunks(bytes);
  const channels = colour === 6 ? 4 : colour === 2 ? 3 : 0;
  if (depth !== 8 || !channels || interlace !== 0)
    throw new Error(`PNG kind not handled: depth ${depth}, colour type ${colour}, interlace ${interlace}`);
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  // Undo each row's filter, against the row above: one tight loop per
  // filter, as screenshots are large.
  const n = channels;
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const from = y * (stride + 1) + 1, to = y * stride, up = to - stride;
    if (filter === 0 || (filter === 2 && y === 0)) {
      raw.copy(rows, to, from, from + stride);
    } else if (filter === 1) {
      for (let i = 0; i < n; i++)
        rows[to + i] = raw[from + i];
      for (let i = n; i < stride; i++)
        rows[to + i] = (raw[from + i] + rows[to + i - n]) & 0xff;
    } else if (filter === 2) {
      for (let i = 0; i < stride; i++)
        rows[to + i] = (raw[from + i] + rows[up + i]) & 0xff;
    } else if (filter === 3) {
      for (let i = 0; i < stride; i++) {
        const a = i >= n ? rows[to + i - n] : 0;
        const b = y > 0 ? rows[up + i] : 0;
        rows[to + i] = (raw[from + i] + ((a + b) >> 1)) & 0xff;
      }
    } else if (filter === 4 && y === 0) {
      // Paeth with no row above is Sub.
      for (let i = 0; i < stride; i++)
        rows[to + i] = (raw[from + i] + (i >= n ? rows[to + i - n] : 0)) & 0xff;
    } else if (filter === 4) {
      for (let i = 0; i < n; i++)
        rows[to + i] = (raw[from + i] + rows[up + i]) & 0xff;
      for (let i = n; i < stride; i++) {
        const a = rows[to + i - n], b = rows[up + i], c = rows[up + i - n];
        const pa = b > c ? b - c : c - b;   // |p - a| with p = a + b - c
        const pb = a > c ? a - c : c - a;   // |p - b|
        const pc0 = a + b - c - c;
        const pc = pc0 < 0 ? -pc0 : pc0;    // |p - c|
        rows[to + i] = (raw[from + i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c)) & 0xff;
      }
    } else {
      throw new Error(`PNG row filter ${filter} unknown`);
    }
  }
  if (channels === 4)
    return { width, height, data: rows };
  const data = Buffer.alloc(width * height * 4, 255);
  for (let i = 0, j = 0; i < rows.length; i += 3, j += 4) {
    data[j] = rows[i];
    data[j + 1] = rows[i + 1];
    data[j + 2] = rows[i + 2];
  }
  return { width, height, data };
}

// An RGBA image (a picture, or a screenshot of part of the page whose
// top-left corner is at (left, top)) with pixel access in page coordinates.
export class Image {
  constructor(png, left = 0, top = 0) {
    this.width = png.width;
    this.height = png.height;
    this.data = png.data;
    this.left = left;
    this.top = top;
  }
  static fromPng(bytes, left = 0, top = 0) {
    return new Image(decodePng(bytes), left, top);
  }
  holds(x, y) {
    return x >= this.left && y >= this.top && x < this.left + this.width && y < this.top + this.height;
  }
  at(x, y) {
    const i = ((y - this.top) * this.width + (x - this.left)) * 4;
    return [this.data[i], this.data[i + 1], this.data[i + 2]];
  }
}

// Screenshots of one or more parts of the page, taken together: small
// parts decode far quicker than the whole page.
export class Shot {
  constructor(images) {
    this.images = images;
    this.width = 1920;
    this.height = 1080;
  }
  // The colour at (x, y), or null where no part was taken.
  at(x, y) {
    for (const image of this.images)
      if (image.holds(x, y))
        return image.at(x, y);
    return null;
  }
  // Mean colour over a box, corners inclusive-exclusive, of what was taken.
  meanColour(x1, y1, x2, y2) {
    let r = 0, g = 0, b = 0, n = 0;
    for (let y = y1; y < y2; y++)
      for (let x = x1; x < x2; x++) {
        const c = this.at(x, y);
        if (!c)
          continue;
        r += c[0];
        g += c[1];
        b += c[2];
        n++;
      }
    return n ? [Math.round(r / n), Math.round(g / n), Math.round(b / n)] : [0, 0, 0];
  }
  meanLuma(x1, y1, x2, y2) {
    const [r, g, b] = this.meanColour(x1, y1, x2, y2);
    return (r + g + b) / 3;
  }
}

export function near(a, b, tolerance) {
  return a !== null && Math.abs(a[0] - b[0]) <= tolerance && Math.abs(a[1] - b[1]) <= tolerance &&
         Math.abs(a[2] - b[2]) <= tolerance;
}

// A picture of img/: its fully opaque pixels, and up to 96 of them spread
// over it to look for.
export function loadPicture(path) {
  const image = Image.fromPng(fs.readFileSync(path));
  const opaque = [];
  for (let y = 0; y < image.height; y++)
    for (let x = 0; x < image.width; x++) {
      const i = (y * image.width + x) * 4;
      if (image.data[i + 3] === 255)
        opaque.push({ x, y, colour: [image.data[i], image.data[i + 1], image.data[i + 2]] });
    }
  const step = Math.max(1, Math.floor(opaque.length / 96));
  const sample = opaque.filter((_, i) => i % step === 0);
  if (sample.length === 0)
    throw new Error(`${path} has no opaque pixel to look for`);
  return { image, width: image.width, height: image.height, opaque, sample };
}

// Share of the picture's sample found unchanged with its top-left corner
// at (x, y).
export function matchAt(shot, picture, x, y, tolerance = 10) {
  let hits = 0;
  for (const d of picture.sample) {
    const sx = x + d.x, sy = y + d.y;
    if (near(shot.at(sx, sy), d.colour, tolerance))
      hits++;
  }
  return hits / picture.sample.length;
}

// The best top-left corner in [x1, x2] x [y1, y2] matching at least
// `share` of the sample, or null.
export function findPicture(shot, picture, x1, y1, x2, y2, share = 0.85) {
  const allowedMisses = Math.floor((1 - share) * picture.sample.length);
  let best = null;
  for (let y = y1; y <= y2; y++)
    for (let x = x1; x <= x2; x++) {
      let misses = 0;
      for (const d of picture.sample) {
        const sx = x + d.x, sy = y + d.y;
        if (!near(shot.at(sx, sy), d.colour, 10))
          if (++misses > allowedMisses)
            break;
      }
      if (misses > allowedMisses)
        continue;
      const got = 1 - misses / picture.sample.length;
      if (!best || got > best.share)
        best = { x, y, share: got };
    }
  return best;
}

// The title's back layer scrolls sideways and wraps, so a band of rows
// above or below the title text keeps the mean colour of the same rows of
// img/Title.png (the stars brighten it a little). Returns "" when the shot
// looks like the title, else what differs.
export function titleDifference(shot, title) {
  for (const [y1, y2] of [[20, 280], [800, 1060]]) {
    const want = new Shot([title.image]).meanColour(0, y1, title.width, y2);
    const got = shot.meanColour(0, y1, shot.width, y2);
    if (!near(got, want, 8))
      return `rows ${y1}..${y2} average (${got}), the title's back layer (${want})`;
  }
  return "";
}
