// Writes the service worker (web/sw.js) into a built browser folder with
// the list of every file there and the SHA-256 of each: the set a second
// visit and offline play are served from. The build runs it on
// build-web/dist once all files are in place; the browser tests run it on
// a changed copy to make a second build.
//
//   node scripts/build/web-offline.mjs DIST
//
// The worker itself and the zip for publishing are not in the set, nor
// what the page never fetches: the documents for people who unpack the zip
// (the licences, the readme) and the web app manifest's icons larger than
// 192 pixels, which a browser fetches only when it installs the game,
// online. (Chromium fetches the 192-pixel one on every visit, for its
// install check, so that one is kept.)
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { ForReaders } from "./web-name.mjs";

export const WorkerName = "sw.js";
export const ZipName = "lanewarden-web.zip";
const template = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "..", "web", WorkerName);

const sha256 = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex");

// The files under `dist`, as paths relative to it with forward slashes,
// sorted, so the same files always give the same list.
function filesIn(dist, under = "") {
  const names = [];
  for (const entry of fs.readdirSync(path.join(dist, under), { withFileTypes: true })) {
    const name = under ? `${under}/${entry.name}` : entry.name;
    if (entry.isDirectory())
      names.push(...filesIn(dist, name));
    else if (entry.isFile() && name !== WorkerName && name !== ZipName)
      names.push(name);
    else if (!entry.isFile())
      throw new Error(`${path.join(dist, name)} is neither a file nor a folder`);
  }
  return names.sort();
}

// The manifest's icons larger than 192 pixels that the page itself does
// not name.
function iconsForInstalling(dist) {
  const page = fs.readFileSync(path.join(dist, "index.html"), "utf8");
  const manifest = /<link rel="manifest" href="([^"]+)">/.exec(page);
  if (!manifest)
    return [];
  const icons = JSON.parse(fs.readFileSync(path.join(dist, manifest[1]), "utf8")).icons || [];
  const large = (icon) => String(icon.sizes || "").split(/\s+/).every((size) => Number(size.split("x")[0]) > 192);
  return icons.filter((icon) => large(icon) && !page.includes(`"${icon.src}"`)).map((icon) => icon.src);
}

// Writes DIST/sw.js; returns the build's version and its files.
export function writeWorker(dist) {
  if (!fs.existsSync(path.join(dist, "index.html")))
    throw new Error(`${dist} has no index.html`);
  const left = new Set([...ForReaders, ...iconsForInstalling(dist)]);
  const files = filesIn(dist).filter((name) => !left.has(name))
    .map((name) => ({ name, sha256: sha256(fs.readFileSync(path.join(dist, name))) }));
  const version = sha256(files.map((file) => `${file.sha256}  ${file.name}\n`).join("")).slice(0, 16);
  const source = fs.readFileSync(template, "utf8");
  const parts = source.split('"@BUILD@"');
  if (parts.length !== 2)
    throw new Error(`${template} must hold "@BUILD@" once`);
  const named = /<meta name="lanewarden-build" content="([^"]*)">/.exec(fs.readFileSync(path.join(dist, "index.html"), "utf8"));
  const build = { version, page: named ? named[1] : "", files };
  fs.writeFileSync(path.join(dist, WorkerName), parts[0] + JSON.stringify(build, null, 1) + parts[1]);
  return build;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dist = process.argv[2];
  if (!dist || process.argv.length > 3) {
    console.error("usage: node scripts/build/web-offline.mjs DIST");
    process.exit(2);
  }
  const build = writeWorker(dist);
  console.log(`web: ${WorkerName} keeps ${build.files.length} files for offline play (version ${build.version})`);
}
