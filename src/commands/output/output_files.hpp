// The file names of every generator, declared once in data/output_files.tsv: the generators,
// clear_generated_files, the tests and the front end's Clear Cache dialog all read that table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Generated: output_files::<generator>::<key> for each file, output_files::kAll for every row.
#include "output_file_names.hpp"

namespace tovik::output::output_files {

// The names of one generator's files, in the order the program lists them (and clears them).
inline std::vector<std::string> names_of(std::string_view generator) {
    std::vector<std::string> names;
    for (const Listed& file : kAll)
        if (file.generator == generator) names.emplace_back(file.name);
    return names;
}

// rAthena loads every item database into one table: those of the other kind folders than `kind`,
// each as "folder/file".
inline std::vector<std::string> other_item_databases(std::string_view kind) {
    std::vector<std::string> others;
    for (const Listed& file : kAll)
        if (file.item_database && file.folder != kind)
            others.push_back(std::string(file.folder) + "/" + std::string(file.name));
    return others;
}

}  // namespace tovik::output::output_files
