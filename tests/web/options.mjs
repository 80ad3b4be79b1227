// What every browser test reads from its command line, and the folders it
// finds from this one: the clone, the built page, the pictures of img/.
import path from "node:path";
import { fileURLToPath } from "node:url";

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const args = process.argv.slice(2);

// The value after `name` on the command line, or `fallback`.
export const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
// Whether `name` is on the command line.
export const flag = (name) => args.includes(name);

// --dist DIR: the built page (build-web/dist).
export const dist = path.resolve(option("--dist", path.join(repo, "build-web/dist")));
export const img = (name) => path.join(repo, "img", name);
