// Parts of an archive path: file name, extension, base name, folder part.

export function fileNameOf(path) {
  const text = String(path);
  return text.slice(Math.max(text.lastIndexOf("\\"), text.lastIndexOf("/")) + 1);
}

// The text after the last "." of the file name; null when the name has no ".".
export function extensionOf(path) {
  const name = fileNameOf(path);
  const dot = name.lastIndexOf(".");
  return dot < 0 ? null : name.slice(dot + 1);
}

export function baseNameOf(path) {
  const name = fileNameOf(path);
  const dot = name.lastIndexOf(".");
  return dot < 0 ? name : name.slice(0, dot);
}

// Everything before the file name, trailing separators removed.
export function folderPartOf(path) {
  const text = String(path);
  return text.slice(0, text.length - fileNameOf(text).length).replace(/[\\/]+$/, "");
}

export function joinFolder(folder, name) {
  return folder === "" ? name : `${folder}\\${name}`;
}

export function sizeText(bytes) {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(2)} MB`;
}
