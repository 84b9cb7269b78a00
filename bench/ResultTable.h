#pragma once

#include <optional>
#include <string>
#include <vector>

// The one table the benchmark prints: each figure beside the reference
// measured in the same run, their ratio and the goal it is held to.
struct ResultRow
{
    // RatioPlusBase: the figure at most `limit` times the reference plus
    // `base`. BelowAndRatioAtMost: the figure below `base` and at most
    // `limit` times the reference.
    enum class Goal { RatioAtMost, AbsoluteBelow, RatioPlusBase, BelowAndRatioAtMost, Info };

    std::string measure;
    std::string lines; // deck size, or empty
    double figure = 0.0;
    std::optional<double> extra; // a second figure (a command with its redraw)
    std::optional<double> reference;
    std::string unit; // "ms" or "MB"
    Goal goal = Goal::Info;
    double limit = 0.0; // the ratio or the absolute bound
    double base = 0.0;  // for RatioPlusBase and BelowAndRatioAtMost, in the row's unit
    // The figure the goal is judged on when it is not `figure`.
    std::optional<double> judged;

    std::optional<double> ratio() const;
    // Empty for rows without a goal.
    std::optional<bool> met() const;
};

class ResultTable
{
public:
    void add(ResultRow row) { m_rows.push_back(std::move(row)); }
    void addSeparator() { m_rows.push_back({}); }
    const std::vector<ResultRow> &rows() const { return m_rows; }

    std::string text() const;
    // Rows whose goal was not met.
    int failures() const;

private:
    std::vector<ResultRow> m_rows;
};
