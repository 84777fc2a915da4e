// The Tutorial dialog (question-mark button): fixed text of our own.
import { html } from "lit-html";
import { openOverlay } from "../core/modal.js";
import { filesOf } from "../core/output-files.js";

const hl = (text) => html`<span class="tutorial-highlight">${text}</span>`;
const code = (text) => html`<code>${text}</code>`;
const steps = (...items) =>
  html`<ol class="tutorial-steps">${items.map((item) => html`<li>${item}</li>`)}</ol>`;
const written = (generator) =>
  html`${hl("Generate All")} → ${filesOf(generator).map((file, i) => html`${i ? ", " : ""}${code(file)}`)}`;
const section = (title, body) => html`<div class="tutorial-section"><h4>${title}</h4>${body}</div>`;

function content() {
  return [
    section(
      "Navigation",
      html`<p>Use the top tabs: ${hl("Add Headgears")}, ${hl("Add Weapon")}, ${hl("Add Garment")}, ${hl("Add Etc")} to switch between item types.</p>
      <p>${hl("Common:")} ${hl("×")} Remove | ${hl("≡")} Drag to reorder | ${hl("Item")} Click to edit description &amp; script | ${hl("Generate All")} writes to ${code("generated/")} folder. ${hl("Settings (⚙)")} → Clear Cache empties generated files.</p>`,
    ),
    section(
      "Add Headgears",
      steps(
        html`Set ${hl("View ID Start")} and ${hl("Item ID Start")}. <em>(Last: X)</em> shows last ID.`,
        html`${hl("Costume Headgear")} — ON for costume, OFF for regular.`,
        html`${hl("Import Items from folder")} → select .bmp files.`,
        html`Edit Sprite Name, Display Name, Position (U/M/L/UM/UL/ML/UML), Slot (0–4), Defense, Weight, Armor (1–2), Refine (0–1).`,
        html`Click item thumbnail → add description &amp; script. Use color picker for ${code("^RRGGBBtext^000000")}.`,
        written("headgear"),
      ),
    ),
    section(
      "Add Weapon",
      steps(
        html`Set ${hl("Item ID Start")} and ${hl("Weapon ID Start")}.`,
        html`${hl("Import Weapons from folder")} → select .bmp files.`,
        html`${hl("Display Name")} — in-game name. ${hl("WeaponNameTable")} — table ref (e.g. ${code("_Dragon_Slayer_Axe")}).`,
        html`${hl("Jobs")} — click to select equippable jobs. ${hl("Options")} — click to edit Type, Subtype, Location, Slots, Attack, Range, Weight, Refine, Costume toggle.`,
        html`Click item thumbnail → description &amp; script. ${hl("Reset")} restores row defaults.`,
        written("weapon"),
      ),
    ),
    section(
      "Add Garment",
      steps(
        html`Set ${hl("Item ID Start")} and ${hl("Spriterobe ID Start")}.`,
        html`${hl("Costume Garment")} — ON for costume, OFF for regular.`,
        html`${hl("Add Garments (.spr)")} → select one or more .spr files from the client's robe sprite folder (${code("data/sprite/로브")}); each needs its .act beside it.`,
        html`Edit Sprite Name, Display Name, Slot, Defense, Weight, Refine (0–1).`,
        html`Click item thumbnail → description &amp; script.`,
        written("garment"),
      ),
    ),
    section(
      "Add Etc",
      steps(
        html`Set ${hl("Item ID Start")}.`,
        html`${hl("Import Etc from folder")} → select .bmp files.`,
        html`Edit Sprite Name, Display Name, Buy, Sell (default 50% of Buy), Weight (default 10).`,
        html`${hl("Flags")} — click to select (BuyingStore, UniqueId, NoConsume, etc.) or add custom. ${hl("Trade")} — click to set restrictions (NoDrop, NoTrade, NoSell, etc.).`,
        html`Click item thumbnail → description &amp; script. In the editor, switch ${hl("Has Script")} on to write the script into ${code("item_db.yml")}.`,
        written("etc"),
      ),
    ),
    section(
      "New List & Append",
      html`<p>${hl("New [Item] List")} clears the list and moves the ID starts past the last IDs. On the headgear, weapon and garment pages the next ${hl("Generate All")} will <strong>append</strong> to the existing files instead of overwriting them; the etc page writes its files anew each time.</p>`,
    ),
  ];
}

export function openTutorialDialog() {
  const { close } = openOverlay({
    className: "modal-overlay",
    trapFocus: true,
    content: html`<div class="modal modal-tutorial">
    <h3>Tutorial — All Add Pages</h3>
    <div class="tutorial-content submenu-scroll">${content()}</div>
    <div class="btn-row"><button class="btn btn-primary" id="modalTutorialClose" @click=${() => close()}>Got it</button></div>
  </div>`,
  });
}
