// One entry of the server's groups.yml group list, from the page's choice. The keys are
// written as the server's group database reads them (Id, Name, Level, Inherit, Commands, ...): it
// matches them with their letter case and skips an entry whose Id it cannot find.
import { gmGroups } from "./data.js";

// Plain code-unit order, whatever the order of ticking.
const ascending = (set) => [...set].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));

export function buildGroupsSection({ gmGroupId, gmGroupName, gmSelectedCommands, gmSelectedPermissions }) {
  if (gmSelectedCommands.size === 0 && gmSelectedPermissions.size === 0) return "";
  const lines = [`  - Id: ${gmGroupId}`, `    Name: ${gmGroupName}`];
  // The entry replaces the stock group of its id, so it keeps that group's rank, chain and logging.
  const stock = gmGroups.find((group) => group.id === gmGroupId);
  if (stock) {
    lines.push(`    Level: ${stock.level}`);
    if (stock.inherit.length > 0) {
      lines.push("    Inherit:");
      for (const name of stock.inherit) lines.push(`      ${name}: true`);
    }
    if (stock.logCommands) lines.push("    LogCommands: true");
  }
  if (gmSelectedCommands.size > 0) {
    lines.push("    Commands:");
    for (const name of ascending(gmSelectedCommands)) lines.push(`      ${name}: true`);
  }
  if (gmSelectedPermissions.size > 0) {
    lines.push("    Permissions:");
    for (const name of ascending(gmSelectedPermissions)) lines.push(`      ${name}: true`);
  }
  return lines.map((line) => line + "\n").join("");
}

// Names that contain the search text, compared in lower case, in table order.
export function filterNames(names, search) {
  const needle = search.toLowerCase();
  return needle ? names.filter((name) => name.includes(needle)) : names;
}

// The chosen share as a whole percent (1 of 32 is 3).
export function chosenPercent(chosen, total) {
  return total > 0 ? Math.round((chosen / total) * 100) : 0;
}

// The tooltip beside the pointer, kept 8 px inside the window: to the left of the pointer
// near the right edge, never above the top.
export function tooltipPosition(x, y, width, height, windowWidth, windowHeight) {
  let left = x + 12;
  let top = y - height / 2;
  if (left + width > windowWidth - 8) left = x - width - 12;
  if (top < 8) top = 8;
  if (top + height > windowHeight - 8) top = windowHeight - 8 - height;
  return { left, top };
}
