// The generate family's commands. Each command's body is the function of its name, in the
// file named beside it.
#include "commands/generate/generators.hpp"
#include "lib/command_modules.hpp"

namespace tovik {
namespace {

constexpr const char* kParams[] = {generate::kParamsKey};

constexpr CommandEntry kCommands[] = {
    {"generate_all", Runs::Sync, generate::generate_all, kParams},            // headgear.cpp
    {"generate_etc", Runs::Sync, generate::generate_etc, kParams},            // etc_items.cpp
    {"read_last_ids", Runs::Sync, generate::read_last_ids},                   // last_ids.cpp
    {"clear_generated_files", Runs::Sync, generate::clear_generated_files},   // clear_files.cpp
    {"generate_package", Runs::Sync, generate::generate_package, kParams},    // package.cpp
    {"generate_weapons", Runs::Sync, generate::generate_weapons, kParams},    // weapons.cpp
    {"generate_mob", Runs::Sync, generate::generate_mob, kParams},            // mob.cpp
    {"generate_npc", Runs::Sync, generate::generate_npc, kParams},            // npc.cpp
    {"generate_garments", Runs::Sync, generate::generate_garments, kParams},  // garments.cpp
    {"generate_shop_npc", Runs::Sync, generate::generate_shop_npc, kParams},  // shop_npc.cpp
};

}  // namespace

namespace generate {

Result<OrderedJson> run_answer(Result<void> done, const RunReport& report) {
    if (!done) return done.take_error();
    OrderedJson answer = OrderedJson::object();
    if (report.question) {
        answer["question"] = *report.question;
        answer["ask"] = report.question_kind == QuestionKind::Moves ? "moves" : "rewrite";
        const QuestionParts& parts = report.question_parts;
        answer["summary"] = parts.summary;
        OrderedJson files = OrderedJson::array();
        for (const auto& [file, rows] : parts.other_rows) files.push_back({{"file", file}, {"rows", rows}});
        if (!files.empty()) answer["files"] = std::move(files);
        OrderedJson moves = OrderedJson::array();
        for (const QuestionMove& move : parts.moves)
            moves.push_back({{"row", move.row},
                             {"item", move.item},
                             {"what", move.what},
                             {"from", move.from},
                             {"to", move.to},
                             {"files", move.files}});
        if (!moves.empty()) answer["moves"] = std::move(moves);
        answer["prompt"] = parts.prompt;
        if (report.question_kind == QuestionKind::Moves) answer["moves_asked"] = report.moves_asked;
        return answer;
    }
    OrderedJson written = OrderedJson::object();
    for (const auto& [file, keys] : report.written) written[file] = keys;
    answer["written"] = std::move(written);
    if (report.note) answer["note"] = *report.note;
    return answer;
}

}  // namespace generate

void register_generate_commands(CommandTable& table) {
    table.add("generate", kCommands);
}

}  // namespace tovik
