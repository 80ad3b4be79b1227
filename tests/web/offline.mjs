// Second visits, offline play, updates, installing and the zip, in Debian's
// headless Chromium, on copies of build-web/dist served from a server the
// test can take down and point at another build:
// - first visit online: the title, the browser's installability check
//   passes, and the service worker keeps the build whole;
// - offline (the server refusing every connection, the page emulated
//   offline): the page loads from the kept set and keys reach play;
// - update: a second build with changed files (made by
//   scripts/build/web-offline.mjs on a copy, as the build does) served to the
//   same profile: the visit that finds it is served the first build whole,
//   even its fetches after the new build has taken over; the next visit is
//   served the second build whole (every response the page got, body by
//   body);
// - a failed install (a file missing, a file of another build) keeps the
//   kept set, whole;
// - the second visit's first title frame at the emulated slow link,
//   printed;
// - over plain http at a name that is not this machine's (no service
//   worker allowed) the page still loads and plays, from the network;
// - build-web/dist/lanewarden-web.zip unpacked and served shows the title,
//   holds index.html at its top and the players' README.txt naming the
//   project's version, and packing its files again gives the same bytes.
// Every wait is for what it checks, never for a fixed time; everything is
// written under one temporary folder, removed at the end.
//
//   node tests/web/offline.mjs [--dist DIR] [--runs N] [--loads N] [--checks offline,plain,zip]
//
// --runs N repeats the whole (1); --loads N times the second visit N
// times (5); --checks picks some of the three groups.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

import { startBrowser, types } from "./browser.mjs";
import { box, ShipMaxX, ShipStartX, ShipStartY } from "./field.mjs";
import { emulateLink, goOffline, SlowLink } from "./network.mjs";
import { dist, img, option, repo } from "./options.mjs";
import { Image, Shot, findPicture, loadPicture, matchAt, titleDifference } from "./pictures.mjs";
import { markedBuild, published } from "./published.mjs";
import { ProjectVersion } from "./version.mjs";
import { nameBuild } from "../../scripts/build/web-name.mjs";
import { WorkerName, ZipName, writeWorker } from "../../scripts/build/web-offline.mjs";

// --site DIR: the build's files under their plain names (build-web/site),
// which later builds are made from.
const site = path.resolve(option("--site", path.join(dist, "..", "site")));
const runs = Number(option("--runs", "1"));
const loads = Number(option("--loads", "5"));
const only = option("--checks", "offline,plain,zip").split(",");
const Patience = 60000;
// Chromium now and then begins a returning visit's check for a new worker a
// minute late (the page registers only once its files have all come, and
// the register call waits behind that check): still during that visit, so
// still in time for the next.
const WorkerPatience = 180000;

const pictures = { title: loadPicture(img("Title.png")), ship: loadPicture(img("PlayerMode1.png")) };
const sha256 = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex");

// --- builds -----------------------------------------------------------------

// A copy of the built folder (without the zip) in `to`, its worker written
// again: the build's own must be the same, or the build did not write it
// over its final files; and its files named again from the plain ones must
// be the same, or the names depend on more than the files.
function copyBuild(to) {
  fs.cpSync(dist, to, { recursive: true, filter: (from) => path.basename(from) !== ZipName });
  const build = writeWorker(to);
  assert.equal(fs.readFileSync(path.join(to, WorkerName), "utf8"), fs.readFileSync(path.join(dist, WorkerName), "utf8"),
               `${dist}/${WorkerName} does not list the files beside it: was the build's last step skipped?`);
  const again = `${to}.again`;
  nameBuild(site, again);
  writeWorker(again);
  assert.equal(fs.readFileSync(path.join(again, WorkerName), "utf8"), fs.readFileSync(path.join(to, WorkerName), "utf8"),
               `${site} named again is not ${dist}`);
  fs.rmSync(again, { recursive: true, force: true });
  return build;
}

// A second build: the page, its code and the touch controls changed, named
// and with its own worker, as a build makes them.
const secondBuild = (to, mark) => markedBuild(site, to, mark);

// The bytes' hash of every file of a build folder, by name.
function hashes(folder) {
  const all = new Map();
  const walk = (under) => {
    for (const entry of fs.readdirSync(path.join(folder, under), { withFileTypes: true })) {
      const name = under ? `${under}/${entry.name}` : entry.name;
      if (entry.isDirectory())
        walk(name);
      else
        all.set(name, sha256(fs.readFileSync(path.join(folder, name))));
    }
  };
  walk("");
  return all;
}

// --- the server ---------------------------------------------------------------

// Serves the build folder `server.root` on 127.0.0.1; with `server.down`
// every connection is cut, as a lost network would. Every request is kept
// in `server.log` with what became of it.
async function serveBuilds(root) {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const entry = { name, root: server.root, outcome: "" };
    server.log.push(entry);
    if (server.down) {
      entry.outcome = "cut";
      request.socket.destroy();
      return;
    }
    if (name.endsWith("/"))
      name += "index.html";
    const file = path.resolve(server.root, "." + name);
    if (!file.startsWith(server.root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      entry.outcome = error ? "404" : "200";
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
      response.end(bytes);
    });
  });
  server.root = path.resolve(root);
  server.down = false;
  server.log = [];
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  server.port = server.address().port;
  server.url = `http://127.0.0.1:${server.port}`;
  return server;
}

// --- pages --------------------------------------------------------------------

// A tab at 1920 x 1080 that keeps its console and problems, and with
// `record` every response it gets (the document's too) with its body.
async function openTab(browser, { record = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1920, height: 1080, deviceScaleFactor: 1 });
  const tab = { page, lines: [], problems: [], responses: [], pending: new Map() };
  page.on("console", (m) => tab.lines.push(`${m.type()}: ${m.text()}`));
  page.on("pageerror", (e) => tab.problems.push(`page error: ${e.message}`));
  tab.session = await page.createCDPSession();
  if (record) {
    await tab.session.send("Network.enable", { maxResourceBufferSize: 64e6, maxTotalBufferSize: 256e6 });
    tab.session.on("Network.responseReceived", (e) => {
      // The page runs its script from bytes it fetched (a blob: address):
      // only what crossed the network or the worker is a file of a build.
      if (!/^https?:/.test(e.response.url))
        return;
      tab.pending.set(e.requestId, { url: e.response.url, status: e.response.status, fromWorker: e.response.fromServiceWorker });
    });
    tab.session.on("Network.loadingFinished", (e) => {
      const response = tab.pending.get(e.requestId);
      if (!response)
        return;
      tab.pending.delete(e.requestId);
      tab.responses.push(tab.session.send("Network.getResponseBody", { requestId: e.requestId }).then(
        (body) => ({ ...response, sha256: sha256(Buffer.from(body.body, body.base64Encoded ? "base64" : "utf8")) }),
        (error) => ({ ...response, sha256: `(no body: ${error.message})` })));
    });
    tab.session.on("Network.loadingFailed", (e) => tab.problems.push(`request failed: ${e.errorText}`));
  }
  return tab;
}

// Waits in the page until `fn(arg)` holds; resolves to its value.
async function waitInPage(tab, what, fn, arg = null) {
  try {
    const handle = await tab.page.waitForFunction(fn, { timeout: Patience, polling: "raf" }, arg);
    return await handle.jsonValue();
  } catch (error) {
    throw new Error(`${what}: ${error.message}`);
  }
}

async function shot(tab, regions) {
  const images = [];
  for (const r of regions)
    images.push(Image.fromPng(Buffer.from(await tab.page.screenshot({ type: "png", clip: r })), r.x, r.y));
  return new Shot(images);
}

async function shootUntil(tab, what, regions, ok) {
  const end = Date.now() + Patience;
  for (;;) {
    const s = await shot(tab, regions);
    if (ok(s))
      return s;
    if (Date.now() > end)
      throw new Error(`${what} (waited ${Patience / 1000} s)`);
  }
}

const TitleRegions = [box(0, 20, 1920, 260), box(0, 800, 1920, 260)];
const shipAtStart = [box(ShipStartX, ShipStartY, pictures.ship.width, pictures.ship.height)];
const shipRow = [box(ShipStartX, ShipStartY, ShipMaxX - ShipStartX + pictures.ship.width, pictures.ship.height)];

// The first frame's time after navigation, as the page printed it.
async function firstFrame(tab) {
  await waitInPage(tab, "no first frame", () => window.Module && Module.framesShown > 0);
  const line = tab.lines.find((l) => /first frame \d+ ms/.test(l));
  assert.ok(line, "the page printed no first-frame figure");
  return Number(/first frame (\d+) ms/.exec(line)[1]);
}

async function seeTitle(tab) {
  const ms = await firstFrame(tab);
  await shootUntil(tab, "no title screen", TitleRegions, (s) => titleDifference(s, pictures.title) === "");
  return ms;
}

// Enter starts play with the ship at its start; Right held moves it on:
// the keys reach play.
async function play(tab) {
  const hold = async (key, what, regions, ok) => {
    await tab.page.keyboard.down(key);
    try {
      await shootUntil(tab, what, regions, ok);
    } finally {
      await tab.page.keyboard.up(key);
    }
  };
  await hold("Enter", "no ship at its start after Enter", shipAtStart,
    (s) => matchAt(s, pictures.ship, ShipStartX, ShipStartY) > 0.9);
  await hold("ArrowRight", "the ship did not fly right", shipRow, (s) => {
    const found = findPicture(s, pictures.ship, ShipStartX + 20, ShipStartY, ShipMaxX, ShipStartY, 0.8);
    return found !== null;
  });
}

// Waits until the page's service worker is active.
const workerActive = (tab) => tab.page.evaluate(() => navigator.serviceWorker.ready.then((r) =>
  r.active.state === "activated" ? r.active.scriptURL : new Promise((done) => {
    r.active.addEventListener("statechange", () => r.active.state === "activated" && done(r.active.scriptURL));
  })));

// The versions whose sets are kept whole.
const keptVersions = (tab) => tab.page.evaluate(async () => {
  const kept = [];
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    if (await cache.match("lanewarden-whole-set"))
      kept.push(name.replace(/^lanewarden-/, ""));
  }
  return kept.sort();
});

// Follows the origin's service worker versions through the DevTools
// protocol, which sees every one from the browser's side: resolves, once
// one was seen active, to the ids seen so far.
async function followWorkers(tab) {
  tab.versions = new Map();
  tab.versionSeen = () => {};
  tab.session.on("ServiceWorker.workerVersionUpdated", ({ versions }) => {
    for (const v of versions)
      tab.versions.set(v.versionId, v.status);
    tab.versionSeen();
  });
  await tab.session.send("ServiceWorker.enable");
  await untilVersions(tab, "no active service worker", (all) => [...all.values()].includes("activated"));
  return new Set(tab.versions.keys());
}

async function untilVersions(tab, what, ok) {
  let timer;
  try {
    return await new Promise((done, fail) => {
      timer = setTimeout(() => fail(new Error(`${what} (waited ${WorkerPatience / 1000} s; versions ${JSON.stringify([...tab.versions])})`)), WorkerPatience);
      tab.versionSeen = () => {
        const value = ok(tab.versions);
        if (value)
          done(value);
      };
      tab.versionSeen();
    });
  } finally {
    clearTimeout(timer);
  }
}

// What became of the first worker version not among `known`: "activated",
// or "redundant" where its install failed.
const newWorkerSettles = (tab, known) => untilVersions(tab, "no new service worker settled", (all) => {
  for (const [id, status] of all)
    if (!known.has(id) && (status === "activated" || status === "redundant"))
      return status;
  return null;
});

// Every response `tab` got came from its service worker with the bytes of
// `build`'s folder; returns how many. Waits for the ones under way.
async function allFrom(tab, files, what) {
  await waitInPage(tab, "no first frame", () => window.Module && Module.framesShown > 0);
  while (tab.pending.size)
    await new Promise((done) => tab.session.once("Network.loadingFinished", done));
  const got = await Promise.all(tab.responses);
  assert.ok(got.length >= 4, `${what}: only ${got.length} responses recorded`);
  for (const response of got) {
    let name = new URL(response.url).pathname.slice(1);
    if (name === "" || name.endsWith("/"))
      name += "index.html";
    assert.ok(response.fromWorker, `${what}: ${name} did not come from the service worker`);
    assert.equal(response.sha256, files.get(name), `${what}: ${name} is not that build's`);
  }
  return got.length;
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];

// --- the checks -------------------------------------------------------------------

async function offlineAndUpdates(temp, notes) {
  const first = copyBuild(path.join(temp, "first"));
  const second = await secondBuild(path.join(temp, "second"), "second build");
  assert.notEqual(first.version, second.version);
  const firstFiles = hashes(path.join(temp, "first")), secondFiles = hashes(path.join(temp, "second"));
  const server = await serveBuilds(path.join(temp, "first"));
  const browser = await startBrowser();
  try {
    // First visit, online: the title; the browser would install the game;
    // the worker keeps the build.
    let tab = await openTab(browser);
    await tab.page.goto(`${server.url}/`);
    await seeTitle(tab);
    // (The page names its manifest once its first frame is painted.)
    await tab.page.waitForSelector('link[rel="manifest"]');
    const { installabilityErrors } = await tab.session.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, [], "Chromium would not offer to install the game");
    const manifest = await tab.session.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, [], "the manifest has errors");
    assert.match(manifest.url, /\/manifest\.[0-9a-f]{8}\.webmanifest$/);
    await workerActive(tab);
    assert.deepEqual(await keptVersions(tab), [first.version], "the first build is not kept whole");
    const sent = server.log.filter((r) => r.outcome === "200").map((r) => r.name);
    const twice = [...new Set(sent.filter((name, i) => sent.indexOf(name) !== i))];
    notes.push(`first visit: ${sent.length} files sent, ${twice.length ? `sent twice: ${twice.join(", ")}` : "none twice"}` +
               " (the worker takes what the page fetched from the HTTP cache)");
    await tab.page.close();

    // Offline: nothing reaches the server; the page loads from the kept set
    // and plays.
    server.down = true;
    server.log.length = 0;
    tab = await openTab(browser);
    await goOffline(tab.session);
    await tab.page.goto(`${server.url}/`);
    notes.push(`offline: first title frame ${await seeTitle(tab)} ms after navigation`);
    await play(tab);
    assert.ok(server.log.every((r) => r.outcome === "cut"), "a request reached the server while it was down");
    assert.deepEqual(tab.problems, [], "the offline page reported problems");
    // What Chromium's emulation covers: the page is offline, the server up;
    // a file outside the set goes through the worker to the network.
    server.down = false;
    server.log.length = 0;
    const passed = await tab.page.evaluate(() => fetch("not-in-the-set").then((r) => `HTTP ${r.status}`, (e) => e.message));
    notes.push(`the page emulated offline, a fetch the worker passed on to the network ${
      server.log.some((r) => r.name === "/not-in-the-set") ? `reached the server (${passed}): the emulation does not cover the worker's own fetches`
                                                          : `did not reach the server (${passed})`}`);
    await tab.page.close();

    // The second build is served. The visit that finds it gets the first
    // whole, even what it fetches after the second has taken over.
    server.root = path.join(temp, "second");
    tab = await openTab(browser, { record: true });
    let known = await followWorkers(tab);
    await tab.page.goto(`${server.url}/`);
    await seeTitle(tab);
    assert.equal(await newWorkerSettles(tab, known), "activated", "the second build's worker did not take over");
    assert.ok((await keptVersions(tab)).includes(second.version), "the second build is not kept whole");
    const firstTouch = published(path.join(temp, "first"), "touch.js");
    const lateTouch = await tab.page.evaluate((name) => fetch(name).then((r) => r.text()), firstTouch);
    assert.equal(sha256(Buffer.from(lateTouch)), firstFiles.get(firstTouch),
                 "a page of the first build got a file of the second once it took over");
    await allFrom(tab, firstFiles, "the visit that found the second build");
    await tab.page.close();

    // The next visit: the second build, whole.
    tab = await openTab(browser, { record: true });
    await tab.page.goto(`${server.url}/`);
    await seeTitle(tab);
    const used = await allFrom(tab, secondFiles, "the visit after the update");
    await play(tab);
    assert.deepEqual(tab.problems, [], "the updated page reported problems");
    await tab.page.close();
    notes.push(`update: the next visit's ${used} responses all the second build's, from the worker`);

    // Failed installs keep the kept set: a third build with a file missing,
    // or whose listed file is still the second build's (a half-done upload).
    const faults = [
      ["a file missing", (folder) => fs.rmSync(path.join(folder, published(folder, "lanewarden.wasm")))],
      ["a file of the second build", (folder) => fs.copyFileSync(path.join(temp, "second", published(path.join(temp, "second"), "touch.js")),
                                                                 path.join(folder, published(folder, "touch.js")))],
    ];
    for (const [fault, spoil] of faults) {
      const folder = fs.mkdtempSync(path.join(temp, "third-"));
      fs.rmSync(folder, { recursive: true });
      const third = await secondBuild(folder, `third build ${path.basename(folder)}`);
      spoil(folder);
      server.root = folder;
      tab = await openTab(browser, { record: true });
      known = await followWorkers(tab);
      await tab.page.goto(`${server.url}/`);
      await seeTitle(tab);
      assert.equal(await newWorkerSettles(tab, known), "redundant", `a third build with ${fault} was installed`);
      const kept = await keptVersions(tab);
      assert.ok(kept.includes(second.version) && !kept.includes(third.version),
                `with ${fault}: kept ${kept}, not the second build ${second.version} alone`);
      await allFrom(tab, secondFiles, `the visit to a third build with ${fault}`);
      await tab.page.close();
    }

    // The second visit at the slow link, the worker answering.
    server.root = path.join(temp, "second");
    // The page's emulation does not reach the worker's own fetches, so
    // none but its update check may go to the network.
    const times = [];
    for (let i = 0; i < loads; i++) {
      tab = await openTab(browser);
      await emulateLink(tab.page, SlowLink, { worker: true });
      server.log.length = 0;
      await tab.page.goto(`${server.url}/`);
      times.push(await firstFrame(tab));
      const fetched = server.log.map((r) => r.name).filter((name) => name !== `/${WorkerName}`);
      assert.deepEqual(fetched, [], "a second visit fetched from the network");
      await tab.page.close();
    }
    notes.push(`second visit at ${SlowLink.name}: first title frame median ${median(times)} ms of ${loads} ` +
               `(${times.join(", ")} ms), load average ${os.loadavg()[0].toFixed(1)}; nothing but the worker's ` +
               "update check went to the network");
  } finally {
    await browser.close();
    server.close();
  }
}

// Plain http at a name that is not this machine's: no service worker
// there, and the page plays from the network.
async function notLocal(temp, notes) {
  copyBuild(path.join(temp, "plain"));
  const server = await serveBuilds(path.join(temp, "plain"));
  const host = "lanewarden.example";
  const browser = await startBrowser({ args: [`--host-resolver-rules=MAP ${host} 127.0.0.1`] });
  try {
    for (const visit of [1, 2]) {
      server.log.length = 0;
      const tab = await openTab(browser);
      await tab.page.goto(`http://${host}:${server.port}/`);
      await seeTitle(tab);
      if (visit === 2)
        await play(tab);
      const context = await tab.page.evaluate(() => ({ secure: isSecureContext, worker: "serviceWorker" in navigator }));
      assert.deepEqual(context, { secure: false, worker: false });
      for (const name of ["/", ...["lanewarden.js", "lanewarden.wasm", "lanewarden-title.data"].map((n) => `/${published(dist, n)}`)])
        assert.ok(server.log.some((r) => r.name === name && r.outcome === "200"), `visit ${visit}: ${name} not fetched`);
      assert.deepEqual(tab.problems, [], `visit ${visit} reported problems`);
      await tab.page.close();
    }
    notes.push(`http://${host}: no service worker, loaded from the network and played`);
  } finally {
    await browser.close();
    server.close();
  }
}

// The zip for publishing: unpacked and served, it shows the title.
async function zip(temp, notes) {
  const archive = path.join(dist, ZipName);
  const unpacked = path.join(temp, "zip");
  execFileSync("python3", ["-m", "zipfile", "-e", archive, unpacked]);
  const built = [...hashes(dist).keys()].filter((name) => name !== ZipName).sort();
  assert.deepEqual([...hashes(unpacked).keys()].sort(), built, "the zip does not hold the built files, index.html at its top");
  const readme = fs.readFileSync(path.join(unpacked, "README.txt"), "utf8");
  assert.equal(readme.split("\n", 1)[0], `LANEWARDEN ${ProjectVersion}`, "the zip's README.txt does not open with the version");
  execFileSync("python3", [path.join(repo, "scripts/build/web-zip.py"), unpacked], { stdio: "ignore" });
  assert.ok(fs.readFileSync(path.join(unpacked, ZipName)).equals(fs.readFileSync(archive)),
            "the same files, packed again with other file times, gave other bytes");
  const server = await serveBuilds(unpacked);
  const browser = await startBrowser();
  try {
    const tab = await openTab(browser);
    await tab.page.goto(`${server.url}/`);
    await seeTitle(tab);
    assert.deepEqual(tab.problems, []);
  } finally {
    await browser.close();
    server.close();
  }
  notes.push(`${ZipName}: ${fs.statSync(archive).size} bytes, ${built.length} files`);
}

let failed = 0;
for (let run = 1; run <= runs; run++) {
  for (const [kind, what, check] of [["offline", "offline play and updates", offlineAndUpdates],
                                     ["plain", "plain http, not local", notLocal], ["zip", "the zip", zip]]) {
    if (!only.includes(kind))
      continue;
    const temp = fs.mkdtempSync(path.join(os.tmpdir(), "lanewarden-web-offline-"));
    const notes = [];
    const started = Date.now();
    try {
      await check(temp, notes);
      console.log(`ok - ${what} (run ${run}) in ${((Date.now() - started) / 1000).toFixed(1)} s` +
                  notes.map((n) => `\n  # ${n}`).join(""));
    } catch (error) {
      failed++;
      console.log(`not ok - ${what} (run ${run}): ${error.stack}` + notes.map((n) => `\n  # ${n}`).join(""));
    } finally {
      fs.rmSync(temp, { recursive: true, force: true });
    }
  }
}
console.log(failed ? `${failed} checks failed` : "every check passed");
process.exit(failed ? 1 : 0);
