// The GM page's built-in tables: the player groups, the server's @commands and the group
// permissions, each name with the one-line description its tooltip shows.
import commandsText from "./commands.tsv";
import permissionsText from "./permissions.tsv";

// A two-column table with a heading line: name, tab, description.
export function readNameTable(text) {
  const names = [];
  const descriptions = new Map();
  for (const line of text.split("\n").slice(1)) {
    if (!line.trim()) continue;
    const tab = line.indexOf("\t");
    const name = tab < 0 ? line.trim() : line.slice(0, tab);
    names.push(name);
    descriptions.set(name, tab < 0 ? "" : line.slice(tab + 1).trim());
  }
  return { names, descriptions };
}

const commands = readNameTable(commandsText);
const permissions = readNameTable(permissionsText);

export const gmCommandNames = commands.names;
export const gmCommandDescriptions = commands.descriptions;
export const gmPermissionNames = permissions.names;
export const gmPermissionDescriptions = permissions.descriptions;

export const gmGroups = [
  { id: 0, name: "Player" },
  { id: 1, name: "Super Player" },
  { id: 2, name: "Support" },
  { id: 3, name: "Script Manager" },
  { id: 4, name: "Event Manager" },
  { id: 5, name: "VIP" },
  { id: 10, name: "Law Enforcement" },
  { id: 99, name: "Admin" },
];
