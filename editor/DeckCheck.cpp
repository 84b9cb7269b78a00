/*
 * Finds what is wrong or doubtful in the lines of a deck, which it only reads. An item line is
 * read into form values, written back and compared with itself, so the differences show what an
 * unedited Apply would do; further tests look at the limits, the card type's case and repeated
 * descriptors. These rows and the compiler's errors are gathered as two ordered lists, which a
 * merge joins by line and rule. The tests on a single line keep no state and can be run for one
 * line alone, while repeated descriptors need a pass over the deck.
 */
#include "editor/DeckCheck.h"

#include "deck/CardLine.h"
#include "editor/LineFields.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_map>

namespace {

constexpr char kBlank = ' ';
// The distance from a capital to its small letter, 32 in ASCII: 'D' is 68 and 'd' is 100.
constexpr char kCaseBit = 'a' - 'A';

bool isItemLine(std::string_view line)
{
    return !line.empty() && (line[0] == card::kLength || line[0] == card::kDiameter);
}

bool isLowerCaseItem(std::string_view line)
{
    return !line.empty() &&
           (line[0] == card::kLength + kCaseBit || line[0] == card::kDiameter + kCaseBit);
}

std::string_view trimRight(std::string_view text)
{
    const std::size_t end = text.find_last_not_of(kBlank);
    // A text of nothing but blanks has no last character to keep and becomes empty.
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

bool isFourDigits(std::string_view text)
{
    // The width is tested too, because all_of is true for an empty text and would accept a short
    // number.
    return text.size() == card::kRefNo.width &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

char dataTypeOf(std::string_view line)
{
    const std::string_view type = card::field(line, card::kDataType);
    // A line that ends before the data type column counts as having a blank there.
    return type.empty() ? kBlank : type.front();
}

// Card type and reference number: the item a line belongs to.
std::string_view itemOf(std::string_view line)
{
    // Columns count from 1, so the number's last column is also the length of the prefix: one
    // ending in column 5 gives five characters.
    return line.substr(0, card::kRefNo.first + card::kRefNo.width - 1);
}

// A limit as the line holds it: its tag and what follows up to a blank (or
// the other limit's tag), where the form reads it.
struct LimitText
{
    std::size_t column = 0; // 0: none
    std::string_view text;
};

LimitText limitIn(std::string_view line, std::string_view tag, std::string_view otherTag)
{
    // Text beyond the form's longest line is cut off first, so a tag out there is not found and
    // one across the edge is not recognised.
    const std::string_view read = line.substr(0, card::kFormLineMax);
    const std::size_t from = card::kLimitsSearchFrom - 1;
    if (from >= read.size())
        return {};
    const std::size_t at = read.find(tag, from);
    if (at == std::string_view::npos)
        return {};
    // npos is the largest value, so the nearer of the two ends wins and, with neither found, the
    // end of the text does. "MIN=0.5" directly followed by the other tag still ends after the 5.
    std::size_t end = std::min(read.find(kBlank, at), read.find(otherTag, at + tag.size()));
    end = std::min(end, read.size());
    return {at + 1, read.substr(at, end - at)};
}

// Compares a line with its rewritten form. The compare methods report differences by field and
// mark the columns they account for; finish() reports what is left and must come last, since it
// gives the collected changes away. Both texts are held as views, so they must outlive the finder.
class ChangeFinder
{
public:
    ChangeFinder(std::string_view was, std::string_view now)
        : m_was(trimRight(was)), m_now(trimRight(now)),
          m_explained(std::max(m_was.size(), m_now.size()), false)
    {
    }

    bool same() const { return m_was == m_now; }

    // A field read and written in the same columns.
    void compareField(card::Columns columns, ApplyChange::Field field)
    {
        const std::string_view was = trimRight(card::field(m_was, columns));
        const std::string_view now = trimRight(card::field(m_now, columns));
        // Marked whether or not the values differ, so that finish() does not report the same
        // columns a second time.
        explain(columns.first, columns.width);
        if (was != now)
            m_changes.push_back({ApplyChange::Kind::Value, field, std::string(was),
                                 std::string(now), columns.first,
                                 columns.first + columns.width - 1});
    }

    // A limit, found anywhere from its first column on and written at it.
    void compareLimit(const LimitText &was, card::Columns columns, ApplyChange::Field field)
    {
        if (!was.column)
            return;
        const std::string_view now = trimRight(card::field(m_now, columns));
        // Both the place the limit was read from and the place it is written to are marked.
        // Otherwise a moved limit would show up again as a dropped stretch and a rewritten one.
        explain(was.column, was.text.size());
        explain(columns.first, now.size());
        // A changed text comes first: a limit that both changes and moves gives one Value row,
        // without columns.
        if (was.text != now)
            m_changes.push_back(
                {ApplyChange::Kind::Value, field, std::string(was.text), std::string(now)});
        else if (was.column != columns.first)
            m_changes.push_back({ApplyChange::Kind::Moved, field, std::string(was.text),
                                 std::string(now), was.column, columns.first});
    }

    // Every other column that would differ, in stretches; blanks on both
    // sides do not break a stretch.
    std::vector<ApplyChange> finish()
    {
        // The stretch being built. It grows while neighbouring columns differ in the same way: "AB
        // CD" from column 60 on, written back as blanks, gives one Dropped stretch from 60 to 65.
        std::optional<ApplyChange> open;
        for (std::size_t i = 0; i < m_explained.size(); ++i) {
            const char was = i < m_was.size() ? m_was[i] : kBlank;
            const char now = i < m_now.size() ? m_now[i] : kBlank;
            if (was == now) {
                // Equal text, or a column a field has accounted for, ends the stretch; equal
                // blanks outside the fields leave it open.
                if (was != kBlank || m_explained[i])
                    close(open);
                continue;
            }
            if (m_explained[i]) {
                close(open);
                continue;
            }
            const auto kind =
                now == kBlank ? ApplyChange::Kind::Dropped : ApplyChange::Kind::Rewritten;
            // A stretch has one kind, so going from dropped to rewritten columns starts a new one.
            if (open && open->kind != kind)
                close(open);
            if (!open)
                open = ApplyChange{kind, ApplyChange::Field::None, {}, {}, i + 1, i + 1};
            // Moved only by a differing column, so blanks passed over at the end do not lengthen
            // the stretch.
            open->last = i + 1;
        }
        close(open);
        return std::move(m_changes);
    }

private:
    void explain(std::size_t column, std::size_t width)
    {
        // The bound on m_explained matters because a field may reach past the end of both trimmed
        // lines.
        for (std::size_t i = column - 1; i < column - 1 + width && i < m_explained.size(); ++i)
            m_explained[i] = true;
    }

    void close(std::optional<ApplyChange> &open)
    {
        if (!open)
            return;
        // `first` and `last` count from 1 and include both ends; from here on the start counts
        // from 0, so 60 to 65 becomes start 59 and width 6.
        const std::size_t from = open->first - 1;
        const std::size_t width = open->last - from;
        open->was = std::string(from < m_was.size() ? m_was.substr(from, width) : "");
        // The stretch may run past the end of the shorter line, whose absent columns count as
        // blanks.
        open->was.resize(width, kBlank);
        if (open->kind == ApplyChange::Kind::Rewritten) {
            open->becomes = std::string(from < m_now.size() ? m_now.substr(from, width) : "");
            open->becomes.resize(width, kBlank);
        }
        m_changes.push_back(std::move(*open));
        open.reset();
    }

    std::string_view m_was;
    std::string_view m_now;
    std::vector<bool> m_explained;
    std::vector<ApplyChange> m_changes;
};

} // namespace

namespace {

std::vector<ApplyChange> changesOf(std::string_view line, const Decomposition &read)
{
    // Declared before the finder, which keeps a view of this text.
    const std::string written = composeLine(read.fields);
    ChangeFinder finder(line, written);
    if (finder.same())
        return {};
    finder.compareField(card::kRefNo, ApplyChange::Field::RefNo);
    // On lines of other data types the units and limits are not compared as fields, so differences
    // in those columns come out as stretches from finish().
    if (read.fields.dataType == LineFields::Descriptor) {
        finder.compareField(card::kUnits, ApplyChange::Field::Units);
        finder.compareLimit(limitIn(line, card::kMinTag, card::kMaxTag), card::kMin,
                            ApplyChange::Field::Min);
        finder.compareLimit(limitIn(line, card::kMaxTag, card::kMinTag), card::kMax,
                            ApplyChange::Field::Max);
    }
    return finder.finish();
}

DeckProblem problemAt(std::size_t line, DeckProblem::Rule rule, std::string_view value = {})
{
    DeckProblem problem;
    problem.line = line;
    problem.rule = rule;
    problem.value = std::string(value);
    return problem;
}

} // namespace

std::vector<ApplyChange> applyChanges(std::string_view line)
{
    if (!isItemLine(line))
        return {};
    return changesOf(line, decomposeLine(line));
}

bool isNote(DeckProblem::Rule rule)
{
    using Rule = DeckProblem::Rule;
    return rule == Rule::LowerCaseItem || rule == Rule::SecondDescriptor ||
           rule == Rule::MinAboveMax;
}

void lineProblems(std::size_t index, std::string_view line, std::vector<DeckProblem> &problems)
{
    using Rule = DeckProblem::Rule;
    if (isLowerCaseItem(line)) {
        // Nothing else is tested on such a line, so this is its only row from here.
        problems.push_back(problemAt(index, Rule::LowerCaseItem, line.substr(0, 1)));
        return;
    }
    if (!isItemLine(line))
        return;

    const Decomposition read = decomposeLine(line);
    std::vector<ApplyChange> changes = changesOf(line, read);
    if (!changes.empty()) {
        DeckProblem problem = problemAt(index, Rule::ApplyWouldChange);
        problem.changes = std::move(changes);
        problems.push_back(std::move(problem));
    }
    // The limits are compared only when both are given. Equal limits give no note, and the rows
    // pushed before keep their place since MinAboveMax is the last rule.
    if (dataTypeOf(line) != card::kDescriptor || read.fields.min.empty() || read.fields.max.empty())
        return;
    const int min = card::readInteger(read.fields.min);
    const int max = card::readInteger(read.fields.max);
    if (min > max) {
        DeckProblem problem = problemAt(index, Rule::MinAboveMax);
        problem.min = min;
        problem.max = max;
        problems.push_back(std::move(problem));
    }
}

std::string_view descriptorItem(std::string_view line)
{
    // The digits are required because the item serves as a key: a number with blanks or letters
    // names no item to count. The result is a view into `line` and lives no longer than its text.
    if (!isItemLine(line) || dataTypeOf(line) != card::kDescriptor ||
        !isFourDigits(card::field(line, card::kRefNo)))
        return {};
    return itemOf(line);
}

void insertInOrder(std::vector<DeckProblem> &problems, DeckProblem problem)
{
    // Steps back over rows of the same line with a later rule. With MinAboveMax already listed, a
    // SecondDescriptor goes before it; rows of equal rule keep the order they came in.
    auto at = problems.end();
    while (at != problems.begin() && std::prev(at)->line == problem.line &&
           problem.rule < std::prev(at)->rule)
        --at;
    problems.insert(at, std::move(problem));
}

namespace {

// What Apply would change and the notes, by line; the compiler's errors are
// not among them.
std::vector<DeckProblem> applyChangesAndNotes(const LineList &lines)
{
    std::vector<DeckProblem> problems;
    // The keys are views into the deck's lines, which must stay unchanged during the loop.
    std::unordered_map<std::string_view, std::size_t> descriptors;

    std::size_t index = 0;
    for (const std::string_view line : lines) {
        const std::size_t at = index++;
        lineProblems(at, line, problems);
        const std::string_view item = descriptorItem(line);
        if (item.empty())
            continue;
        // try_emplace leaves an entry that exists as it is, so a third descriptor also names the
        // first one and not the second.
        const auto [first, isFirst] = descriptors.try_emplace(item, at);
        if (!isFirst) {
            DeckProblem problem = problemAt(at, DeckProblem::Rule::SecondDescriptor, item);
            problem.otherLine = first->second;
            insertInOrder(problems, std::move(problem));
        }
    }
    return problems;
}

std::vector<DeckProblem> compilerRefusals(const LineList &lines)
{
    std::vector<DeckProblem> refusals;
    for (const DeckError &error : compileDeck(lines, CompilerOutput::ErrorsOnly).errors) {
        // The compiler counts lines from 1, a problem counts them from 0.
        DeckProblem problem = problemAt(error.lineNumber - 1, DeckProblem::Rule::CompilerRefuses);
        problem.fault = error.fault;
        refusals.push_back(std::move(problem));
    }
    return refusals;
}

bool listedBefore(const DeckProblem &a, const DeckProblem &b)
{
    return a.line != b.line ? a.line < b.line : a.rule < b.rule;
}

} // namespace

std::vector<DeckProblem> checkDeck(const LineList &lines)
{
    std::vector<DeckProblem> form = applyChangesAndNotes(lines);
    std::vector<DeckProblem> refusals = compilerRefusals(lines);
    std::vector<DeckProblem> problems;
    problems.reserve(form.size() + refusals.size());
    // A merge needs both lists already ordered by listedBefore. It puts a refusal between the rows
    // of its own line: ApplyWouldChange, CompilerRefuses, then the notes.
    std::merge(std::make_move_iterator(form.begin()), std::make_move_iterator(form.end()),
               std::make_move_iterator(refusals.begin()), std::make_move_iterator(refusals.end()),
               std::back_inserter(problems), listedBefore);
    return problems;
}
