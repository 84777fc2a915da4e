// "NPC INFO": the sprite panel and the name of one row, edited in the row as typed.
import { html } from "lit-html";
import { live } from "lit-html/directives/live.js";
import { renderApp } from "../../core/render.js";
import { AppState } from "../../core/state.js";
import { openSpriteInfo } from "../../sprite-list/rows.js";

function dialogView(row, { panel, close }) {
  return html`<div class="npc-info-dialog">
    <div class="npc-info-header"><span class="npc-info-title">NPC INFO</span><button id="npc-info-close" class="info-close" type="button" title="Close" @click=${close}>×</button></div>
    <div class="npc-info-body">
      ${panel}
      <div class="npc-info-stats-area">
        <div class="npc-info-section"><div class="npc-info-section-title">Identity</div>
          <label class="npc-stat-field"><span class="npc-stat-label">NPC Name</span><input type="text" class="npc-stat-input" data-npc-stat-key="npc_name" .value=${live(row.npc_name ?? "")} placeholder="e.g. Custom NPC" @input=${(
            event,
          ) => {
            row.npc_name = event.target.value;
            renderApp();
          }}></label>
          <label class="npc-stat-field"><span class="npc-stat-label">Sprite Name</span><input type="text" id="npc-modal-sprite-name" class="npc-stat-readonly" .value=${live(row.sprite_name ?? "")} readonly></label>
        </div>
      </div>
    </div>
  </div>`;
}

export function openNpcInfo(position) {
  const row = AppState.npcRows[position];
  if (!row) return;
  openSpriteInfo("npc", row, (parts) => dialogView(row, parts));
}
