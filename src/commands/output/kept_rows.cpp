#include "commands/output/kept_rows.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "commands/generate/server_values.hpp"
#include "commands/generate/text_rules.hpp"
#include "commands/output/output.hpp"
#include "commands/output/table_rows.hpp"
#include "lib/file_io.hpp"
#include "lib/text.hpp"

namespace tovik::generate {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kConstantHeld =
    "{}: the table already gives {} the id {}; this list would give it {}";
constexpr std::string_view kIdHeld =
    "{}: the table already gives the id {} to {}; this list would give it to {}";
constexpr std::string_view kNothingWritten = "Nothing was written.";
constexpr std::string_view kNotUtf8 = "{} is not UTF-8 text; convert it to UTF-8 or turn off merging";
constexpr std::string_view kOtherRows = "{} {} {} {} that {} not in this list.";
constexpr std::string_view kRewriteAsk = "Generate rewrites them with this list alone. Replace them?";

std::size_t indent_of(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
    return n;
}

// "  - Id: 40068" gives "40068"; nullopt for a line that opens no list item.
std::optional<std::string> list_item_key(std::string_view line) {
    std::string_view rest = trim_white_space(line);
    if (rest.substr(0, 2) != "- ") return std::nullopt;
    rest = rest.substr(2);
    std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view value = trim_white_space(rest.substr(colon + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::vector<LuaField> yaml_items(std::string_view text) {
    std::vector<LuaField> items;
    std::optional<std::size_t> item_indent;
    LuaField* open = nullptr;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = text.substr(at, end - at);
        const std::size_t indent = indent_of(line);
        std::optional<std::string> key = list_item_key(line);
        if (key && (!item_indent || indent == *item_indent)) {
            item_indent = indent;
            items.push_back({.begin = at, .end = end, .key = std::move(*key)});
            open = &items.back();
        } else if (open && (is_blank(line) || indent > *item_indent)) {
            open->end = end;  // the item's own lines and the blank lines after it
        } else {
            open = nullptr;
        }
        at = end;
    }
    return items;
}

std::vector<LuaField> text_rows(std::string_view text) {
    std::vector<LuaField> rows;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = trim_white_space(text.substr(at, end - at));
        if (!line.empty() && line.substr(0, 2) != "//" && line.front() != '#') {
            std::size_t word = line.find_first_of(" \t");
            rows.push_back({.begin = at, .end = end, .key = std::string(line.substr(0, word))});
        }
        at = end;
    }
    return rows;
}

// The transparent list's terminator row "{ 0, 0, 0, 0 }" is no one's row.
bool is_row_key(const std::string& key) {
    return !key.empty() && key != "0";
}

struct NewRow {
    std::string text;
    std::string key;
    std::optional<std::string> number;
};

std::vector<NewRow> new_rows(const RowBlock& block, std::size_t rows) {
    std::vector<NewRow> out;
    for (std::size_t n = 0; n < rows; ++n) {
        NewRow row;
        block.row(n, row.text);
        std::optional<std::vector<LuaField>> found = rows_in(row.text, block.shape, "");
        if (found && !found->empty()) {
            row.key = found->front().key;
            row.number = found->front().number;
        }
        out.push_back(std::move(row));
    }
    return out;
}

bool is_keyed(const OutputFileSpec& spec) {
    return std::any_of(spec.blocks.begin(), spec.blocks.end(),
                       [](const RowBlock& block) { return block.shape != RowShape::None; });
}

bool has_table(const OutputFileSpec& spec) {
    return std::any_of(spec.blocks.begin(), spec.blocks.end(),
                       [](const RowBlock& block) { return !block.table.empty(); });
}

// The file's text for a keyed merge: nullopt when it is new. Client tables may be CP949, the
// generators' own files are UTF-8.
Result<ExistingText> keyed_input(const OutputFileSpec& spec, const fs::path& file) {
    Result<ExistingText> existing = read_existing_bytes(file);
    if (!existing || !*existing) return existing;
    if (!has_table(spec) && !is_valid_utf8(**existing))
        return make_error(fill_text(kNotUtf8, {path_text(file)}));
    return existing;
}

std::string with_separators(std::size_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string name_list(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

}  // namespace

std::optional<std::vector<LuaField>> rows_in(std::string_view text, RowShape shape, std::string_view table) {
    switch (shape) {
        case RowShape::None:
            return std::nullopt;
        case RowShape::LuaFields:
            if (!table.empty() && find_lua_table(text, table)) return lua_fields(text, table);
            return lua_fields(text, "");
        case RowShape::YamlList:
            return yaml_items(text);
        case RowShape::Lines:
            return text_rows(text);
    }
    return std::nullopt;
}

std::vector<std::string> row_keys(const OutputFileSpec& spec, std::size_t rows) {
    std::vector<std::string> keys;
    for (const RowBlock& block : spec.blocks) {
        if (block.shape == RowShape::None) continue;
        for (NewRow& row : new_rows(block, rows))
            if (is_row_key(row.key)) keys.push_back(std::move(row.key));
    }
    return keys;
}

Result<std::size_t> count_other_rows(const OutputFileSpec& spec, const fs::path& file, std::size_t rows,
                                     const std::vector<std::string>& replaced) {
    if (!is_keyed(spec)) return std::size_t{0};
    // A file that cannot be read is not counted: the write that replaces it says what is wrong.
    Result<ExistingText> existing = keyed_input(spec, file);
    if (!existing || !*existing) return std::size_t{0};
    // Blocks whose tables the file does not hold read the same bare rows: each row counts once.
    std::set<std::string> own(replaced.begin(), replaced.end());
    std::map<std::size_t, std::string> found_rows;
    for (const RowBlock& block : spec.blocks) {
        if (block.shape == RowShape::None) continue;
        for (NewRow& row : new_rows(block, rows)) own.insert(std::move(row.key));
        std::optional<std::vector<LuaField>> found = rows_in(**existing, block.shape, block.table);
        if (found)
            for (LuaField& old_row : *found) found_rows.emplace(old_row.begin, std::move(old_row.key));
    }
    return static_cast<std::size_t>(std::count_if(found_rows.begin(), found_rows.end(), [&](const auto& row) {
        return is_row_key(row.second) && !own.count(row.second);
    }));
}

Result<std::optional<std::string>> merge_keyed_rows(const OutputFileSpec& spec, const fs::path& file,
                                                    std::size_t rows,
                                                    const std::vector<std::string>& replaced,
                                                    std::vector<std::string>& refusals) {
    if (!is_keyed(spec)) return std::optional<std::string>();
    Result<ExistingText> existing = keyed_input(spec, file);
    if (!existing) return existing.take_error();
    if (!*existing) return std::optional<std::string>();
    const std::string& text = **existing;
    const TextEncoding encoding = client_text_encoding(text).value_or(TextEncoding::Utf8);
    const std::set<std::string> known(replaced.begin(), replaced.end());
    const std::string name = path_text(file.filename());

    struct Edit {
        std::size_t begin, end;
        std::string text;
    };
    std::vector<Edit> edits;
    std::set<std::size_t> edited;  // row starts: blocks that read the same bare rows edit each once
    std::vector<std::vector<bool>> placed(spec.blocks.size(), std::vector<bool>(rows, false));
    for (std::size_t b = 0; b < spec.blocks.size(); ++b) {
        const RowBlock& block = spec.blocks[b];
        if (block.shape == RowShape::None) continue;
        std::optional<std::vector<LuaField>> found = rows_in(text, block.shape, block.table);
        if (!found) continue;
        const std::vector<NewRow> fresh = new_rows(block, rows);
        std::map<std::string, std::size_t> by_key, by_number;
        for (std::size_t n = 0; n < fresh.size(); ++n) {
            if (is_row_key(fresh[n].key)) by_key.emplace(fresh[n].key, n);
            if (fresh[n].number) by_number.emplace(*fresh[n].number, n);
        }
        for (const LuaField& old_row : *found) {
            if (!is_row_key(old_row.key) || edited.count(old_row.begin)) continue;
            auto same = by_key.find(old_row.key);
            const bool own = known.count(old_row.key) > 0;
            auto edit = [&](std::string with) {
                edited.insert(old_row.begin);
                edits.push_back(Edit{old_row.begin, old_row.end, std::move(with)});
            };
            if (same != by_key.end()) {
                const NewRow& row = fresh[same->second];
                if (!own && old_row.number && row.number && *old_row.number != *row.number)
                    refusals.push_back(
                        fill_text(kConstantHeld, {name, old_row.key, *old_row.number, *row.number}));
                if (placed[b][same->second]) {
                    edit({});  // a second copy goes
                    continue;
                }
                Result<std::string> encoded = encode_rows(row.text, encoding, file);
                if (!encoded) return encoded.take_error();
                edit(std::move(*encoded));
                placed[b][same->second] = true;
            } else if (own) {
                edit({});
            } else if (auto taken = old_row.number ? by_number.find(*old_row.number) : by_number.end();
                       taken != by_number.end()) {
                refusals.push_back(
                    fill_text(kIdHeld, {name, *old_row.number, old_row.key, fresh[taken->second].key}));
            }
        }
    }
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
    std::string kept = text;
    for (const Edit& edit : edits) kept.replace(edit.begin, edit.end - edit.begin, edit.text);

    // The rows that took no old row's place merge as they would into any file.
    OutputFileSpec rest = spec;
    for (std::size_t b = 0; b < rest.blocks.size(); ++b)
        rest.blocks[b].row = [row = spec.blocks[b].row, left = placed[b]](std::size_t n, std::string& out) {
            if (!left[n]) row(n, out);
        };
    if (!is_blank(kept) && has_table(rest)) {
        Result<std::optional<std::string>> merged = merge_client_text(rest, file, kept, rows);
        if (!merged || *merged) return merged;
    }
    const ExistingText base = is_blank(kept) ? ExistingText{} : ExistingText{kept};
    std::string all;
    for (const RowBlock& block : rest.blocks) {
        all += block.lead;
        for (std::size_t n = 0; n < rows; ++n) block.row(n, all);
    }
    return merge_by_mode(spec, base, all);
}

Result<std::vector<std::optional<std::string>>> plan_keyed_run(const fs::path& folder, const OutputRun& run) {
    static const std::vector<std::string> kNone;
    auto replaced = [&](const OutputFileSpec& spec) -> const std::vector<std::string>& {
        if (!run.replaces) return kNone;
        auto found = run.replaces->find(spec.name);
        return found == run.replaces->end() ? kNone : found->second;
    };
    std::vector<std::optional<std::string>> texts(run.files.size());
    if (run.report)
        for (const OutputFileSpec& spec : run.files)
            if (is_keyed(spec)) run.report->written[spec.name] = row_keys(spec, run.rows);
    if (!run.append) {
        if (run.rewrite) return texts;
        std::vector<std::pair<std::string, std::size_t>> counts;
        for (const OutputFileSpec& spec : run.files) {
            Result<std::size_t> count = count_other_rows(spec, folder / spec.name, run.rows, replaced(spec));
            if (!count) return count.take_error();
            counts.emplace_back(spec.name, *count);
        }
        if (std::optional<std::string> question = rewrite_question(counts); question && run.report)
            run.report->question = std::move(question);
        return texts;
    }
    std::vector<std::string> refusals;
    for (std::size_t i = 0; i < run.files.size(); ++i) {
        const OutputFileSpec& spec = run.files[i];
        Result<std::optional<std::string>> merged =
            merge_keyed_rows(spec, folder / spec.name, run.rows, replaced(spec), refusals);
        if (!merged) return merged.take_error();
        texts[i] = std::move(*merged);
    }
    if (!refusals.empty()) return refusals_error(refusals);
    return texts;
}

Error refusals_error(const std::vector<std::string>& refusals) {
    return make_error(first_lines(refusals) + "\n" + std::string(kNothingWritten));
}

std::optional<std::string> rewrite_question(const std::vector<std::pair<std::string, std::size_t>>& counts) {
    std::vector<std::pair<std::size_t, std::vector<std::string>>> groups;
    for (const auto& file_count : counts) {
        const std::size_t count = file_count.second;
        if (count == 0) continue;
        auto group =
            std::find_if(groups.begin(), groups.end(), [count](const auto& g) { return g.first == count; });
        if (group == groups.end())
            groups.push_back({count, {file_count.first}});
        else
            group->second.push_back(file_count.first);
    }
    if (groups.empty()) return std::nullopt;
    std::string text;
    for (const auto& [count, files] : groups) {
        const bool many_files = files.size() > 1;
        text +=
            fill_text(kOtherRows, {name_list(files), many_files ? "hold" : "holds", with_separators(count),
                                   count == 1 ? "row" : "rows", count == 1 ? "is" : "are"}) +
            " ";
    }
    return text + std::string(kRewriteAsk);
}

}  // namespace tovik::generate
