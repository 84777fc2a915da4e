// The script every page of the program gets before its own: window.tovik with invokeCommand,
// listen, toAssetUrl, shareSession, currentWindow and hosts (frontend/page-bridge.js, embedded).
#pragma once

#include <string>

#include "lib/embedded_content.hpp"

namespace tovik::gtk {

// The embedded page bridge called with this run's values. token: this run's bridge token; a
// message without it is refused (other origins' frames never get this script). hosts_json: a
// JSON object of the web hosts the pages address (window.tovik.hosts), so they follow the
// service settings. With automation the script adds window.tovik.automation, the test hooks
// (queued answers for the coming file dialogs). Empty when the table lacks the bridge: the
// pages then say the shell's bridge is not available.
std::string bridge_script(const AssetTable& assets, const std::string& token, const std::string& hosts_json,
                          bool automation = false);

}  // namespace tovik::gtk
