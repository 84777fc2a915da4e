// Modules that register named dialogs or services (core/dialogs.js) without a page module
// importing them. One import line each; the module registers itself when it loads.
