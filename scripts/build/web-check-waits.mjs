// Run after each browser link (cmake/Web.cmake). ASYNCIFY is told to ignore
// calls through function pointers, so it rewrites only the functions that
// reach a wait by direct calls. That is sound only while no function that
// can wait is ever called through a pointer or from JavaScript (other than
// main): a caller that was not rewritten would carry on as if the wait had
// returned, and the game would break at its first frame on that path (as
// SDL's WebGL swap did when it still yielded to the page). This check reads
// the linked module's call graph (binaryen's wasm-opt) and fails the build
// if that is no longer so, naming the function and how it reaches the wait.
//
//   node scripts/build/web-check-waits.mjs MODULE.wasm MODULE.js.symbols WAITS NEVER_WAIT
//
// WAITS: the build's ASYNCIFY_IMPORTS, comma-separated (Emscripten adds
// its own, below); NEVER_WAIT: the functions the build tells ASYNCIFY never
// wait (ASYNCIFY_REMOVE), whose calls to a wait the kit has switched off.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";

const [wasm, symbolsFile, waitList, neverList] = process.argv.slice(2);
if (!wasm || !symbolsFile || waitList === undefined || neverList === undefined) {
  console.error("usage: node scripts/build/web-check-waits.mjs MODULE.wasm MODULE.js.symbols WAITS NEVER_WAIT");
  process.exit(2);
}
const split = (list) => new Set(list.split(",").map((s) => s.trim()).filter(Boolean));
// Emscripten 3.1's DEFAULT_ASYNCIFY_IMPORTS, which every build waits on too.
const waits = new Set([...split(waitList),
  "emscripten_sleep", "emscripten_wget", "emscripten_wget_data", "emscripten_idb_load",
  "emscripten_idb_store", "emscripten_idb_delete", "emscripten_idb_exists",
  "emscripten_idb_load_blob", "emscripten_idb_store_blob", "SDL_Delay",
  "emscripten_scan_registers", "emscripten_lazy_load_code", "emscripten_fiber_swap",
  "fd_sync", "__wasi_fd_sync", "_emval_await", "_dlopen_js"]);
const isWait = (name) => waits.has(name) || name.startsWith("__asyncjs__");
const neverWait = split(neverList);

// Emscripten's symbol map: "index:name" over the whole function index
// space (imports first), names escaped as \XX.
const names = new Map();
for (const line of readFileSync(symbolsFile, "utf8").split("\n")) {
  const colon = line.indexOf(":");
  if (colon > 0)
    names.set(Number(line.slice(0, colon)), line.slice(colon + 1));
}
const shown = (name) => name.replace(/\\([0-9a-f]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));

// wasm-opt names imported functions fimport$N and the module's own by
// their index among the module's own.
const graph = execFileSync("wasm-opt", ["--all-features", wasm, "--print-call-graph", "-o", "/dev/null"],
                           { encoding: "utf8", maxBuffer: 64 << 20 });
const imports = new Set(), indirect = new Set(), exported = new Set(), callers = new Map();
for (const line of graph.split("\n")) {
  let m;
  if ((m = /^ {2}"([^"]+)" -> "([^"]+)"; \/\/ call$/.exec(line))) {
    if (!callers.has(m[2]))
      callers.set(m[2], []);
    callers.get(m[2]).push(m[1]);
  } else if ((m = /^ {2}"([^"]+)" \[style="filled", fillcolor="turquoise"\];$/.exec(line))) {
    imports.add(m[1]);
  } else if ((m = /^ {2}"([^"]+)" \[style="filled", fillcolor="gray"\];$/.exec(line))) {
    exported.add(m[1]);
  } else if ((m = /^ {2}"([^"]+)" \[style="filled, rounded"\];$/.exec(line))) {
    indirect.add(m[1]);
  }
}
if (imports.size === 0 || callers.size === 0) {
  console.error(`web-check-waits: no call graph read from ${wasm} (has wasm-opt's output changed?)`);
  process.exit(1);
}
const nameOf = (node) => {
  const m = /^fimport\$(\d+)$/.exec(node);
  const index = m ? Number(m[1]) : Number(node) + imports.size;
  return names.get(index) ?? `function ${index}`;
};

// Every function that reaches a wait by direct calls, with the callee it
// waits through, as ASYNCIFY finds them.
const through = new Map();
const queue = [];
for (const node of imports) {
  if (isWait(nameOf(node))) {
    through.set(node, null);
    queue.push(node);
  }
}
if (![...split(waitList)].some((name) => [...through.keys()].some((node) => nameOf(node) === name))) {
  console.error(`web-check-waits: ${wasm} imports none of ${waitList}: the game's wait is gone or renamed`);
  process.exit(1);
}
while (queue.length) {
  const callee = queue.shift();
  for (const caller of callers.get(callee) ?? []) {
    if (through.has(caller) || neverWait.has(nameOf(caller)))
      continue;
    through.set(caller, callee);
    queue.push(caller);
  }
}
const path = (node) => {
  const steps = [];
  for (let n = node; n !== null; n = through.get(n))
    steps.push(shown(nameOf(n)));
  return steps.join(" -> ");
};

const faults = [];
for (const node of through.keys()) {
  if (indirect.has(node))
    faults.push(`called through a function pointer, yet it can wait: ${path(node)}`);
  if (exported.has(node) && nameOf(node) !== "main")
    faults.push(`called from JavaScript, yet it can wait: ${path(node)}`);
}
if (faults.length) {
  console.error(`web-check-waits: ${wasm}: ASYNCIFY would not rewrite the callers of these, so the game would break on their path:`);
  for (const fault of faults)
    console.error(`  ${fault}`);
  console.error("Make the wait a direct call, or (if it never waits here) name the function in ASYNCIFY_REMOVE in cmake/Web.cmake.");
  process.exit(1);
}
const rewritten = [...through.keys()].filter((node) => !imports.has(node)).map((node) => shown(nameOf(node)));
console.log(`web-check-waits: ${rewritten.length} functions can wait (${rewritten.join(", ")}), none through a pointer`);
