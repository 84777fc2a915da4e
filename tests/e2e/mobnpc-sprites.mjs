// Sprite pairs on disk for the monster and NPC page tests: real corpus sprites under new
// names, one built with an action 8 to preview, one whose SPR does not read, one ACT alone.
import fs from "node:fs";
import path from "node:path";

import { buildAct, corpusDir } from "../frontend/sprites/fixtures.mjs";

export const spritesCorpus = () => {
  const dir = corpusDir();
  return dir && fs.existsSync(path.join(dir, "sprites")) ? path.join(dir, "sprites") : null;
};

// Nine actions; action 8 has two frames, each one layer of SPR frame 0, 4 x 24 = 96 ms apart.
function nineActionAct() {
  const frame = { layers: [{ x: 0, y: 0, spriteIndex: 0 }] };
  const actions = Array.from({ length: 9 }, (_, i) => ({
    frames: i === 8 ? [frame, frame] : [frame],
    factor: 4,
  }));
  return buildAct({ actions });
}

// Writes the pairs into `dir`; returns the ACT paths in picking order and what each becomes.
export function writeSpritePairs(dir) {
  const corpus = spritesCorpus();
  fs.mkdirSync(dir, { recursive: true });
  const copy = (from, to) => fs.copyFileSync(path.join(corpus, from), path.join(dir, to));
  copy("korangar_missing.act", "Poring_Test.act");
  copy("korangar_missing.spr", "Poring_Test.spr");
  fs.writeFileSync(path.join(dir, "Orc_Nine.act"), nineActionAct());
  copy("korangar_missing.spr", "Orc_Nine.spr");
  copy("raglite_v0200.act", "Broken_One.act");
  fs.writeFileSync(path.join(dir, "Broken_One.spr"), Buffer.from("XX\x01\x02not a sprite"));
  copy("raglite_v0201.act", "Lonely.act");
  return ["Poring_Test.act", "Orc_Nine.act", "Broken_One.act", "Lonely.act"].map((name) =>
    path.join(dir, name),
  );
}

// The two Lua tables of a generator folder, read by the client's Lua (5.1): each JT_ name with
// its id and the name the job name table gives that id.
export function readIdentityTables(folder, lua) {
  const script = `
    dofile(${JSON.stringify(path.join(folder, "npcidentity.lub"))})
    dofile(${JSON.stringify(path.join(folder, "jobname.lub"))})
    local names = {}
    for name, id in pairs(jobtbl) do table.insert(names, name) end
    table.sort(names)
    for _, name in ipairs(names) do
      io.write(name, "=", jobtbl[name], "=", tostring(JobNameTable[jobtbl[name]]), "\\n")
    end`;
  const run = lua(script);
  if (run.status !== 0) throw new Error(run.stderr);
  return run.stdout
    .trim()
    .split("\n")
    .filter(Boolean)
    .map((line) => line.split("="));
}
