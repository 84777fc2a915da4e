// The NPC generator: identity and job name rows and the server's NPC identity constants.
#include "commands/generate/generators.hpp"
#include "commands/generate/identity_tables.hpp"
#include "commands/output/output_files.hpp"
#include "commands/output/output_run.hpp"
#include "commands/output/row_refusals.hpp"

namespace tovik::generate {

using namespace output;

namespace {

namespace names = output_files::npc;
constexpr std::string_view kRowKind = "NPC";

}  // namespace

Result<void> generate_npc(App& app, const GenerateNpcParams& params, RunReport* report) {
    std::vector<std::string> sprite_names;
    for (const NpcRow& row : params.npcs) sprite_names.push_back(row.sprite_name);
    // A suffix that makes "JT_" a Lua name also makes it a C++ name.
    RowRefusals refused;
    Result<std::vector<IdentityRow>> rows =
        identity_rows(sprite_names, params.npc_id_start, kRowKind, refused);
    if (!rows) return rows.take_error();

    const std::vector<IdentityRow>& identities = *rows;
    OutputRun run = list_run("npc", kRowKind, params);
    run.rows = identities.size();
    run.folder_argument = FolderArgument::Utf8OrDot;
    run.item_of = [&](size_t n) { return identities[n].sprite_name; };
    run.report = report;
    // The server's own form: enum members named as the client tables name them, and the
    // constants exported through its macro.
    run.files = {
        npc_identity_file(identities, names::npc_identities, "NPC id"),
        job_name_file(identities, names::job_names),
        {names::npc_header,
         {.blocks = {{.row =
                          [&](size_t n, std::string& out) {
                              out += "\tJT_" + identities[n].constant_suffix + " = " +
                                     std::to_string(identities[n].id) + ",\n";
                          },
                      .shape = RowShape::Lines}}}},
        {names::script_constants,
         {.blocks = {{.row =
                          [&](size_t n, std::string& out) {
                              out += "\texport_constant_npc(JT_" + identities[n].constant_suffix + ");\n";
                          },
                      .shape = RowShape::Lines}}}},
    };
    hand_refusals(refused, run);
    return write_output_run(app, run);
}

}  // namespace tovik::generate
