#include "commands/import/item_combo_scan.hpp"

#include <optional>
#include <string>

#include "commands/import/unicode_text.hpp"
#include "commands/import/yaml_scalar.hpp"
#include "lib/text.hpp"

namespace tovik {
namespace {

class ComboReader {
   public:
    void line(std::string_view raw);
    std::vector<ItemCombo> finish() {
        emit();
        return std::move(out_);
    }

   private:
    void item_line(std::string name);
    void close_combo() {
        if (!items_.empty()) combos_.push_back(std::move(items_));
        items_.clear();
    }
    void emit() {
        std::string_view script = trim_white_space(script_);
        if (!combos_.empty() && !script.empty())
            out_.push_back(ItemCombo{std::move(combos_), std::string(script)});
    }
    void finish_entry() {
        emit();
        combos_.clear();
        items_.clear();
        script_.clear();
        in_combos_ = true;
        in_script_ = false;
    }
    void script_line(std::string_view raw, std::string_view trimmed) {
        // A block's lines sit deeper than its "Script:" key, so a key beside it (an
        // UnEquipScript at the same depth) ends the script instead of joining it.
        size_t depth = leading_white_space_bytes(raw);
        if ((depth >= 4 && depth > script_key_depth_) || raw.starts_with('\t')) {
            script_.append(trimmed);
            script_ += '\n';
        } else {
            in_script_ = false;  // a shallower line ends the block and is dropped
        }
    }

    bool in_body_ = false, in_combos_ = false, in_script_ = false;
    size_t script_key_depth_ = 0;
    std::vector<std::vector<std::string>> combos_;
    std::vector<std::string> items_;
    std::string script_;
    std::vector<ItemCombo> out_;
};

// An item line is "- " and a name. A plain name holding a colon is a mapping, not an
// item; the test looks at the name without its comment, and a quoted name may hold one.
std::optional<std::string> item_name(std::string_view trimmed) {
    if (!trimmed.starts_with("- ")) return std::nullopt;
    YamlScalar name = read_yaml_scalar(trimmed.substr(2), true);
    if (!name.quoted && name.value.find(':') != std::string::npos) return std::nullopt;
    return std::move(name.value);
}

void ComboReader::item_line(std::string name) {
    if (!name.empty()) items_.push_back(std::move(name));
}

void ComboReader::line(std::string_view raw) {
    std::string_view trimmed = trim_white_space(raw);
    if (trimmed.empty() || trimmed.starts_with('#')) return;
    if (trimmed.size() == 5) {
        if (trimmed == "Body:" || !in_body_) {
            in_body_ = trimmed == "Body:";
            return;
        }
        if (in_script_) return script_line(raw, trimmed);
        if (in_combos_)
            if (auto name = item_name(trimmed)) item_line(std::move(*name));
        return;
    }
    if (!in_body_) return;
    if (trimmed.starts_with("- Combos:")) return finish_entry();
    if (in_script_) return script_line(raw, trimmed);
    if (!in_combos_) return;
    if (trimmed.starts_with("- Combo:")) return close_combo();
    if (auto name = item_name(trimmed)) return item_line(std::move(*name));
    if (trimmed.starts_with("Script:")) {
        in_script_ = true;
        script_key_depth_ = leading_white_space_bytes(raw);
        in_combos_ = false;
        close_combo();
    }
}

}  // namespace

std::vector<ItemCombo> read_item_combos(std::string_view text) {
    ComboReader reader;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        bool ended = end != std::string_view::npos;
        std::string_view line = text.substr(start, ended ? end - start : std::string_view::npos);
        if (ended && line.ends_with('\r')) line.remove_suffix(1);
        reader.line(line);
        if (!ended) break;
        start = end + 1;
    }
    return reader.finish();
}

}  // namespace tovik
