// The generate family's commands: a generator's command is one row of the table, the few bodies
// that do more are the functions of their names, in the files named beside them.
#include <type_traits>

#include "commands/describe/translate.hpp"
#include "commands/generate/generators.hpp"
#include "lib/command_modules.hpp"
#include "lib/json_string_writer.hpp"
#include "lib/text.hpp"

namespace tovik {
namespace {

using output::RunReport;

// The params record a generator takes.
template <class Generator>
struct ParamsOf;
template <class Params, class... Rest>
struct ParamsOf<Result<void> (*)(App&, const Params&, Rest...)> {
    using type = Params;
};

// A generator's command: its params record read, the generator run, the run's answer written. The
// item generators are given the item script translator, the garment generator also where the robe
// sprite templates are looked for.
template <auto generator>
Result<void> generator_command(const Args& args, App& app, AnswerWriter& out) {
    using Params = typename ParamsOf<decltype(generator)>::type;
    const auto params = args.record<Params>(generate::kParamsKey);
    RunReport report;
    const auto run = [&](const auto&... given) { return generator(app, params, given..., &report); };
    Result<void> done = [&] {
        if constexpr (std::is_invocable_v<decltype(generator), App&, const Params&, RunReport*>)
            return run();
        else if constexpr (std::is_invocable_v<decltype(generator), App&, const Params&,
                                               const generate::ScriptTranslator&, RunReport*>)
            return run(generate::translated_ahead(params.descriptions, translate_item_script));
        else
            return run(generate::translated_ahead(params.descriptions, translate_item_script),
                       generate::default_robe_template_roots());
    }();
    return generate::write_run_answer(out, std::move(done), report);
}

constexpr const char* kParams[] = {generate::kParamsKey};

constexpr CommandEntry kCommands[] = {
    {"generate_all", Runs::Sync, generate::generate_all, kParams},  // headgear.cpp
    {"generate_etc", Runs::Sync, generator_command<generate::generate_etc_items>, kParams},
    {"read_last_ids", Runs::Sync, generate::read_last_ids},                  // last_ids.cpp
    {"clear_generated_files", Runs::Sync, generate::clear_generated_files},  // clear_files.cpp
    {"generate_package", Runs::Sync, generator_command<generate::generate_package>, kParams},
    {"generate_weapons", Runs::Sync, generator_command<generate::generate_weapons>, kParams},
    {"generate_mob", Runs::Sync, generator_command<generate::generate_mob>, kParams},
    {"generate_npc", Runs::Sync, generator_command<generate::generate_npc>, kParams},
    {"generate_garments", Runs::Sync, generator_command<generate::generate_garments>, kParams},
    {"generate_shop_npc", Runs::Sync, generator_command<generate::generate_shop_npc>, kParams},
};

}  // namespace

namespace generate {

using namespace output;

namespace {

// A text as the dispatcher's encoder writes it: put straight out when it is UTF-8, else with its
// bad bytes replaced as the encoder replaces them.
void write_json_text(AnswerWriter& out, std::string_view text) {
    if (!is_valid_utf8(text)) {
        out.append(OrderedJson(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        return;
    }
    char* at = out.room(json_string_room(text.size()));
    out.wrote(put_json_string(at, text));
}

// The answer of a run that asked instead of writing.
OrderedJson question_answer(const RunReport& report) {
    OrderedJson answer = OrderedJson::object();
    answer["question"] = *report.question;
    answer["ask"] = report.question_kind == QuestionKind::Moves   ? "moves"
                    : report.question_kind == QuestionKind::Edits ? "edits"
                                                                  : "rewrite";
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
    OrderedJson edits = OrderedJson::array();
    for (const QuestionEdit& edit : parts.edits)
        edits.push_back({{"row", edit.row},
                         {"item", edit.item},
                         {"file", edit.file},
                         {"standing", edit.standing},
                         {"written", edit.written}});
    if (!edits.empty()) answer["edits"] = std::move(edits);
    answer["prompt"] = parts.prompt;
    if (report.question_kind == QuestionKind::Moves) answer["moves_asked"] = report.moves_asked;
    if (report.question_kind == QuestionKind::Edits) answer["edits_asked"] = report.edits_asked;
    return answer;
}

}  // namespace

Result<void> write_run_answer(AnswerWriter& out, Result<void> done, RunReport& run_report) {
    // The report, its keys and what the run left in it are freed after the answer.
    const auto kept = std::make_shared<RunReport>(std::move(run_report));
    out.leave(kept);
    const RunReport& report = *kept;
    if (!done) return done.take_error();
    if (report.question) {
        out.append(question_answer(report).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        return {};
    }
    std::size_t bytes = 32;
    for (const auto& [file, keys] : report.written)
        for (const std::string& key : keys) bytes += key.size() + 3;
    out.expect(bytes);
    out.append("{\"written\":{");
    bool first_file = true;
    for (const auto& [file, keys] : report.written) {
        if (!first_file) out.append(",");
        first_file = false;
        write_json_text(out, file);
        out.append(":[");
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (k > 0) out.append(",");
            write_json_text(out, keys[k]);
            out.part_done();
        }
        out.append("]");
    }
    out.append("}");
    if (report.note) {
        out.append(",\"note\":");
        write_json_text(out, *report.note);
    }
    out.append("}");
    return {};
}

}  // namespace generate

void register_generate_commands(CommandTable& table) {
    table.add("generate", kCommands);
}

}  // namespace tovik
