// LANEWARDEN's service worker: keeps one build of the page and its files so
// a second visit starts at once and the game plays without a network.
//
// scripts/build/web-offline.mjs writes it into dist/ with the build's list below:
// every file beside it that the page fetches, and the SHA-256 of its bytes
// (the list is the version: a new build changes this file, and the browser
// installs it anew); and the build its page names (`page`).
//
// - Install fetches every file, checks its hash and keeps the set in a cache
//   of its version. Any failure (a missing file, a file of another build
//   from a half-deployed server) fails the install, and the set already kept
//   stays in use.
// - A page opened from the kept set is tied to that set's version: every
//   later fetch of it (the game fetches some files after its first frame)
//   is answered from that same set, even once a newer build is installed.
//   A set is dropped only when no open page uses it.
// - Anything else (a file not in the set, a page that came from the
//   network) goes to the network untouched, so its failures stay failures.
"use strict";

const Build = "@BUILD@";

const CachePrefix = "lanewarden-";
const CacheName = CachePrefix + Build.version;
// Which version each open page was served from, kept beside the sets so it
// outlives this worker (the browser stops idle workers) and passes to the
// next build's worker.
const PagesCache = CachePrefix + "pages";

const fileUrl = (name) => new URL(name, self.location).href;
const pageUrl = fileUrl("index.html");
const scopeUrl = fileUrl("./");

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");

// The bytes of `file` as this build made them. The browser's HTTP cache is
// tried first (a first visit has just downloaded them all), then the
// network; a response of another build is never kept.
async function fetchChecked(file) {
  let failure = "";
  for (const cache of ["force-cache", "reload"]) {
    const response = await fetch(fileUrl(file.name), { cache, credentials: "same-origin" });
    if (!response.ok) {
      failure = `HTTP ${response.status}`;
      continue;
    }
    const bytes = await response.arrayBuffer();
    const sha256 = hex(await crypto.subtle.digest("SHA-256", bytes));
    if (sha256 === file.sha256) {
      // The bytes as they are now (any transfer encoding undone), so only
      // their type and length go with them.
      const headers = { "Content-Length": String(bytes.byteLength) };
      if (response.headers.has("content-type"))
        headers["Content-Type"] = response.headers.get("content-type");
      return new Response(bytes, { status: 200, headers });
    }
    failure = `its bytes are not this build's (sha256 ${sha256})`;
  }
  throw new Error(`${file.name} could not be kept for offline play: ${failure}`);
}

// A set is whole once this key is in it: written after every file.
const WholeKey = fileUrl("lanewarden-whole-set");

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CacheName);
    if (!(await cache.match(WholeKey))) {
      try {
        for (const file of Build.files)
          await cache.put(fileUrl(file.name), await fetchChecked(file));
      } catch (error) {
        await caches.delete(CacheName);
        console.error("lanewarden: the offline copy of this build was not installed:", error.message);
        throw error;
      }
      await cache.put(WholeKey, new Response(Build.version));
    }
    // Pages open now keep the set they started with (see below), so the new
    // build can serve the next visit at once.
    await self.skipWaiting();
  })());
});

// Once this build has taken over, every open page learns which build it
// is; a page of another build tells the player that a new version is ready.
self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    await dropUnusedSets();
    for (const page of await self.clients.matchAll({ includeUncontrolled: true, type: "window" }))
      page.postMessage({ lanewardenBuild: Build.page });
  })());
});

// Page (client id) → version. Kept in PagesCache too, with the time it was
// tied, since a page's id shows among the open pages only once its document
// exists: a young tie is kept even where its page does not show yet.
const pages = new Map();
const pageKey = (id) => `${scopeUrl}lanewarden-page/${encodeURIComponent(id)}`;
const YoungTieMs = 5 * 60 * 1000;

async function tiePage(id, version) {
  pages.set(id, version);
  const cache = await caches.open(PagesCache);
  await cache.put(pageKey(id), new Response(JSON.stringify({ version, tied: Date.now() })));
}

async function versionOf(id) {
  if (!id)
    return null;
  if (!pages.has(id)) {
    const tie = await (await caches.open(PagesCache)).match(pageKey(id));
    pages.set(id, tie ? (await tie.json()).version : null);
  }
  return pages.get(id);
}

// Drops the ties of pages that have closed, then every set that neither
// this build nor an open page uses.
async function dropUnusedSets() {
  const open = new Set((await self.clients.matchAll({ includeUncontrolled: true, type: "all" })).map((c) => c.id));
  const ties = await caches.open(PagesCache);
  const used = new Set([Build.version]);
  for (const request of await ties.keys()) {
    const id = decodeURIComponent(request.url.slice(pageKey("").length));
    const tie = await (await ties.match(request)).json();
    if (open.has(id) || Date.now() - tie.tied < YoungTieMs) {
      used.add(tie.version);
    } else {
      pages.delete(id);
      await ties.delete(request);
    }
  }
  for (const name of await caches.keys())
    if (name.startsWith(CachePrefix) && name !== PagesCache && !used.has(name.slice(CachePrefix.length)))
      await caches.delete(name);
}

// The response kept for `url` in the whole set of `version`, or null.
async function kept(version, url) {
  if (!(await caches.has(CachePrefix + version)))
    return null;
  const cache = await caches.open(CachePrefix + version);
  return (await cache.match(WholeKey)) ? (await cache.match(url)) || null : null;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || request.headers.has("range"))
    return;
  const url = new URL(request.url);
  url.search = "";
  url.hash = "";
  if (!url.href.startsWith(scopeUrl))
    return;
  if (request.mode === "navigate") {
    // The game's page, at the folder's address or by its name, opens from
    // this build's set and is tied to it.
    if (url.href !== scopeUrl && url.href !== pageUrl)
      return;
    event.respondWith((async () => {
      const response = await kept(Build.version, pageUrl);
      if (!response)
        return fetch(request);
      const id = event.resultingClientId;
      if (id) {
        pages.set(id, Build.version);
        event.waitUntil(tiePage(id, Build.version).then(dropUnusedSets));
      }
      return response;
    })());
    return;
  }
  // A page's own files come from the set it was opened from; the rest, and
  // every fetch of a page that came from the network, from the network.
  const known = pages.get(event.clientId);
  if (known === null || (known === undefined && !event.clientId))
    return;
  event.respondWith((async () => {
    const version = await versionOf(event.clientId);
    return (version && (await kept(version, url.href))) || fetch(request);
  })());
});
