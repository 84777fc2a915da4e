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

// Blocks are read recursively, at any depth; `.@` assignments (already substituted) give no entry.
std::vector<ConditionedStatement> translate_condition(std::string_view prepared);

// A raw script prepared as the translator reads it (comments removed, outer block taken, variables
// substituted) and cut into its statements; empty for a blank script.
std::vector<ConditionedStatement> script_statements(std::string_view script);

// The label of the text between the parentheses of an if: refine, base stat or class.
std::string condition_label(std::string_view condition);

}  // namespace tovik::describe
