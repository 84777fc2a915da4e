// js-yaml's loader, bundled into the script module for the pages that read YAML.
export { load as loadYaml } from "js-yaml";
