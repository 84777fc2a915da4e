// "NPC INFO": the sprite panel and the name of one row, edited in the row as typed.
import { html } from "../../core/html.js";
import { AppState } from "../../core/state.js";
import { openSpriteInfo, spritePanel } from "../mob/sprite-rows.js";

function dialogMarkup(row) {
  return html`<div class="npc-info-dialog">
    <div class="npc-info-header"><span class="npc-info-title">NPC INFO</span><button id="npc-info-close" class="info-close" type="button" title="Close">×</button></div>
    <div class="npc-info-body">
      ${spritePanel("npc", row)}
      <div class="npc-info-stats-area">
        <div class="npc-info-section"><div class="npc-info-section-title">Identity</div>
          <label class="npc-stat-field"><span class="npc-stat-label">NPC Name</span><input type="text" class="npc-stat-input" data-npc-stat-key="npc_name" value="${row.npc_name ?? ""}" placeholder="e.g. Custom NPC"></label>
          <label class="npc-stat-field"><span class="npc-stat-label">Sprite Name</span><input type="text" id="npc-modal-sprite-name" class="npc-stat-readonly" value="${row.sprite_name ?? ""}" readonly></label>
        </div>
      </div>
    </div>
  </div>`;
}

// The table's two inputs of the row follow the dialog.
function syncNpcRowInputs(position, row) {
  const tr = document.querySelector(`tr[data-npc-idx="${position}"]`);
  if (!tr) return;
  for (const key of ["npc_name", "sprite_name"]) {
    const input = tr.querySelector(`input[data-npc-col="${key}"]`);
    if (input) input.value = row[key] ?? "";
  }
}

export function openNpcInfo(position) {
  const row = AppState.npcRows[position];
  if (!row) return;
  const dialog = openSpriteInfo("npc", row, dialogMarkup(row));
  const name = dialog.querySelector(".npc-stat-input");
  name.addEventListener("input", () => {
    row.npc_name = name.value;
    syncNpcRowInputs(position, row);
  });
}
