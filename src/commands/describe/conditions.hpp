// Cutting a prepared item script into statements, each with the labels of the conditions over it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovik::describe {

struct ConditionedStatement {
    // The labels of every if, else if and else that holds over the statement, outermost first.
    std::vector<std::string> labels;
    // Trimmed, never empty, without its closing ";".
    std::string statement;

    // The labels joined with a blank; nullopt outside conditions.
    std::optional<std::string> label() const;
};

// A condition over a statement: the text range between the parentheses of its if; an else branch
// holds the condition of its if, negated.
struct Guard {
    size_t begin, end;
    bool negated;
};

// Where one statement of a text stands, [begin, end) before its ";", and the conditions over it,
// outermost first.
struct StatementSpan {
    size_t begin, end;
    std::vector<Guard> guards;
};

// The statements of a text as translate_condition cuts them, by position.
std::vector<StatementSpan> statement_spans(std::string_view text);

// Blocks are read recursively, at any depth; `.@` assignments (already substituted) give no entry.
std::vector<ConditionedStatement> translate_condition(std::string_view prepared);

// A raw script prepared as the translator reads it (comments removed, outer block taken, variables
// substituted) and cut into its statements; empty for a blank script.
std::vector<ConditionedStatement> script_statements(std::string_view script);

// The label of the text between the parentheses of an if: refine, base stat or class; "" (no label)
// for a constant other than 0, which always holds.
std::string condition_label(std::string_view condition);

}  // namespace tovik::describe
