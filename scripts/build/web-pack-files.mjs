// Lays out the game's pictures and sounds beside a browser build's page, the
// way the page fetches them (web/index.html):
// - lanewarden-title.data: the title's pictures, one after another, which
//   the page fetches with the code, before the first frame;
// - img/ and sound/: every other file as it is, which the page fetches
//   after the first frame, in the order of the index;
// - lanewarden-files.json: the index, the page's and the kit's: the byte
//   size of the code and of every file, in the package and after it, and
//   each picture's width and height (from its header), which the kit gives
//   the game for a picture still to come and checks the file against once
//   it comes.
// Run after each link, as the code's sizes are in the index.
//
//   node scripts/build/web-pack-files.mjs FOLDER SCRIPT PICTURES SOUNDS TITLE SOON
//
// FOLDER: where the page is; SCRIPT: its script's name (NAME.js, beside
// NAME.wasm); PICTURES, SOUNDS: the folders the files are taken from (the
// pictures as packed for the browser); TITLE: the title's files, SOON: the
// files fetched first after it (each a comma-separated list of paths like
// img/Title.png). The rest follow: the pictures, then the sounds, by name.
import fs from "node:fs";
import path from "node:path";

const [folder, script, pictures, sounds, titleList, soonList] = process.argv.slice(2);
if (!folder || !script || !pictures || !sounds || titleList === undefined || soonList === undefined) {
  console.error("usage: node scripts/build/web-pack-files.mjs FOLDER SCRIPT PICTURES SOUNDS TITLE SOON");
  process.exit(2);
}
const list = (text) => text.split(",").filter(Boolean);
const title = list(titleList), soon = list(soonList);

const sourceOf = (file) => {
  const [kind, name] = file.split("/");
  return path.join(kind === "img" ? pictures : sounds, name);
};
const all = [
  ...fs.readdirSync(pictures).filter((n) => n.endsWith(".png")).sort().map((n) => `img/${n}`),
  ...fs.readdirSync(sounds).filter((n) => /\.(wav|ogg)$/.test(n)).sort().map((n) => `sound/${n}`),
];
for (const file of [...title, ...soon])
  if (!all.includes(file))
    throw new Error(`web-pack-files: ${file} is not among the game's files`);

function entry(file) {
  const bytes = fs.readFileSync(sourceOf(file));
  const described = { path: file, bytes: bytes.length };
  if (file.endsWith(".png")) {
    described.width = bytes.readUInt32BE(16);
    described.height = bytes.readUInt32BE(20);
  }
  return { described, bytes };
}

const titleFiles = title.map(entry);
const later = [...soon, ...all.filter((f) => !title.includes(f) && !soon.includes(f))];

// The files after the first frame, and nothing else, in img/ and sound/.
for (const kind of ["img", "sound"]) {
  const dir = path.join(folder, kind);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
}
for (const file of later)
  fs.copyFileSync(sourceOf(file), path.join(folder, file));

// Builds before this layout packed every file into NAME.data.
fs.rmSync(path.join(folder, script.replace(/\.js$/, ".data")), { force: true });

const packageName = "lanewarden-title.data";
const packed = Buffer.concat(titleFiles.map((f) => f.bytes));
fs.writeFileSync(path.join(folder, packageName), packed);

const code = (name) => ({ path: name, bytes: fs.statSync(path.join(folder, name)).size });
const index = {
  script: code(script),
  wasm: code(script.replace(/\.js$/, ".wasm")),
  title: { path: packageName, bytes: packed.length, files: titleFiles.map((f) => f.described) },
  later: later.map((file) => entry(file).described),
};
fs.writeFileSync(path.join(folder, "lanewarden-files.json"), JSON.stringify(index, null, 1) + "\n");
