// The script every page of the program gets before its own: window.tovik with invokeCommand,
// listen, toAssetUrl, shareSession, currentWindow and hosts.
#pragma once

#include <string>

namespace tovik::gtk {

// token: this run's bridge token; a message without it is refused (other origins' frames
// never get this script). hosts_json: a JSON object of the web hosts the pages address
// (window.tovik.hosts), so they follow the service settings. With automation the script adds
// window.tovik.automation, the test hooks (queued answers for the coming file dialogs).
std::string bridge_script(const std::string& token, const std::string& hosts_json, bool automation = false);

}  // namespace tovik::gtk
