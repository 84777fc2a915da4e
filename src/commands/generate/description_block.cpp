/*
 * Builds an item's description block: its text, then the translated script, then the combos, with
 * the kind lines kept apart. Translation goes through a ScriptTranslator, which may be backed by a
 * shared store that works out the item scripts ahead on several threads. That store can be filled
 * before the translator is handed out, or while the caller's work is already asking it for lines.
 * It keeps views into the descriptions, so these must stay alive and unchanged as long as such a
 * translator is used.
 */
#include "commands/generate/description_block.hpp"

#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

#include "commands/cells/text_rules.hpp"
#include "lib/parallel.hpp"

namespace tovik::generate {
namespace {

struct PositionLine {
    std::string_view code;
    std::string_view line;
};

// The first entry is also the answer for unknown codes, so "U" has to stay in front.
constexpr std::array<PositionLine, 7> kPositionLines = {{
    {"U", "Position: ^6666CCUpper^000000"},
    {"M", "Position: ^6666CCMiddle^000000"},
    {"L", "Position: ^6666CCLower^000000"},
    {"UM", "Position: ^6666CCUpper & Middle^000000"},
    {"UL", "Position: ^6666CCUpper & Lower^000000"},
    {"ML", "Position: ^6666CCMiddle & Lower^000000"},
    {"UML", "Position: ^6666CCUpper, Middle & Lower^000000"},
}};

// Fewer scripts a thread are not worth starting it for.
constexpr std::size_t kScriptsPerThread = 64;

// The lines of a run's scripts, worked out ahead on several threads; a script asked for before
// its turn is translated by the asker, or waited for when a thread has it in hand.
class AheadLines {
   public:
    AheadLines(const ItemDescriptions& descriptions, ScriptTranslator translate)
        : translate_(std::move(translate)) {
        // Items with the same script share one place, so it is translated once. Combo scripts are
        // not gathered here.
        for (const auto& [id, entry] : descriptions)
            if (!entry.script.empty() && index_.emplace(entry.script, scripts_.size()).second)
                scripts_.push_back(entry.script);
        // The result vectors get their full size before any thread starts; threads then write to
        // separate elements and nothing is reallocated under them.
        lines_.resize(scripts_.size());
        failures_.resize(scripts_.size());
        // Atomics can't be copied or moved, so the vector is built at its final size and moved in
        // whole. Its elements start at 0, which is kWaiting.
        states_ = std::vector<std::atomic<int>>(scripts_.size());
    }

    // Translates the scripts no one took yet, in turn, until all are done or stop() is called.
    void work_ahead() {
        run_on_threads(worker_count(scripts_.size(), kScriptsPerThread), [this] {
            // The shared counter gives each thread a different index. take() is still needed,
            // since an asker may have claimed that script already.
            for (std::size_t i = next_++; i < scripts_.size() && !stop_; i = next_++)
                if (take(i)) work(i);
        });
    }
    // The scripts not begun are left to whoever asks for them.
    void stop() { stop_ = true; }

    // The first script's failure, once work_ahead() has done them all.
    std::exception_ptr failure() const {
        for (const std::exception_ptr& failed : failures_)
            if (failed) return failed;
        return nullptr;
    }

    // May be called from several threads, also while work_ahead() runs. A script that was not
    // gathered is translated on the spot and not stored.
    std::vector<std::string> lines(std::string_view script) {
        const auto found = index_.find(script);
        if (found == index_.end()) return translate_(script);
        const std::size_t i = found->second;
        if (take(i)) {
            work(i);
        } else {
            // The acquire load pairs with the release store in work(), so the lines or the failure
            // are fully visible once kDone is seen.
            for (int state = states_[i].load(std::memory_order_acquire); state != kDone;
                 state = states_[i].load(std::memory_order_acquire))
                states_[i].wait(state, std::memory_order_acquire);
        }
        if (failures_[i]) std::rethrow_exception(failures_[i]);
        // Returns a copy because other items may ask for the same script.
        return lines_[i];
    }

   private:
    enum : int { kWaiting, kTaken, kDone };

    // Of several callers, just one can move the state from kWaiting to kTaken; the winner must
    // then call work(), or waiters would never wake.
    bool take(std::size_t i) {
        int waiting = kWaiting;
        return states_[i].compare_exchange_strong(waiting, kTaken, std::memory_order_acq_rel);
    }
    // A failure goes to whoever asks for the script, as translating it then would give it.
    void work(std::size_t i) {
        try {
            lines_[i] = translate_(scripts_[i]);
        } catch (...) {
            failures_[i] = std::current_exception();
        }
        // Reached after a failure too, so waiters are released either way. The result must be
        // written before this store.
        states_[i].store(kDone, std::memory_order_release);
        states_[i].notify_all();
    }

    std::vector<std::string_view> scripts_;
    std::unordered_map<std::string_view, std::size_t> index_;  // script: its place
    ScriptTranslator translate_;
    std::vector<std::vector<std::string>> lines_;
    std::vector<std::exception_ptr> failures_;
    std::vector<std::atomic<int>> states_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
};

// The translator shares ownership of the store, which therefore lives as long as any copy of the
// translator.
ScriptTranslator asking(const std::shared_ptr<AheadLines>& ahead) {
    return [ahead](std::string_view script) { return ahead->lines(script); };
}

// Codes match exactly, letter order included; any other code, or an empty one, gives the Upper
// line.
std::string_view position_line(std::string_view code) {
    for (const PositionLine& entry : kPositionLines)
        if (entry.code == code) return entry.line;
    return kPositionLines[0].line;
}

}  // namespace

const ItemDescription* find_description(const ItemDescriptions& descriptions, std::uint32_t item_id) {
    // Keys are compared as plain decimal text, so a key written "0501" is not found for 501.
    auto found = descriptions.find(std::to_string(item_id));
    return found == descriptions.end() ? nullptr : &found->second;
}

// Entry n belongs to first_id + n and is null where that item has no description.
std::vector<const ItemDescription*> find_descriptions(const ItemDescriptions& descriptions,
                                                      std::uint32_t first_id, std::size_t count) {
    std::vector<const ItemDescription*> entries(count);
    for (std::size_t n = 0; n < count; ++n)
        entries[n] = find_description(descriptions, first_id + static_cast<std::uint32_t>(n));
    return entries;
}

// Returns after every gathered script is done, and throws the first failure in gathering order
// even if nobody would ask for that script.
ScriptTranslator translated_ahead(const ItemDescriptions& descriptions, const ScriptTranslator& translate) {
    auto ahead = std::make_shared<AheadLines>(descriptions, translate);
    ahead->work_ahead();
    if (std::exception_ptr failed = ahead->failure()) std::rethrow_exception(failed);
    return asking(ahead);
}

Result<void> work_while_translating(const ItemDescriptions& descriptions, const ScriptTranslator& translate,
                                    std::shared_ptr<void>& lines,
                                    const std::function<Result<void>(const ScriptTranslator&)>& work) {
    auto ahead = std::make_shared<AheadLines>(descriptions, translate);
    // Set before the work starts, so the caller holds a share of the store and decides how long
    // the results outlive this call.
    lines = ahead;
    const ScriptTranslator translator = asking(ahead);
    Result<void> done;
    run_side_by_side(
        [&] {
            // The translation stops with the work, also when the work throws.
            struct Stop {
                AheadLines& ahead;
                ~Stop() { ahead.stop(); }
            } stop{*ahead};
            // A failed translation surfaces here when the work asks for that script; one it never
            // asks for goes unreported, unlike in translated_ahead().
            done = work(translator);
        },
        [&] { ahead->work_ahead(); });
    return done;
}

std::vector<std::string> combo_item_names(std::string_view names_part) {
    std::vector<std::string> names = cells::comma_names(names_part);
    for (std::string& name : names)
        for (char& c : name)
            if (c == '_') c = ' ';
    return names;
}

// The names Red_Cap and Blue_Cap give the header "^009900[ Red Cap + Blue Cap ]^000000", followed
// by the lines of the script behind the bar.
std::vector<std::string> describe_combos(std::string_view combos, const ScriptTranslator& translate) {
    std::vector<std::string> lines;
    for (std::string_view raw : cells::text_lines(combos)) {
        std::string_view line = trim_white_space(raw);
        if (line.empty()) continue;
        // The first bar splits the line, so later bars stay in the script. Without a bar the combo
        // has a header and no script lines.
        size_t bar = line.find('|');
        std::string_view names_part = line.substr(0, bar);
        std::string_view script =
            bar == std::string_view::npos ? std::string_view{} : trim_white_space(line.substr(bar + 1));
        std::vector<std::string> names = combo_item_names(names_part);
        // Without names there is no header to stand under, so the script is dropped as well.
        if (names.empty()) continue;
        std::string header = "^009900[ ";
        for (size_t i = 0; i < names.size(); ++i) {
            if (i > 0) header += " + ";
            header += names[i];
        }
        header += " ]^000000";
        lines.push_back(std::move(header));
        if (!script.empty())
            for (std::string& translated : translate(script)) lines.push_back(std::move(translated));
    }
    return lines;
}

DescriptionBlock build_description_block(const ItemDescription* entry, std::vector<std::string> kind_lines,
                                         const ScriptTranslator& translate) {
    DescriptionBlock block;
    block.kind_lines = std::move(kind_lines);
    // An item with an empty description still gets its script and combo lines below the
    // placeholder.
    if (!entry || entry->description.empty()) {
        block.lines.emplace_back(kPlaceholderLine);
    } else {
        block.lines = cells::normalized_lines(entry->description);
    }
    std::vector<std::string> script_lines;
    std::vector<std::string> combo_lines;
    if (entry) {
        if (!entry->script.empty()) script_lines = translate(entry->script);
        combo_lines = describe_combos(entry->combos, translate);
    }
    // The spacer separates two parts, so it is left out when either side is empty.
    if (!block.lines.empty() && (!script_lines.empty() || !combo_lines.empty()))
        block.lines.emplace_back(kSpacerLine);
    for (std::string& line : script_lines) block.lines.push_back(std::move(line));
    for (std::string& line : combo_lines) block.lines.push_back(std::move(line));
    return block;
}

std::vector<std::string> headgear_kind_lines(const ItemRow& row, bool costume) {
    std::vector<std::string> lines;
    lines.emplace_back(costume ? "Class: ^6666CCCostume^000000" : "Class: ^6666CCHeadgear^000000");
    // Compared as text: an empty cell or "0" leaves the defense line out.
    if (!row.defense.empty() && row.defense != "0")
        lines.push_back("Defense:^CC0000 " + row.defense + "^000000");
    lines.emplace_back(position_line(row.position));
    lines.push_back("Weight:^009900 " + row.weight + "^000000");
    std::optional<std::int32_t> refine = cells::read_i32_text(row.refineable);
    // A costume is shown as not refineable whatever its cell says; so is headgear whose cell is 0,
    // negative or yields no number.
    if (!costume && refine && *refine > 0) {
        lines.emplace_back("Refine:^009900 Refineable^000000");
    } else {
        lines.emplace_back("Refine:^CC0000Not Refineable^000000");
    }
    return lines;
}

}  // namespace tovik::generate
