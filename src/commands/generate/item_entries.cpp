/*
 * Appends one item's text to a caller's string, either as a client Lua table entry or as lines of
 * a server YAML entry. The Lua entry is written whole by one call, while the YAML entry is built
 * up by the caller: the head first, then fields, flags and script in the order called. Nothing
 * here checks values; texts are only escaped or quoted for the format they go into.
 */
#include "commands/generate/item_entries.hpp"

#include "commands/cells/text_rules.hpp"
#include "commands/generate/escape.hpp"

namespace tovik::generate {
namespace {

// Only the value is escaped; the key goes in as it is, so it must already be a plain Lua name.
void append_lua_field(std::string& out, std::string_view key, std::string_view value) {
    out += "\t\t";
    out += key;
    out += " = \"";
    append_lua_escaped(out, value);
    out += "\",\n";
}

void append_description_line(std::string& out, std::string_view line) {
    out += "\t\t\t\"";
    append_lua_escaped(out, line);
    out += "\",\n";
}

}  // namespace

void append_item_info_entry(std::string& out, const ItemInfoEntry& entry) {
    if (entry.indent_key) out += '\t';
    out += '[';
    out += std::to_string(entry.item_id);
    out += "] = {\n";
    append_lua_field(out, "unidentifiedDisplayName", entry.unidentified_display_name);
    append_lua_field(out, "unidentifiedResourceName", entry.unidentified_resource_name);
    out += "\t\tunidentifiedDescriptionName = { \"";
    append_lua_escaped(out, entry.unidentified_description);
    out += "\" },\n";
    append_lua_field(out, "identifiedDisplayName", entry.identified_display_name);
    append_lua_field(out, "identifiedResourceName", entry.identified_resource_name);
    out += "\t\tidentifiedDescriptionName = {\n";
    // Without a description the braces are still written, leaving an empty table. With one, the
    // separator line always stands between the two groups, even when either is empty.
    if (entry.description) {
        for (const std::string& line : entry.description->lines) append_description_line(out, line);
        append_description_line(out, kSeparatorLine);
        // Kind lines carry cell texts (defence, weight): escaped like every other Lua string.
        for (const std::string& line : entry.description->kind_lines) append_description_line(out, line);
    }
    out += "\t\t},\n";
    out += "\t\tslotCount = ";
    out += std::to_string(entry.slot_count);
    out += ",\n\t\tClassNum = ";
    out += std::to_string(entry.class_num);
    out += ",\n";
    // The last field of the table, so it has no trailing comma; a field added after it would need
    // one here.
    out += entry.costume ? "\t\tcostume = true\n" : "\t\tcostume = false\n";
    out += "\t},\n";
}

void append_yaml_field(std::string& out, std::string_view indent, std::string_view key,
                       std::string_view value) {
    out += indent;
    out += key;
    out += ": ";
    append_yaml_value(out, value);
    out += '\n';
}

std::string yaml_database_opening(std::string_view type, int version) {
    return "Header:\n  Type: " + std::string(type) + "\n  Version: " + std::to_string(version) +
           "\n\nBody:\n";
}

// Poring becomes "Poring" in double quotes. A name that yaml_scalar changes, or one with a quote
// or backslash that would need escaping inside the quotes, is left to yaml_scalar.
std::string quoted_yaml_name(std::string_view name) {
    bool plain = yaml_scalar(name) == name;
    if (plain && name.find_first_of("\"\\") == std::string_view::npos) return "\"" + std::string(name) + "\"";
    return yaml_scalar(name);
}

void append_yaml_entry_head(std::string& out, std::uint32_t id, std::string_view aegis_name,
                            std::string_view name, EntryName name_form) {
    out += "  - Id: ";
    out += std::to_string(id);
    out += '\n';
    append_yaml_field(out, "    ", "AegisName", aegis_name);
    if (name_form == EntryName::Quoted) {
        out += "    Name: ";
        out += quoted_yaml_name(name);
        out += '\n';
    } else {
        append_yaml_field(out, "    ", "Name", name);
    }
}

// The six spaces nest the flag under a list key indented by four, which the caller must have
// written just before.
void append_yaml_flag(std::string& out, std::string_view name) {
    out += "      ";
    out += yaml_scalar(name);
    out += ": true\n";
}

void append_yaml_script(std::string& out, std::string_view script) {
    // Returning early keeps a Script key without any lines out of the entry.
    if (script.empty()) return;
    append_yaml_literal_block(out, "    ", "Script", cells::normalized_line_views(script));
}

}  // namespace tovik::generate
