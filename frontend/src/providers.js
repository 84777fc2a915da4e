// Modules that register named dialogs (core/dialogs.js) without a page module
// importing them. One import line each; the module registers itself when it loads.
