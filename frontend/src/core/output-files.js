// The generators' file names, as the back end declares them once
// (src/commands/output/data/output_files.tsv: generator, folder, key, file, cleared,
// item_database).
import outputFilesText from "../../../src/commands/output/data/output_files.tsv";
import { tsvRows } from "./tsv.js";

const rows = tsvRows(outputFilesText).map(([generator, folder, , file, cleared]) => ({
  generator,
  folder,
  file,
  cleared: cleared === "yes",
}));

// One generator's files, in the order the program lists them.
export const filesOf = (generator) =>
  rows.filter((row) => row.generator === generator).map((row) => row.file);

// The folders Clear Cache empties, each with its files: [{ folder, files }].
export function clearedFolders() {
  const folders = [];
  for (const row of rows.filter((r) => r.cleared)) {
    if (folders.at(-1)?.folder !== row.folder) folders.push({ folder: row.folder, files: [] });
    folders.at(-1).files.push(row.file);
  }
  return folders;
}
