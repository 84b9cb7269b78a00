#pragma once

#include "deck/LineList.h"

#include <QAbstractListModel>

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
    const std::string &line(int row) const { return m_lines.at(static_cast<std::size_t>(row)); }

    void setLines(std::vector<std::string> lines);
    void appendLine(std::string line);
    // -1 appends.
    void insertLine(int row, std::string line);
    // -1 removes nothing.
    void removeLine(int row);
    void replaceLine(int row, std::string line);

private:
    LineList m_lines;
};
