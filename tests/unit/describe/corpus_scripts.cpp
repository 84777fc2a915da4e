/*
 * Collects item scripts from the corpus YAML files by walking libyaml's event stream instead of
 * building a document tree. For each file a stack of open mappings and sequences tells keys from
 * values, and a scalar value straight after a script key is copied out. Results from all files are
 * appended to one list in reading order, repeats included.
 */
#include "corpus_scripts.hpp"

#include <yaml.h>

#include <cstdio>
#include <memory>
#include <string_view>

namespace tovik::describe_test {
namespace {

constexpr const char* kFiles[] = {"item_db_equip.yml", "item_db_etc.yml", "item_db_usable.yml",
                                  "item_combos.yml"};

bool is_script_key(std::string_view key) {
    return key == "Script" || key == "OnEquipScript" || key == "OnUnequipScript";
}

void read_scripts(const std::filesystem::path& file, std::vector<std::string>& scripts) {
    std::unique_ptr<FILE, int (*)(FILE*)> handle(std::fopen(file.c_str(), "rb"), std::fclose);
    // A file that cannot be opened adds no scripts and reports nothing.
    if (!handle) return;
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    yaml_parser_set_input_file(&parser, handle.get());
    // Inside a mapping, nodes alternate key, value; a script value follows a script key.
    struct Context {
        bool mapping;
        bool next_is_key;
    };
    std::vector<Context> contexts;
    bool script_next = false;
    for (;;) {
        yaml_event_t event;
        // A parse error ends this file, but scripts found before it are kept.
        if (!yaml_parser_parse(&parser, &event)) break;
        yaml_event_type_t type = event.type;
        bool node = type == YAML_SCALAR_EVENT || type == YAML_MAPPING_START_EVENT ||
                    type == YAML_SEQUENCE_START_EVENT || type == YAML_ALIAS_EVENT;
        bool is_key = false;
        // The node is counted in its parent before its own context is pushed below; pushing first
        // would flip the new mapping's state instead. For `Script: x`, "Script" is the key and "x"
        // the value, after which a key is due again.
        if (node && !contexts.empty() && contexts.back().mapping) {
            is_key = contexts.back().next_is_key;
            contexts.back().next_is_key = !is_key;
        }
        if (type == YAML_SCALAR_EVENT) {
            std::string_view text(reinterpret_cast<const char*>(event.data.scalar.value),
                                  event.data.scalar.length);
            if (is_key) {
                script_next = is_script_key(text);
            } else {
                // This copies the text, which belongs to the event and is freed by
                // yaml_event_delete.
                if (script_next) scripts.emplace_back(text);
                script_next = false;
            }
        } else if (node) {
            // A list, mapping or alias as the value ends the wait, so scalars nested in it are not
            // taken for scripts.
            script_next = false;
        }
        if (type == YAML_MAPPING_START_EVENT) contexts.push_back({true, true});
        if (type == YAML_SEQUENCE_START_EVENT) contexts.push_back({false, false});
        if ((type == YAML_MAPPING_END_EVENT || type == YAML_SEQUENCE_END_EVENT) && !contexts.empty()) {
            contexts.pop_back();
        }
        yaml_event_delete(&event);
        if (type == YAML_STREAM_END_EVENT) break;
    }
    yaml_parser_delete(&parser);
}

}  // namespace

std::vector<std::string> corpus_item_scripts(const std::filesystem::path& rathena_dir) {
    std::vector<std::string> scripts;
    // Every "re" file comes before the "pre-re" ones.
    for (const char* edition : {"re", "pre-re"}) {
        for (const char* name : kFiles) read_scripts(rathena_dir / edition / name, scripts);
    }
    return scripts;
}

}  // namespace tovik::describe_test
