// The web hosts the pages build addresses on. The shell hands over the service settings'
// hosts as window.tovik.hosts; a page opened without the shell (front-end development) uses
// the built-in ones.

const BUILT_IN = {
  repositoryRaw: "raw.githubusercontent.com",
  npcList: "nn.ai4rei.net",
  itemImage: "static.divine-pride.net",
};

export function serviceHosts() {
  const given = typeof window !== "undefined" ? window.tovik?.hosts : undefined;
  return { ...BUILT_IN, ...(given ?? {}) };
}
