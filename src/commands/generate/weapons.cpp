// The weapon generator: the client's weapon table rows, the server's item entries and the
// client's item-info entries.
#include <algorithm>
#include <array>

#include "commands/cells/server_values.hpp"
#include "commands/cells/text_rules.hpp"
#include "commands/generate/constant_names.hpp"
#include "commands/generate/escape.hpp"
#include "commands/generate/generators.hpp"
#include "commands/generate/item_entries.hpp"
#include "commands/generate/wear_descriptions.hpp"
#include "commands/generate/worn_item_files.hpp"
#include "commands/output/output_files.hpp"
#include "commands/output/output_run.hpp"
#include "commands/output/row_refusals.hpp"
#include "lib/text.hpp"

namespace tovik::generate {

using namespace cells;
using namespace output;

namespace {

namespace names = output_files::weapon;
constexpr std::string_view kKind = "weapon";
constexpr std::string_view kShadowWeapon = "Shadow_Weapon";
constexpr std::string_view kUnknownWeaponType =
    "weapon row {}: the weapon type \"{}\" is not a weapon type code of the client's weapon table";

// The client's weapon type codes: the type is written as a Lua name (Weapon_IDs.{}), so only these.
constexpr std::array<std::string_view, 31> kWeaponTypeCodes = {
    "WEAPONTYPE_NONE",
    "WEAPONTYPE_SHORTSWORD",
    "WEAPONTYPE_SWORD",
    "WEAPONTYPE_TWOHANDSWORD",
    "WEAPONTYPE_SPEAR",
    "WEAPONTYPE_TWOHANDSPEAR",
    "WEAPONTYPE_AXE",
    "WEAPONTYPE_TWOHANDAXE",
    "WEAPONTYPE_MACE",
    "WEAPONTYPE_TWOHANDMACE",
    "WEAPONTYPE_ROD",
    "WEAPONTYPE_BOW",
    "WEAPONTYPE_KNUKLE",
    "WEAPONTYPE_INSTRUMENT",
    "WEAPONTYPE_WHIP",
    "WEAPONTYPE_BOOK",
    "WEAPONTYPE_CATARRH",
    "WPCLASS_GUN_HANDGUN",
    "WPCLASS_GUN_RIFLE",
    "WPCLASS_GUN_GATLING",
    "WPCLASS_GUN_SHOTGUN",
    "WPCLASS_GUN_GRANADE",
    "WPCLASS_SYURIKEN",
    "WPCLASS_TWOHANDROD",
    "WPCLASS_LAST",
    "WEAPONTYPE_SHORTSWORD_SHORTSWORD",
    "WEAPONTYPE_SWORD_SWORD",
    "WEAPONTYPE_AXE_AXE",
    "WEAPONTYPE_SHORTSWORD_SWORD",
    "WEAPONTYPE_SHORTSWORD_AXE",
    "WEAPONTYPE_SWORD_AXE",
};

constexpr std::string_view kUnknownSubtype =
    "weapon row {}: the SubType \"{}\" is not one of rAthena's weapon types (Fist, Dagger, 1hSword, ...)";

// Written out job by job into the server entry of a weapon that is open to all jobs.
constexpr std::array<std::string_view, 28> kWeaponJobTable = {
    "Acolyte",       "Alchemist", "Archer",       "Assassin",  "BardDancer", "Blacksmith", "Crusader",
    "Gunslinger",    "Hunter",    "KagerouOboro", "Knight",    "Mage",       "Merchant",   "Monk",
    "Ninja",         "Novice",    "Priest",       "Rebellion", "Rogue",      "Sage",       "SoulLinker",
    "StarGladiator", "Summoner",  "SuperNovice",  "Swordman",  "Taekwon",    "Thief",      "Wizard",
};

bool is_all(std::string_view text) {
    return equal_ignoring_ascii_case(text, "all");
}

// Drops "all" from a list in any letter case, so "Knight,ALL" names only Knight and does not open
// the weapon to everyone.
std::vector<std::string> job_names(std::string_view jobs) {
    std::vector<std::string> names = comma_names(jobs);
    std::erase_if(names, [](const std::string& name) { return is_all(name); });
    return names;
}

// Everything one row gives, read once.
struct Weapon {
    // Points into the params of the run, so the weapons must not outlive them.
    const WeaponRow* row = nullptr;
    std::uint32_t item_id = 0;
    std::uint32_t weapon_id = 0;
    std::string constant;
    std::string name_text;
    std::string aegis_name;
    std::string display_name;
    std::int32_t attack = 0;
    std::uint32_t range = 1;
    std::uint32_t slots = 0;
    std::uint32_t level = 1;
    bool server_refineable = false;
    bool client_refineable = true;
    std::string location;
    // A costume or shadow weapon: rAthena equips it as shadow gear, without the weapon's fields.
    bool shadow_gear = false;
    // A view into the row's weight text; nullopt when that text is blank or was refused.
    std::optional<std::string_view> weight;
    std::vector<std::string> jobs;
    std::string jobs_label;
};

// Derives every value from the row's text without failing: a number that cannot be read falls back
// to a default. The refusing is left to read_weapons, which checks the result field by field.
Weapon read_weapon(const WeaponRow& row, std::uint32_t item_id, std::uint32_t weapon_id,
                   std::string_view prefix) {
    Weapon w;
    w.row = &row;
    w.item_id = item_id;
    w.weapon_id = weapon_id;
    // The client's table name gets a leading underscore. A blank cell falls back to the sprite
    // name with its own underscores reduced to one, so "__Blade" becomes "_Blade"; a name that was
    // typed in keeps all of its underscores, and "Blade" becomes "_Blade".
    std::string_view table_name = trim_white_space(row.weapon_name_table);
    if (table_name.empty()) {
        w.name_text = "_" + std::string(without_leading_underscores(row.sprite_name));
    } else {
        w.name_text = table_name.front() == '_' ? std::string(table_name) : "_" + std::string(table_name);
    }
    // Costume and plain weapons of one sprite need distinct AegisNames; the plain one is found by
    // its sprite name, as headgear and garments are.
    w.aegis_name = row.costume_weapon ? "Costume_" + row.sprite_name : row.sprite_name;
    // Named after the item, as its view id is its own: the client's table keeps one id a constant.
    w.constant = weapon_constant_name(w.aegis_name);
    w.display_name = row.costume_weapon ? std::string(prefix) + row.display_name : row.display_name;
    // A first reading, which read_weapons replaces for plain weapons by its stricter one. For
    // shadow gear it stays, but no Attack line is written.
    w.attack = read_i32_text(row.attack).value_or(0);
    w.range = read_u32_text(row.range).value_or(1);
    // Values out of range are pulled in and not refused: a slot text of "7" gives 4, and a weapon
    // level of "0" gives 1 and "9" gives 5. Blank text gives 0 slots and level 1.
    w.slots = std::min<std::uint32_t>(read_u32_text(row.slot).value_or(0), 4);
    w.level = std::clamp<std::uint32_t>(read_u32_text(row.weapon_level).value_or(1), 1, 5);
    // The two refine flags read the same text by different rules. The server flag needs exactly
    // "1" after trimming; the client flag is off only for a costume or shadow weapon or for a
    // number of 0 or less. Blank text thus gives false for the server and true for the client.
    w.server_refineable = trim_white_space(row.refineable) == "1";
    std::optional<std::int32_t> refine = read_i32_text(row.refineable);
    w.client_refineable =
        !row.costume_weapon && row.weapon_location != kShadowWeapon && !(refine && *refine <= 0);
    // A costume weapon becomes shadow gear whatever location its row gives. The reverse does not
    // hold: a row placed at Shadow_Weapon without the costume flag keeps its plain AegisName and
    // display name.
    if (row.costume_weapon || row.weapon_location == kShadowWeapon) {
        w.location = kShadowWeapon;
        w.shadow_gear = true;
    } else {
        // Any location other than "Both_Hand", a blank one included, ends up as the right hand.
        w.location = row.weapon_location == "Both_Hand" ? "Both_Hand" : "Right_Hand";
    }
    // Blank and a lone "all" both mean every job: the server entry then lists the whole job table
    // while the label says "All Class". A text such as "all,all" is neither, and leaves both lists
    // empty after the filter.
    bool jobs_blank = is_blank(row.jobs) || is_all(trim_white_space(row.jobs));
    std::vector<std::string> named = jobs_blank ? std::vector<std::string>{} : job_names(row.jobs);
    w.jobs = jobs_blank ? std::vector<std::string>(kWeaponJobTable.begin(), kWeaponJobTable.end()) : named;
    if (named.empty()) {
        w.jobs_label = "All Class";
    } else {
        // Two names give a label such as "Knight, Crusader Class".
        for (size_t i = 0; i < named.size(); ++i) w.jobs_label += (i ? ", " : "") + named[i];
        w.jobs_label += " Class";
    }
    return w;
}

// The outer error stands for a bad id range only. Faults of single rows travel inside the
// RowReadings, so a caller has to look at its refusals as well.
Result<RowReadings<Weapon>> read_weapons(const GenerateWeaponsParams& params) {
    // Both id ranges are checked before any row is read, since the rows' ids are counted up from
    // the two starts and a bad start would spoil them all.
    if (Result<void> r = check_item_ids("weapon item ids", params.item_id_start, params.weapons.size()); !r)
        return r.take_error();
    if (Result<void> r = check_id_range("weapon ids", params.weapon_id_start, params.weapons.size()); !r)
        return r.take_error();
    // A fault is recorded and the checks go on with the next field, so none of them may rely on an
    // earlier one having passed.
    return read_rows_marking_refused(params.weapons.size(), [&](size_t i, RowRefusals& refused) {
        const WeaponRow& row = params.weapons[i];
        auto n = static_cast<std::uint32_t>(i);
        Weapon w =
            read_weapon(row, params.item_id_start + n, params.weapon_id_start + n, params.costume_prefix);
        // The constant is written bare, both as a key and after "Weapon_IDs.", so it has to be a
        // valid Lua name.
        refused.check(i, check_lua_identifier(w.constant, kKind, i));
        if (std::find(kWeaponTypeCodes.begin(), kWeaponTypeCodes.end(), row.weapon_type) ==
            kWeaponTypeCodes.end())
            refused.add(i,
                        make_error(fill_text(kUnknownWeaponType, {std::to_string(i + 1), row.weapon_type})));
        refused.check(i, check_aegis_name(kKind, i, w.aegis_name));
        // Two empty cases fold into one here: a refused weight, already recorded in refused, and a
        // blank weight, which is allowed. Both leave the Weight line out. Shadow gear is checked
        // too, because its entry also carries a weight.
        w.weight =
            refused.value(i, unsigned_text_field(kKind, i, "weight", row.weight)).value_or(std::nullopt);
        // Shadow gear skips these checks because append_server_entry writes neither Attack nor
        // SubType for it.
        if (!w.shadow_gear) {
            // The attack as rAthena reads it: a whole number, white space around it aside.
            std::optional<std::string_view> attack =
                refused.value(i, unsigned_text_field(kKind, i, "attack", row.attack)).value_or(std::nullopt);
            // Blank or refused text gives 0, and a 0 is later left out of the entry.
            w.attack = attack ? read_i32_text(*attack).value_or(0) : 0;
            if (!is_weapon_subtype(trim_white_space(row.weapon_subtype)))
                refused.add(
                    i, make_error(fill_text(kUnknownSubtype, {std::to_string(i + 1), row.weapon_subtype})));
        }
        return w;
    });
}

// The weapon table: three blocks over the same weapons, each a table of the client's
// weapontable.lub. Merged into that file (placed in the folder), the rows go into their tables; a
// file of their own holds the three tables.
OutputFileSpec weapon_table_file(const std::vector<Weapon>& weapons) {
    // The row functions hold a reference to the weapons, so the list must stay in place until the
    // run has written the file. For a constant C with id 2100 the three blocks get C = 2100,
    // [Weapon_IDs.C] = "_Blade" and [Weapon_IDs.C] = Weapon_IDs.WEAPONTYPE_SWORD. The Weapon_IDs
    // block comes first because the other two use the names it defines.
    return {names::weapon_table,
            {.mode = MergeMode::ClientTables,
             .opening = "-- Custom weapons - merge into your weapontable.lub\n",
             .blocks =
                 {
                     {.lead = "-- Add to Weapon_IDs:\n",
                      .row =
                          [&weapons](size_t n, std::string& out) {
                              out += "\t" + weapons[n].constant + " = " +
                                     std::to_string(weapons[n].weapon_id) + ",\n";
                          },
                      .table = "Weapon_IDs",
                      .shape = RowShape::LuaFields},
                     {.lead = "\n-- Add to WeaponNameTable:\n",
                      .row =
                          [&weapons](size_t n, std::string& out) {
                              // The table name is free text inside a quoted Lua string, so it is
                              // escaped; the constant was already checked as an identifier.
                              out += "\t[Weapon_IDs." + weapons[n].constant + "] = \"" +
                                     escape_lua_string(weapons[n].name_text) + "\",\n";
                          },
                      .table = "WeaponNameTable",
                      .shape = RowShape::LuaFields},
                     {.lead = "\n-- Add to Expansion_Weapon_IDs:\n",
                      .row =
                          [&weapons](size_t n, std::string& out) {
                              out += "\t[Weapon_IDs." + weapons[n].constant + "] = Weapon_IDs." +
                                     weapons[n].row->weapon_type + ",\n";
                          },
                      .table = "Expansion_Weapon_IDs",
                      .shape = RowShape::LuaFields},
                 },
             .id_what = "view id",
             .id_in_value = true}};
}

// Writes one item of the server's YAML. Shadow gear gets no Attack, Range, WeaponLevel, SubType or
// Gender, and a weight or attack of zero or slots of zero are left out for every weapon. The entry
// may be null, in which case the item has no script.
void append_server_entry(std::string& out, const Weapon& w, const ItemDescription* entry) {
    const WeaponRow& row = *w.row;
    append_yaml_entry_head(out, w.item_id, w.aegis_name, w.display_name);
    out += w.shadow_gear ? "    Type: ShadowGear\n" : "    Type: Weapon\n";
    if (w.weight && row.weight != "0") append_yaml_field(out, "    ", "Weight", *w.weight);
    if (!w.shadow_gear && w.attack != 0) out += "    Attack: " + std::to_string(w.attack) + "\n";
    if (!w.shadow_gear) out += "    Range: " + std::to_string(w.range) + "\n";
    if (w.slots != 0) out += "    Slots: " + std::to_string(w.slots) + "\n";
    if (w.server_refineable) out += "    Refineable: true\n";
    if (!w.shadow_gear) out += "    WeaponLevel: " + std::to_string(w.level) + "\n";
    // The same id that the weapon table gives the constant, which ties the server's item to the
    // client's sprite.
    out += "    View: " + std::to_string(w.weapon_id) + "\n";
    if (!w.shadow_gear) append_yaml_field(out, "    ", "SubType", trim_white_space(row.weapon_subtype));
    // The list is empty only when the row's text held nothing but "all" several times over; the
    // heading must then go too, as it would stand without a value.
    if (!w.jobs.empty()) {
        out += "    Jobs:\n";
        for (const std::string& job : w.jobs) append_yaml_flag(out, job);
    }
    if (std::optional<std::string_view> gender = weapon_gender(row.weapon_subtype); gender && !w.shadow_gear)
        out += "    Gender: " + std::string(*gender) + "\n";
    out += "    Locations:\n";
    append_yaml_flag(out, w.location);
    if (entry) append_yaml_script(out, entry->script);
    out += '\n';
}

// A weapon's item-info entry but its description.
WornItemInfo weapon_info(const Weapon& w) {
    // The values are matched by position, so their order has to follow the fields of WornItemInfo.
    return {w.item_id, w.display_name, w.row->sprite_name, w.slots, w.weapon_id, w.row->costume_weapon};
}

// Builds the client's description from three sources: the user's text or the placeholder line, the
// entry's script through the translator, and the lines on the weapon's kind.
DescriptionBlock weapon_description(const Weapon& w, const ItemDescription* entry,
                                    const ScriptTranslator& translate) {
    const WeaponRow& row = *w.row;
    std::string text =
        entry && !entry->description.empty() ? entry->description : std::string(kPlaceholderLine);
    // The weapon page's text goes through the pair replacement twice.
    text = replace_all(replace_all(text, "\r\n", "\n"), "\r\n", "\n");
    // The lines are copied into strings of their own, as text_lines yields views into text.
    std::vector<std::string> user_lines;
    for (std::string_view line : text_lines(text)) user_lines.emplace_back(line);
    // These lines show the row's text as typed, not the numbers worked out for the server entry.
    // In the client's text ^ and six hex digits set the colour, and ^000000 turns it back to
    // black.
    std::vector<std::string> kind_lines = {
        "Class:^6666CC " + row.weapon_subtype + "^000000",
        "Attack:^CC0000 " + row.attack + "^000000",
        "Weight:^009900 " + row.weight + "^000000",
        "Weapon Level:^009900 " + row.weapon_level + "^000000",
        "Jobs:^6666CC " + w.jobs_label + "^000000",
        w.client_refineable ? "Refine:^009900 Refineable^000000" : "Refine:^CC0000Not Refineable^000000",
    };
    return wear_description_block(text, std::move(user_lines), entry, std::move(kind_lines), translate);
}

}  // namespace

// Reads the rows, pairs them with their descriptions, sets up the weapon table and the two item
// files, and leaves the writing to write_output_run. The run's functions refer to locals of this
// method, so the run must not be kept beyond it.
Result<void> generate_weapons(App& app, const GenerateWeaponsParams& params,
                              const ScriptTranslator& translate, RunReport* report) {
    // Stops here only for a bad id range; refused rows go on to hand_refusals.
    Result<RowReadings<Weapon>> weapons = read_weapons(params);
    if (!weapons) return weapons.take_error();
    const std::vector<Weapon>& list = weapons->rows;
    // Looked up by item id counted from the same start as the weapons, so that entry n belongs to
    // weapon n.
    const std::vector<const ItemDescription*> entries =
        find_descriptions(params.descriptions, params.item_id_start, list.size());

    OutputRun run = item_list_run(kKind, params);
    run.rows = list.size();
    run.item_of = [&](size_t n) { return list[n].aegis_name; };
    run.report = report;
    run.files = {weapon_table_file(list)};
    append_worn_item_files(
        run.files, names::item_db, names::item_info,
        WornItems<Weapon>{list, entries, translate, append_server_entry, weapon_description, weapon_info});
    // Has to come before the write, since this is how the run learns which rows were refused.
    hand_refusals(weapons->refusals, run);
    return write_output_run(app, run);
}

}  // namespace tovik::generate
