/*
 * Gathers the faults of a run's rows as pairs of row index and text, and gives them back as lines,
 * as a mark per row or as one error. Gathering keeps the order of the calls; row order comes from
 * lines(), which sorts a copy, and error() and hand_refusals rely on it for theirs.
 */
#include "commands/output/row_refusals.hpp"

#include <algorithm>
#include <iterator>

#include "lib/text.hpp"

namespace tovik::output {
namespace {

constexpr std::string_view kNothingWritten = "Nothing was written.";
constexpr std::string_view kMoreLines = "... and {} more";

}  // namespace

void RowRefusals::add(std::size_t row_index, Error error) {
    faults_.emplace_back(row_index, std::move(error.text));
}

void RowRefusals::append(RowRefusals&& later) {
    if (faults_.empty()) {
        faults_ = std::move(later.faults_);
        return;
    }
    faults_.insert(faults_.end(), std::make_move_iterator(later.faults_.begin()),
                   std::make_move_iterator(later.faults_.end()));
}

std::vector<std::string> RowRefusals::lines() const {
    std::vector<std::pair<std::size_t, std::string>> sorted = faults_;
    // Stable, so that two faults of one row keep the order they were added in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> lines;
    lines.reserve(sorted.size());
    for (auto& fault : sorted) lines.push_back(std::move(fault.second));
    return lines;
}

std::vector<bool> RowRefusals::refused_rows(std::size_t count) const {
    std::vector<bool> refused(count, false);
    // An index of `count` or more is passed over, as it would write outside the vector.
    for (const auto& fault : faults_)
        if (fault.first < count) refused[fault.first] = true;
    return refused;
}

void hand_refusals(const RowRefusals& refused, OutputRun& run) {
    run.refused_rows = refused.refused_rows(run.rows);
    run.row_refusal_lines = refused.lines();
    // error() is asked for only when there is a fault, as with none it would still say that
    // nothing was written.
    if (!refused.empty()) run.row_refusal = refused.error();
}

Error RowRefusals::error() const {
    if (faults_.size() == 1) return make_error(faults_.front().second);
    return make_error(first_lines(lines()) + "\n" + std::string(kNothingWritten));
}

std::string first_lines(const std::vector<std::string>& lines, std::size_t shown) {
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < shown; ++i) text += (i ? "\n" : "") + lines[i];
    // Five lines with `shown` 2 give two lines and "... and 3 more".
    if (lines.size() > shown) text += "\n" + fill_text(kMoreLines, {std::to_string(lines.size() - shown)});
    return text;
}

}  // namespace tovik::output
