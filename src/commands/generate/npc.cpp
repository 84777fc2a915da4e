// The NPC generator: identity and job name rows and the server's NPC identity constants.
#include "commands/generate/generators_more.hpp"
#include "commands/generate/identity_tables.hpp"
#include "commands/generate/output.hpp"

namespace tovik::generate {
namespace {

constexpr std::string_view kNpcHeaderFile = "npc.hpp";
constexpr std::string_view kScriptConstantsFile = "script_constants.hpp";

}  // namespace

Result<void> generate_npc(App& app, const GenerateNpcParams& params) {
    std::vector<std::string> sprite_names;
    for (const NpcRow& row : params.npcs) sprite_names.push_back(row.sprite_name);
    // A suffix that makes "JT_" a Lua name also makes "NPCIDENTITY_" a C++ name.
    Result<std::vector<IdentityRow>> rows = identity_rows(sprite_names, params.npc_id_start, "NPC");
    if (!rows) return rows.take_error();

    Result<std::filesystem::path> folder = generated_output_dir(app, "npc");
    if (!folder) return folder.take_error();
    Result<std::vector<ExistingText>> existing = read_existing_texts(
        *folder, {kNpcIdentityFile, kJobNameFile, kNpcHeaderFile, kScriptConstantsFile}, params.append);
    if (!existing) return existing.take_error();

    std::string enum_rows;
    std::string constant_rows;
    for (const IdentityRow& row : *rows) {
        std::string id = std::to_string(row.id);
        enum_rows += "\tNPCIDENTITY_" + row.constant_suffix + " = " + id + ",\n";
        constant_rows += "export const NPCIDENTITY_" + row.constant_suffix + " = " + id + ";\n";
    }
    Result<void> written = write_output_files(*folder, {
        {std::string(kNpcIdentityFile), npc_identity_table((*existing)[0], *rows)},
        {std::string(kJobNameFile), job_name_table((*existing)[1], *rows)},
        {std::string(kNpcHeaderFile), append_rows((*existing)[2], "", enum_rows)},
        {std::string(kScriptConstantsFile), append_rows((*existing)[3], "", constant_rows)},
    });
    if (!written) return written;
    open_output_folder(app, *folder, FolderArgument::Utf8OrDot);
    return {};
}

}  // namespace tovik::generate
