/*
 * Numbers a list of sprite names and describes the two client tables that hold them, one mapping
 * JT_ constants to ids and one mapping those constants to sprite names. identity_rows runs first,
 * and its vector feeds both file descriptions. Their row writers capture that vector by reference,
 * so it must stay alive and unchanged until the files are written.
 */
#include "commands/generate/identity_tables.hpp"

#include "commands/generate/constant_names.hpp"
#include "commands/generate/escape.hpp"
#include "commands/output/row_refusals.hpp"

namespace tovik::generate {

using namespace output;

Result<std::vector<IdentityRow>> identity_rows(const std::vector<std::string>& sprite_names,
                                               std::uint32_t id_start, std::string_view row_kind,
                                               RowRefusals& refused) {
    std::string ids_name = std::string(row_kind) + " ids";
    // Checked before the loop so that the 32-bit addition below cannot wrap.
    if (Result<void> range = check_id_range(ids_name, id_start, sprite_names.size()); !range)
        return range.take_error();
    std::vector<IdentityRow> rows;
    rows.reserve(sprite_names.size());
    for (size_t i = 0; i < sprite_names.size(); ++i) {
        // With an id start of 1000, the name at index 2 gets id 1002.
        IdentityRow row{sprite_names[i], npc_constant_name(sprite_names[i]),
                        id_start + static_cast<std::uint32_t>(i)};
        // The suffix becomes part of Lua names (and of C++ names for NPCs): "ice-bat.2" cannot.
        refused.check(i, check_lua_identifier("JT_" + row.constant_suffix, row_kind, i));
        // A refused row is kept too, so that index n still means the same row as in the input and
        // later ids do not shift.
        rows.push_back(std::move(row));
    }
    return rows;
}

OutputFileSpec npc_identity_file(const std::vector<IdentityRow>& rows, const output_files::Listed& file,
                                 std::string_view id_what) {
    // "jobtbl" is the client's name: the job name rows index it, so a new file must define it.
    return {file,
            {.mode = MergeMode::BraceTable,
             .opening = "jobtbl = {\n",
             .blocks = {{.row =
                             [&rows](size_t n, std::string& out) {
                                 out += "\tJT_" + rows[n].constant_suffix + " = " +
                                        std::to_string(rows[n].id) + ",\n";
                             },
                         .table = "jobtbl",
                         .shape = RowShape::LuaFields}},
             .id_what = std::string(id_what),
             .id_in_value = true}};
}

// Its keys are the constants npc_identity_file defines, so both need the same rows. Only the
// sprite name is escaped; the suffix is held to Lua's name rules by identity_rows.
OutputFileSpec job_name_file(const std::vector<IdentityRow>& rows, const output_files::Listed& file) {
    return {file,
            {.mode = MergeMode::BraceTable,
             .opening = "JobNameTable = {\n",
             .blocks = {{.row =
                             [&rows](size_t n, std::string& out) {
                                 out += "\t[jobtbl.JT_" + rows[n].constant_suffix + "] = \"" +
                                        escape_lua_string(rows[n].sprite_name) + "\",\n";
                             },
                         .table = "JobNameTable",
                         .shape = RowShape::LuaFields}}}};
}

}  // namespace tovik::generate
