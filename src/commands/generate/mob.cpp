// The monster generator: identity and job name rows and the server's mob_db.yml entries.
#include "commands/cells/server_values.hpp"
#include "commands/generate/escape.hpp"
#include "commands/generate/generators.hpp"
#include "commands/generate/identity_tables.hpp"
#include "commands/generate/item_entries.hpp"
#include "commands/output/output_files.hpp"
#include "commands/output/output_run.hpp"
#include "commands/output/row_refusals.hpp"
#include "lib/text.hpp"

namespace tovik::generate {

using namespace cells;
using namespace output;

namespace {

namespace names = output_files::mob;
// Handed to the shared checks and to list_run; the two message templates below spell the word out
// themselves, so a new wording has to be changed there too.
constexpr std::string_view kRowKind = "monster";

// Filled in order: the row number counted from 1, then the AI number as given.
constexpr std::string_view kUnknownAi =
    "monster row {}: the AI {} is not one of rAthena's monster types (01 to 13, 17, 19 to 21, 24 to 27)";
constexpr std::string_view kNoDamageTaken =
    "monster row {}: a DamageTaken of 0 is refused by rAthena; give 1 or more (100 is normal)";

// Appends one field at the entry's four-space indent: "Level" and "5" become "    Level: 5". The
// value goes in unescaped, so free text has to be quoted or made a YAML scalar by the caller.
void line(std::string& out, std::string_view key, std::string_view value) {
    out += "    ";
    out += key;
    out += ": ";
    out += value;
    out += '\n';
}

template <class Number>
void number_line(std::string& out, std::string_view key, Number value) {
    line(out, key, std::to_string(value));
}

// Leaves the field out when the value equals left_out. Both arguments deduce the same Number, so
// the literal must match the field's type: 0u for unsigned fields, plain 0 for the signed
// resistances. A mismatch does not compile.
template <class Number>
void number_line_unless(std::string& out, std::string_view key, Number value, Number left_out) {
    if (value != left_out) number_line(out, key, value);
}

}  // namespace

// Builds one monster's whole entry and refuses nothing itself: a value that check_mob rejects
// would still be written here.
std::string mob_db_entry(const MobRow& row, std::uint32_t mob_id) {
    std::string out;
    append_yaml_entry_head(out, mob_id, row.sprite_name, row.mob_name, EntryName::Quoted);
    // The same mob_name that went into the entry head; a row has no separate Japanese name.
    line(out, "JapaneseName", quoted_yaml_name(row.mob_name));
    number_line(out, "Level", row.level);
    number_line(out, "Hp", row.hp);
    number_line_unless(out, "Sp", row.sp, 0u);
    number_line(out, "BaseExp", row.base_exp);
    number_line(out, "JobExp", row.job_exp);
    number_line_unless(out, "MvpExp", row.mvp_exp, 0u);
    number_line(out, "Attack", row.atk_min);
    number_line(out, "Attack2", row.atk_max);
    number_line(out, "Defense", row.def);
    number_line(out, "MagicDefense", row.mdef);
    number_line_unless(out, "Resistance", row.resistance, 0);
    number_line_unless(out, "MagicResistance", row.magic_resistance, 0);
    number_line_unless(out, "Str", row.str, 0u);
    number_line_unless(out, "Agi", row.agi, 0u);
    number_line_unless(out, "Vit", row.vit, 0u);
    number_line_unless(out, "Int", row.int_, 0u);
    number_line_unless(out, "Dex", row.dex, 0u);
    number_line_unless(out, "Luk", row.luk, 0u);
    number_line(out, "AttackRange", row.attack_range);
    number_line(out, "SkillRange", row.skill_range);
    number_line(out, "ChaseRange", row.chase_range);
    line(out, "Size", yaml_scalar(row.size));
    line(out, "Race", yaml_scalar(row.race));
    line(out, "Element", yaml_scalar(row.element));
    number_line(out, "ElementLevel", row.element_level);
    number_line(out, "WalkSpeed", row.walk_speed);
    number_line(out, "AttackDelay", row.attack_delay);
    number_line(out, "AttackMotion", row.attack_motion);
    number_line_unless(out, "ClientAttackMotion", row.client_attack_motion, 0u);
    number_line(out, "DamageMotion", row.damage_motion);
    // 100 is the normal rate and is left out. A 0 differs from 100 and would be written, which is
    // why check_mob has to catch it.
    number_line_unless(out, "DamageTaken", row.damage_taken, 100u);
    // An AI without a known text falls back to its plain number, so the entry can still be built
    // for a row that check_mob refuses.
    line(out, "Ai", mob_ai_text(row.ai).value_or(std::to_string(row.ai)));
    line(out, "Class", yaml_scalar(row.mob_class));
    out += '\n';
    return out;
}

namespace {

// Runs every check without stopping at the first failure, so one row can collect several refusals.
// The index counts from 0 and the messages from 1: index 0 is reported as row 1.
void check_mob(const MobRow& row, size_t index, RowRefusals& refused) {
    refused.check(index, check_aegis_name(kRowKind, index, row.sprite_name));
    refused.check(index, check_not_negative(kRowKind, index, "Resistance", row.resistance));
    refused.check(index, check_not_negative(kRowKind, index, "MagicResistance", row.magic_resistance));
    if (row.damage_taken == 0)
        refused.add(index, make_error(fill_text(kNoDamageTaken, {std::to_string(index + 1)})));
    if (!mob_ai_text(row.ai))
        refused.add(index,
                    make_error(fill_text(kUnknownAi, {std::to_string(index + 1), std::to_string(row.ai)})));
}

}  // namespace

Result<void> generate_mob(App& app, const GenerateMobParams& params, RunReport* report) {
    // Refused monsters are still checked against the files with the others: one refusal names all.
    RowRefusals refused;
    for (size_t i = 0; i < params.mobs.size(); ++i) check_mob(params.mobs[i], i, refused);
    // One name per monster, in row order and with refused rows kept, because the mob_db writer
    // below pairs params.mobs[n] with (*rows)[n].
    std::vector<std::string> sprite_names;
    for (const MobRow& row : params.mobs) sprite_names.push_back(row.sprite_name);
    Result<std::vector<IdentityRow>> rows =
        identity_rows(sprite_names, params.mob_id_start, kRowKind, refused);
    if (!rows) return rows.take_error();

    OutputRun run = list_run("mob", kRowKind, params);
    run.rows = params.mobs.size();
    run.folder_argument = FolderArgument::Utf8OrDot;
    // This lambda and the row writer below hold references to params and rows, so the run must be
    // written before this function returns.
    run.item_of = [&](size_t n) { return params.mobs[n].sprite_name; };
    run.report = report;
    // All three files take their ids from the same identity rows, so a monster has one id
    // throughout.
    run.files = {
        npc_identity_file(*rows, names::npc_identities, "monster id"),
        job_name_file(*rows, names::job_names),
        {names::mob_db,
         {.opening = yaml_database_opening("MOB_DB", 5),
          .blocks = {{.row = [&](size_t n,
                                 std::string& out) { out += mob_db_entry(params.mobs[n], (*rows)[n].id); },
                      .shape = RowShape::YamlList}},
          .id_what = "monster id"}},
    };
    // Must come before the write, which sees only what the run carries.
    hand_refusals(refused, run);
    return write_output_run(app, run);
}

}  // namespace tovik::generate
