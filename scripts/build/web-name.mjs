// Publishes a built browser folder under names that carry each file's
// content: SITE (the files as the build makes them, under their plain
// names) is copied into DIST, every file that can change between builds
// named NAME.HASH.EXT (the first 8 hex digits of the SHA-256 of its bytes as
// published), and every name that refers to one (in the page, in the files
// index, in the web app manifest) changed to match. A cache, however long
// it keeps a file, then never serves one build's file to another's page:
// another build's file has another name.
//
// Only these keep their names: index.html, the address players open (it
// says which build it is in <meta name="lanewarden-build">, which the page
// compares with the one on the server), the service worker that
// web-offline.mjs writes later (browsers find it by its name), and the
// documents for people who unpack the zip (the licences, the readme).
//
//   node scripts/build/web-name.mjs SITE DIST
//
// DIST is made afresh. A file that nothing names fails the build: the page
// would fetch it under a name that no longer exists.
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const PageName = "index.html";
export const ForReaders = ["LICENSE", "README.txt", "THIRD-PARTY.md"];
export const BuildMeta = /<meta name="lanewarden-build" content="[^"]*">/g;

const sha256 = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex");

// `img/Title.png` with `bytes` -> `img/Title.1a2b3c4d.png`.
export function hashedName(name, bytes) {
  const dot = name.lastIndexOf(".");
  const slash = name.lastIndexOf("/");
  const hash = sha256(bytes).slice(0, 8);
  return dot > slash + 1 ? `${name.slice(0, dot)}.${hash}${name.slice(dot)}` : `${name}.${hash}`;
}

function filesIn(root, under = "") {
  const names = [];
  for (const entry of fs.readdirSync(path.join(root, under), { withFileTypes: true })) {
    const name = under ? `${under}/${entry.name}` : entry.name;
    if (entry.isDirectory())
      names.push(...filesIn(root, name));
    else if (entry.isFile())
      names.push(name);
  }
  return names.sort();
}

// Names every file of `site` into `dist`; returns the build's id and the
// plain name -> published name of every file.
export function nameBuild(site, dist) {
  const all = filesIn(site);
  if (!all.includes(PageName))
    throw new Error(`${site} has no ${PageName}`);
  const read = (name) => fs.readFileSync(path.join(site, name));
  const names = new Map();   // plain -> published
  const bytes = new Map();   // plain -> bytes as published
  const named = new Set();   // plain names something refers to
  const publish = (name, content) => {
    bytes.set(name, content);
    names.set(name, hashedName(name, content));
  };
  const text = (name) => read(name).toString("utf8");

  // The files that refer to others, each after what it refers to.
  const manifestName = /<link rel="manifest" href="([^"]+)">/.exec(text(PageName));
  const indexName = /"(lanewarden-files\.json)"/.exec(text(PageName));
  if (!indexName)
    throw new Error(`${PageName} names no lanewarden-files.json`);
  const referring = new Set([PageName, indexName[1], ...(manifestName ? [manifestName[1]] : [])]);
  for (const name of all) {
    if (ForReaders.includes(name)) {
      bytes.set(name, read(name));
      names.set(name, name);
    } else if (!referring.has(name)) {
      publish(name, read(name));
    }
  }
  const take = (plain) => {
    if (!names.has(plain) || ForReaders.includes(plain))
      throw new Error(`${plain} is named but is not a file of ${site}`);
    named.add(plain);
    return names.get(plain);
  };

  if (manifestName) {
    const manifest = JSON.parse(text(manifestName[1]));
    for (const icon of manifest.icons || [])
      icon.src = take(icon.src);
    publish(manifestName[1], Buffer.from(JSON.stringify(manifest, null, 2) + "\n"));
  }
  // The files index: the code and the title's package by their published
  // names; each later file keeps the path the game gives it and gets the
  // address it is fetched from.
  const index = JSON.parse(text(indexName[1]));
  for (const part of [index.script, index.wasm, index.title])
    part.path = take(part.path);
  for (const file of index.later)
    file.url = take(file.path);
  publish(indexName[1], Buffer.from(JSON.stringify(index, null, 1) + "\n"));

  // The page: every quoted name of a file beside it.
  let page = text(PageName);
  for (const [plain, published] of names) {
    if (ForReaders.includes(plain))
      continue;
    const quoted = `"${plain}"`;
    if (page.includes(quoted)) {
      page = page.split(quoted).join(`"${published}"`);
      named.add(plain);
    }
  }
  const metas = page.match(BuildMeta) || [];
  if (metas.length !== 1)
    throw new Error(`${PageName} must hold <meta name="lanewarden-build" content=""> once`);
  page = page.replace(BuildMeta, '<meta name="lanewarden-build" content="">');
  const build = sha256(page).slice(0, 16);
  page = page.replace(BuildMeta, `<meta name="lanewarden-build" content="${build}">`);
  bytes.set(PageName, Buffer.from(page));
  names.set(PageName, PageName);

  const unnamed = [...names.keys()].filter((n) => !referring.has(n) && !ForReaders.includes(n) && !named.has(n));
  if (unnamed.length)
    throw new Error(`nothing names ${unnamed.join(", ")}: the page could not fetch ${unnamed.length > 1 ? "them" : "it"} ` +
                    "under a published name (name it in index.html, the files index or the manifest)");

  fs.rmSync(dist, { recursive: true, force: true });
  for (const [plain, published] of names) {
    fs.mkdirSync(path.dirname(path.join(dist, published)), { recursive: true });
    fs.writeFileSync(path.join(dist, published), bytes.get(plain));
  }
  return { build, names };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [site, dist] = process.argv.slice(2);
  if (!site || !dist || process.argv.length > 4) {
    console.error("usage: node scripts/build/web-name.mjs SITE DIST");
    process.exit(2);
  }
  try {
    const { build, names } = nameBuild(site, dist);
    console.log(`web: ${names.size} files named by their content into ${dist} (build ${build})`);
  } catch (error) {
    console.error(`web-name: ${error.message}`);
    process.exit(1);
  }
}
