// The names a built folder publishes its files under: every file but the
// page and the documents carries its content's hash (NAME.HASH.EXT,
// scripts/build/web-name.mjs). Tests name a file by its plain name and
// find it here.
import fs from "node:fs";
import path from "node:path";

const Hashed = /^(.*)\.[0-9a-f]{8}(\.[^./]+)?$/;

// The plain name of a published one (`img/Boss.1a2b3c4d.png` -> `img/Boss.png`).
export const plainName = (name) => name.replace(Hashed, "$1$2");

// Plain name -> published name, for every file under `folder`.
export function publishedNames(folder) {
  const names = new Map();
  const walk = (under) => {
    for (const entry of fs.readdirSync(path.join(folder, under), { withFileTypes: true })) {
      const name = under ? `${under}/${entry.name}` : entry.name;
      if (entry.isDirectory())
        walk(name);
      else
        names.set(plainName(name), name);
    }
  };
  walk("");
  return names;
}

// The published name of `plain` in `folder`; throws if it has none.
export function published(folder, plain) {
  const name = publishedNames(folder).get(plain);
  if (!name)
    throw new Error(`${folder} has no ${plain}`);
  return name;
}

// Changes a file of a build without changing what it does: a mark in the
// page's head and a statement at the end of the script that the page can
// read back (which build's page and script run), a comment in other text,
// an unknown custom section at the end of WebAssembly.
export function markFile(file, mark) {
  const bytes = fs.readFileSync(file);
  let changed;
  if (file.endsWith(".html"))
    changed = Buffer.from(bytes.toString("utf8").replace("<head>", `<head>\n<meta name="lanewarden-mark" content="${mark}">`));
  else if (path.basename(file).startsWith("lanewarden") && file.endsWith(".js"))
    changed = Buffer.concat([bytes, Buffer.from(`\n;self.lanewardenScriptMark = ${JSON.stringify(mark)};\n`)]);
  else if (file.endsWith(".js"))
    changed = Buffer.concat([bytes, Buffer.from(`\n// ${mark}\n`)]);
  else if (file.endsWith(".wasm")) {
    const name = Buffer.from(mark);
    if (name.length >= 100)
      throw new Error("marks are short");
    changed = Buffer.concat([bytes, Buffer.from([0, name.length + 1, name.length]), name]);
  } else
    throw new Error(`no harmless change for ${file}`);
  fs.writeFileSync(file, changed);
}

// Another build made from `site` (the build's files under their plain
// names, build-web/site) the way the build makes one: the page, its code
// and the touch controls marked with `mark`, the index's sizes of the code
// as they now are, named into `to` by scripts/build/web-name.mjs and with
// the worker of scripts/build/web-offline.mjs. Returns the worker's build
// (version, page, files).
export async function markedBuild(site, to, mark) {
  const { nameBuild } = await import("../../scripts/build/web-name.mjs");
  const { writeWorker } = await import("../../scripts/build/web-offline.mjs");
  const plain = `${to}.plain`;
  fs.cpSync(site, plain, { recursive: true });
  for (const name of ["index.html", "lanewarden.js", "lanewarden.wasm", "touch.js"])
    markFile(path.join(plain, name), mark);
  const indexFile = path.join(plain, "lanewarden-files.json");
  const index = JSON.parse(fs.readFileSync(indexFile, "utf8"));
  for (const part of [index.script, index.wasm])
    part.bytes = fs.statSync(path.join(plain, part.path)).size;
  fs.writeFileSync(indexFile, JSON.stringify(index, null, 1));
  nameBuild(plain, to);
  fs.rmSync(plain, { recursive: true, force: true });
  return writeWorker(to);
}
