// Korean folder words of client archives and their English names, by whole path component.
export const grfFolderGlossary = new Map([
  ["몬스터", "Monster"],
  ["아이템", "Item"],
  ["악세사리", "Accessory"],
  ["인간족", "Human"],
  ["캐릭터", "Character"],
  ["몸통", "Body"],
  ["기타", "Other"],
  ["로브", "Robe"],
  ["무기", "Weapon"],
  ["방어구", "Armor"],
  ["맵", "Map"],
  ["효과", "Effect"],
  ["이펙트", "Effect"],
  ["사운드", "Sound"],
  ["모델", "Model"],
  ["외부소품", "Props"],
  ["텍스쳐", "Texture"],
  ["지도", "Map"],
  ["비트맵", "Bitmap"],
  ["바다", "Sea"],
  ["성", "Castle"],
  ["던전", "Dungeon"],
  ["테이블", "Table"],
  ["스크립트", "Script"],
  ["수집", "Collection"],
  ["인챈트", "Enchant"],
  ["플레이어", "Player"],
  ["몸", "Body"],
]);

export function glossaryLookup(component) {
  return grfFolderGlossary.get(component) ?? component;
}

export function translateGrfPath(path) {
  return String(path).split(/[\\/]/).map(glossaryLookup).join("\\");
}
