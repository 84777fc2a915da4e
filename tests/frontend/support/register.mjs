// Registers the .tsv hook: node --import ./tests/frontend/support/register.mjs --test ...
import { register } from "node:module";

register("./tsv-loader.mjs", import.meta.url);
