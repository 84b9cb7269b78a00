/*
 * Serves a list of byte strings to Qt views and announces each change through the model's signals,
 * so attached views stay in step. An edit first settles or checks its row, then reports to the
 * recorder if one is set, and only then touches m_lines.
 */
#include "ui/controls/LineListModel.h"

#include <algorithm>

int LineListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant LineListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const std::string_view text = line(index.row());
        // Latin-1 maps one byte to one character, so the cut never splits one: a 600-byte line
        // shows its first 512.
        const std::size_t shown = std::min(text.size(), kShownBytes);
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(shown));
    }
    return {};
}

void LineListModel::setLines(LineList lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void LineListModel::setLines(std::vector<std::string> lines)
{
    beginResetModel();
    m_lines.assign(std::move(lines));
    endResetModel();
}

void LineListModel::appendLine(std::string_view line)
{
    insertLine(-1, line);
}

void LineListModel::insertLine(int row, std::string_view line)
{
    // Settled before recording, so the recorder gets the real position: with 3 lines, -1 becomes
    // 3.
    if (row < 0 || row > count())
        row = count();
    if (m_recorder)
        m_recorder({LineChange::Kind::Insert, row, {}, std::string(line)});
    beginInsertRows(QModelIndex(), row, row);
    m_lines.insert(static_cast<std::size_t>(row), line);
    endInsertRows();
}

void LineListModel::removeLine(int row)
{
    if (row < 0 || row >= count())
        return;
    // The text is copied now, as the removal ends the view's validity.
    if (m_recorder)
        m_recorder({LineChange::Kind::Remove, row, std::string(this->line(row)), {}});
    beginRemoveRows(QModelIndex(), row, row);
    m_lines.remove(static_cast<std::size_t>(row));
    endRemoveRows();
}

void LineListModel::replaceLine(int row, std::string_view line)
{
    if (row < 0 || row >= count())
        return;
    if (m_recorder)
        m_recorder(
            {LineChange::Kind::Replace, row, std::string(this->line(row)), std::string(line)});
    m_lines.replace(static_cast<std::size_t>(row), line);
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}
