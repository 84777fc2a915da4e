// The client's NPC identity and job name tables, written alike for monsters and NPCs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/output/output_run.hpp"
#include "commands/output/row_refusals.hpp"
#include "lib/result.hpp"

namespace tovik::output {
class RowRefusals;
}  // namespace tovik::output

namespace tovik::generate {

struct IdentityRow {
    std::string sprite_name;
    std::string constant_suffix;  // npc_constant_name of the sprite name
    std::uint32_t id = 0;
};

// Numbers the sprite names from `id_start`. Fails before anything is written when an id would
// pass 4294967295; a "JT_" constant that would not be a Lua name is a fault of its row in `refused`.
Result<std::vector<IdentityRow>> identity_rows(const std::vector<std::string>& sprite_names,
                                               std::uint32_t id_start, std::string_view row_kind,
                                               output::RowRefusals& refused);

// "jobtbl = {\n" ... "\tJT_{} = {},\n" ... "}\n" as `file`, merged by CutRule::LastBrace (inside
// the client's jobtbl when the file holds it); the ids are numbers of `id_what`.
output::OutputFileSpec npc_identity_file(const std::vector<IdentityRow>& rows,
                                         const output::output_files::Listed& file, std::string_view id_what);

// "JobNameTable = {\n" ... "\t[jobtbl.JT_{}] = \"{}\",\n" ... "}\n" as `file`, merged by
// CutRule::LastBrace (inside the client's JobNameTable when the file holds it).
output::OutputFileSpec job_name_file(const std::vector<IdentityRow>& rows,
                                     const output::output_files::Listed& file);

}  // namespace tovik::generate
