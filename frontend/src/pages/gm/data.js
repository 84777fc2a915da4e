// The GM page's built-in tables: the player groups, the server's @commands and the group
// permissions, each name with the one-line description its tooltip shows.
import commandsText from "./commands.tsv";
import permissionsText from "./permissions.tsv";
import { tsvRows } from "../../core/tsv.js";

// A two-column table with a heading line: name, tab, description.
export function readNameTable(text) {
  const names = [];
  const descriptions = new Map();
  for (const [cell, ...rest] of tsvRows(text)) {
    const name = rest.length === 0 ? cell.trim() : cell;
    names.push(name);
    descriptions.set(name, rest.join("\t").trim());
  }
  return { names, descriptions };
}

const commands = readNameTable(commandsText);
const permissions = readNameTable(permissionsText);

export const gmCommandNames = commands.names;
export const gmCommandDescriptions = commands.descriptions;
export const gmPermissionNames = permissions.names;
export const gmPermissionDescriptions = permissions.descriptions;

// The stock groups of the server's groups.yml with the keys a pasted entry must keep: an entry
// without its Level ranks the group as a player, and one without its Inherit cuts the chain of
// every group that inherits it.
export const gmGroups = [
  { id: 0, name: "Player", level: 0, inherit: [], logCommands: false },
  { id: 1, name: "Super Player", level: 0, inherit: ["Player"], logCommands: false },
  { id: 2, name: "Support", level: 1, inherit: ["Super Player"], logCommands: true },
  { id: 3, name: "Script Manager", level: 1, inherit: ["Support"], logCommands: true },
  { id: 4, name: "Event Manager", level: 1, inherit: ["Support"], logCommands: true },
  { id: 5, name: "VIP", level: 0, inherit: ["Player"], logCommands: false },
  { id: 10, name: "Law Enforcement", level: 2, inherit: ["Support"], logCommands: true },
  { id: 99, name: "Admin", level: 99, inherit: ["Support", "Law Enforcement"], logCommands: true },
];
