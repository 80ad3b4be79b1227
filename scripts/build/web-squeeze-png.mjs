// The browser build's copy of a picture, packed smaller by zopflipng: the
// page fetches every byte of it over the player's connection, while img/
// stays as scripts/assets/render-pictures.sh draws it. zopflipng is
// lossless, and this makes sure: both files are decoded and their pixels
// compared, and a copy that differs in a single pixel fails the build. (Its colour type may
// change, e.g. to a palette, which every decoder the game uses reads.)
//
//   node scripts/build/web-squeeze-png.mjs ZOPFLIPNG SOURCE.png OUT.png [CACHE]
//
// zopflipng takes minutes over all the pictures, so a checked copy is kept
// in CACHE (a folder outside the clone), named by the hashes of the source
// and of zopflipng itself, and a later build with the same two reuses it.
//
// Also the PNG chunk reader the browser tests decode their screenshots with.
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

// A PNG file's chunks: its header's fields, its palette and transparency
// (null where there are none), and its image data inflated (`raw`, each
// row behind its filter byte).
export function readPngChunks(bytes) {
  if (bytes.subarray(0, 8).toString("hex") !== "89504e470d0a1a0a")
    throw new Error("not a PNG file");
  const png = { width: 0, height: 0, depth: 0, colour: 0, interlace: 0, palette: null, transparency: null };
  const compressed = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      png.width = body.readUInt32BE(0);
      png.height = body.readUInt32BE(4);
      png.depth = body[8];
      png.colour = body[9];
      png.interlace = body[12];
    } else if (type === "PLTE") {
      png.palette = body;
    } else if (type === "tRNS") {
      png.transparency = body;
    } else if (type === "IDAT") {
      compressed.push(body);
    } else if (type === "IEND") {
      break;
    }
    at += 12 + length;
  }
  png.raw = zlib.inflateSync(Buffer.concat(compressed));
  return png;
}

// Every non-interlaced PNG (all colour types and bit depths, with a
// palette's or a colour's transparency), decoded to 16-bit RGBA samples, so
// two encodings of one picture compare equal whatever their kinds.
function decodePng(bytes) {
  const { width, height, depth, colour, interlace, palette, transparency, raw } = readPngChunks(bytes);
  if (interlace !== 0)
    throw new Error("interlaced PNG not handled");
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colour];
  const bitsPerPixel = channels * depth;
  const stride = Math.ceil(width * bitsPerPixel / 8);
  const step = Math.max(1, bitsPerPixel >> 3);  // the filters' byte distance
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const from = y * (stride + 1) + 1, to = y * stride;
    for (let i = 0; i < stride; i++) {
      const a = i >= step ? rows[to + i - step] : 0;
      const b = y > 0 ? rows[to - stride + i] : 0;
      const c = y > 0 && i >= step ? rows[to - stride + i - step] : 0;
      let predicted;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) >> 1; break;
        case 4: {
          const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw new Error(`PNG row filter ${filter} unknown`);
      }
      rows[to + i] = (raw[from + i] + predicted) & 0xff;
    }
  }
  // Sample n of row y, as 16 bits.
  const max = (1 << depth) - 1;
  const sample = (y, n) => {
    if (depth === 16)
      return rows.readUInt16BE(y * stride + n * 2);
    if (depth === 8)
      return rows[y * stride + n] * 257;
    const bit = n * depth, byte = rows[y * stride + (bit >> 3)];
    const value = (byte >> (8 - depth - (bit & 7))) & max;
    return colour === 3 ? value : Math.round(value * 65535 / max);
  };
  const rgba = new Uint16Array(width * height * 4);
  for (let y = 0, o = 0; y < height; y++) {
    for (let x = 0; x < width; x++, o += 4) {
      if (colour === 3) {
        const index = depth === 8 ? rows[y * stride + x] : sample(y, x);
        rgba[o] = palette[index * 3] * 257;
        rgba[o + 1] = palette[index * 3 + 1] * 257;
        rgba[o + 2] = palette[index * 3 + 2] * 257;
        rgba[o + 3] = transparency && index < transparency.length ? transparency[index] * 257 : 65535;
        continue;
      }
      const s = (n) => sample(y, x * channels + n);
      const grey = colour === 0 || colour === 4;
      rgba[o] = s(0);
      rgba[o + 1] = grey ? s(0) : s(1);
      rgba[o + 2] = grey ? s(0) : s(2);
      if (colour === 4 || colour === 6) {
        rgba[o + 3] = s(channels - 1);
      } else {
        // A colour named by tRNS is the one clear colour.
        const key = transparency && (grey ? [transparency.readUInt16BE(0)]
          : [transparency.readUInt16BE(0), transparency.readUInt16BE(2), transparency.readUInt16BE(4)]);
        const raw16 = (n) => depth === 16 ? s(n) : Math.round(s(n) * max / 65535);
        const clear = key && key.every((k, n) => raw16(n) === k);
        rgba[o + 3] = clear ? 0 : 65535;
      }
    }
  }
  return { width, height, rgba };
}

function squeeze(zopflipng, source, out, cache) {
  const hash = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex").slice(0, 16);
  const kept = cache &&
    path.join(cache, `${hash(fs.readFileSync(source))}-${hash(fs.readFileSync(zopflipng))}.png`);
  if (kept && fs.existsSync(kept)) {
    fs.copyFileSync(kept, out);
    return;
  }
  const squeezed = `${out}.squeezing`;
  fs.rmSync(squeezed, { force: true });
  execFileSync(zopflipng, ["-y", source, squeezed], { stdio: ["ignore", "ignore", "inherit"] });
  const before = decodePng(fs.readFileSync(source));
  const after = decodePng(fs.readFileSync(squeezed));
  const same = before.width === after.width && before.height === after.height &&
               before.rgba.every((value, i) => value === after.rgba[i]);
  if (!same) {
    fs.rmSync(squeezed, { force: true });
    console.error(`web-squeeze-png: zopflipng changed the pixels of ${source}; not used`);
    process.exit(1);
  }
  if (kept) {
    fs.mkdirSync(cache, { recursive: true });
    fs.copyFileSync(squeezed, `${kept}.${process.pid}`);
    fs.renameSync(`${kept}.${process.pid}`, kept);
  }
  fs.renameSync(squeezed, out);
}

// Run as a script (the build), not imported.
if (process.argv[1] && fs.realpathSync(process.argv[1]) === fs.realpathSync(fileURLToPath(import.meta.url))) {
  const [zopflipng, source, out, cache] = process.argv.slice(2);
  if (!zopflipng || !source || !out) {
    console.error("usage: node scripts/build/web-squeeze-png.mjs ZOPFLIPNG SOURCE.png OUT.png [CACHE]");
    process.exit(2);
  }
  squeeze(zopflipng, source, out, cache);
}
