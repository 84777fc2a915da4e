// A generator run in a fresh resource directory, through the program's command table.
#pragma once

#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/readers.hpp"
#include "support/test_support.hpp"

namespace tovik::test {

// Rows every generator accepts as they are, for tests about something else.
inline nlohmann::json plain_weapon_row() {
    // Numbers are JSON strings here and in the garment and hat rows, while the mob row has JSON
    // integers.
    return {{"sprite_name", "blade"},
            {"display_name", "Blade"},
            {"weapon_type", "WEAPONTYPE_SWORD"},
            {"weapon_subtype", "1hSword"},
            {"weapon_location", "Right_Hand"},
            {"weapon_level", "1"},
            {"slot", "0"},
            {"attack", "10"},
            {"range", "1"},
            {"weight", "1"},
            {"refineable", "1"}};
}
inline nlohmann::json plain_garment_row() {
    return {{"sprite_name", "wing"}, {"display_name", "Wing"}, {"slot", "0"},
            {"defense", "0"},        {"weight", "1"},          {"refineable", "0"}};
}

// Plain headgear rows, one a sprite name.
inline nlohmann::json plain_hat_rows(const std::vector<std::string>& names) {
    // Starts as an array because a default json value is null: an empty name list must still give
    // [].
    nlohmann::json items = nlohmann::json::array();
    for (const std::string& name : names)
        items.push_back({{"sprite_name", name},
                         {"display_name", name},
                         {"position", "U"},
                         {"slot", "0"},
                         {"defense", "0"},
                         {"weight", "1"},
                         {"armor_level", "1"},
                         {"refineable", "0"}});
    return items;
}

// Only the sprite name varies, so rows made for several sprites share the same `mob_id` 0 unless
// the test changes it.
inline nlohmann::json plain_mob_row(const std::string& sprite_name) {
    return {{"sprite_name", sprite_name},
            {"mob_name", "A"},
            {"mob_id", 0},
            {"level", 1},
            {"hp", 1},
            {"atk_min", 1},
            {"atk_max", 1},
            {"def", 0},
            {"mdef", 0},
            {"move_speed", 1},
            {"attack_delay", 1}};
}

// `dir` is declared before `fake`, so the folder is made first and removed last. The constructor
// then points the fake resource locator at it, and everything a command writes there goes away
// with this object.
struct GeneratorRun {
    TempDir dir;
    FakeApp fake;
    GeneratorRun() { fake.resources.dir_ = dir.path(); }

    // Wraps the row data under the "params" key, so callers pass only what belongs inside it. The
    // call blocks, so output can be checked as soon as it returns.
    CallOutcome run(const std::string& command, const nlohmann::json& params) {
        return invoke_blocking(command_table(), fake.app, command, nlohmann::json{{"params", params}});
    }
    // An empty kind means the "generated" folder itself; "item" would mean "generated/item".
    std::filesystem::path out(const std::string& kind) const {
        return kind.empty() ? dir.path() / "generated" : dir.path() / "generated" / kind;
    }
    // A missing file also reads as "", so use exists() to tell it from an empty one.
    std::string file(const std::string& kind, const std::string& name) const {
        return read_file(out(kind) / name);
    }
    bool exists(const std::string& kind, const std::string& name) const {
        return std::filesystem::exists(out(kind) / name);
    }
    // A client table from the corpus in place of an output file.
    void place(const std::filesystem::path& corpus_file, const std::string& kind, const std::string& name) {
        // The output folder may not exist before the first run, and copy_file does not create it.
        // Overwriting lets a test replace a file that an earlier run wrote.
        std::filesystem::create_directories(out(kind));
        std::filesystem::copy_file(corpus_file, out(kind) / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

// The whole YAML text read by yaml-cpp; a text it refuses fails the test.
inline YAML::Node parse_yaml(const std::string& text) {
    try {
        return YAML::Load(text);
    } catch (const YAML::Exception& error) {
        // ADD_FAILURE records the failure and goes on, since gtest's fatal assertions cannot be
        // used in a function that returns a value. The caller then gets a null node.
        ADD_FAILURE() << "YAML refused: " << error.what() << "\n" << text;
        return YAML::Node();
    }
}

}  // namespace tovik::test
