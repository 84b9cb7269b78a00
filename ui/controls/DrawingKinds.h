#pragma once

#include <QFont>
#include <QString>

#include <cstddef>
#include <map>
#include <optional>

// A font's key, made again only when the font changes: every row or label of
// a widget has the same font, whose key takes longer to make than a row takes
// to draw.
class FontKey
{
public:
    const QString &of(const QFont &font)
    {
        if (!m_font || !(*m_font == font)) {
            m_font = font;
            m_key = font.key();
        }
        return m_key;
    }

private:
    std::optional<QFont> m_font;
    QString m_key;
};

// Verdicts on kinds of drawing (a style, a font, colours, a state...), each
// reached once, by drawing the first of its kind both ways and comparing. A
// few kinds in all while a style stays: a change of style or colours starts
// afresh.
template <typename Kind> class KindVerdicts
{
public:
    // The verdict on `kind`; `judge()` reaches it the first time.
    template <typename Judge> bool of(const Kind &kind, Judge &&judge)
    {
        const auto known = m_verdicts.find(kind);
        if (known != m_verdicts.end())
            return known->second;
        const bool verdict = judge();
        if (m_verdicts.size() >= kKept)
            m_verdicts.clear();
        m_verdicts.emplace(kind, verdict);
        return verdict;
    }

private:
    static constexpr std::size_t kKept = 64;
    std::map<Kind, bool> m_verdicts;
};
