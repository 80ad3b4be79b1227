// The project's version, from its one place: the project() line of
// CMakeLists.txt. The page and the zip's readme must show it.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const cmake = fs.readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), "../../CMakeLists.txt"), "utf8");
const found = cmake.match(/^project\(lanewarden VERSION ([0-9.]+)/m);
if (!found)
  throw new Error("CMakeLists.txt states no project version");
export const ProjectVersion = found[1];
