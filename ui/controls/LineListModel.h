#pragma once

#include "deck/LineList.h"

#include <QAbstractListModel>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One change to one line, as the undo history keeps it: the line before and
// after (an insert has no before, a remove no after).
struct LineChange
{
    enum class Kind { Insert, Remove, Replace };
    Kind kind;
    int row;
    std::string before;
    std::string after;
};

// The deck's lines for the line list view: one row per line, shown through
// Latin-1 so that every byte is seen and none is changed.
class LineListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // A row shows at most this many bytes of its line: a line can be of any
    // length (a file with no line ends is one line), and laying out megabytes
    // of text for one row would hold up the view. The line itself stays whole.
    static constexpr std::size_t kShownBytes = 512;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const LineList &lines() const { return m_lines; }
    int count() const { return static_cast<int>(m_lines.count()); }
    // Valid until the next change to the list.
    std::string_view line(int row) const { return m_lines.at(static_cast<std::size_t>(row)); }

    void setLines(LineList lines);
    void setLines(std::vector<std::string> lines);
    void appendLine(std::string_view line);
    // -1 appends.
    void insertLine(int row, std::string_view line);
    // -1 removes nothing.
    void removeLine(int row);
    void replaceLine(int row, std::string_view line);

    // Called with every insert, remove and replace, before the list changes;
    // a new deck (setLines) is not reported.
    void setChangeRecorder(std::function<void(LineChange)> recorder)
    {
        m_recorder = std::move(recorder);
    }

private:
    LineList m_lines;
    std::function<void(LineChange)> m_recorder;
};
