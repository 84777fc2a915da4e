#include "commands/generate/identity_tables.hpp"

#include "commands/generate/constant_names.hpp"
#include "commands/generate/escape.hpp"
#include "commands/generate/table_rows.hpp"

namespace tovik::generate {

Result<std::vector<IdentityRow>> identity_rows(const std::vector<std::string>& sprite_names,
                                               std::uint32_t id_start, std::string_view row_kind) {
    std::string ids_name = std::string(row_kind) + " ids";
    if (Result<void> range = check_id_range(ids_name, id_start, sprite_names.size()); !range)
        return range.take_error();
    std::vector<IdentityRow> rows;
    rows.reserve(sprite_names.size());
    for (size_t i = 0; i < sprite_names.size(); ++i) {
        IdentityRow row{sprite_names[i], npc_constant_name(sprite_names[i]),
                        id_start + static_cast<std::uint32_t>(i)};
        // The suffix becomes part of Lua names (and of C++ names for NPCs): "ice-bat.2" cannot.
        if (Result<void> name = check_lua_identifier("JT_" + row.constant_suffix, row_kind, i); !name)
            return name.take_error();
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string npc_identity_table(const ExistingText& existing, const std::vector<IdentityRow>& rows) {
    std::string text;
    for (const IdentityRow& row : rows) text += "\tJT_" + row.constant_suffix + " = " + std::to_string(row.id) + ",\n";
    return merge_table_rows(existing, "NPCIDENTITY = {\n", text, CutRule::A);
}

std::string job_name_table(const ExistingText& existing, const std::vector<IdentityRow>& rows) {
    std::string text;
    for (const IdentityRow& row : rows)
        text += "\t[jobtbl.JT_" + row.constant_suffix + "] = \"" + escape_lua_string(row.sprite_name) + "\",\n";
    return merge_table_rows(existing, "JobNameTable = {\n", text, CutRule::A);
}

}  // namespace tovik::generate
