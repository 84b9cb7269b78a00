/*
 * Reads a PDF far enough to tell which characters its pages show and where, and groups them into
 * words and lines. read() indexes the objects by scanning the bytes, follows the trailer to the
 * catalog and page tree, loads each page's fonts and runs its content through PageReader, which
 * yields glyphs in drawing order. pageText() and words() then work from those glyphs alone,
 * through lines(). One Parser serves the file's objects, the content streams and the fonts'
 * character maps. An object or key that is not found gives a null Value, which reads as zero or
 * empty.
 */
#include "tests/support/PdfText.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace pdftext {
namespace {

// A PDF object, or an operator of a content stream.
struct Value
{
    // Null marks the end of the input or something not found; the words null, true and false in a
    // file come out as Keyword.
    enum class Kind { Null, Number, Name, String, Array, Dictionary, Reference, Keyword };
    Kind kind = Kind::Null;
    double number = 0;
    QByteArray text; // a name without its slash, a string's bytes, or a keyword
    std::vector<Value> items;
    std::map<QByteArray, Value> entries;
    int reference = 0;

    static Value of(Kind kind, double number = 0, QByteArray text = {})
    {
        Value value;
        value.kind = kind;
        value.number = number;
        value.text = std::move(text);
        return value;
    }
    static Value referenceTo(int object)
    {
        Value value = of(Kind::Reference);
        value.reference = object;
        return value;
    }

    // A missing key gives one shared null Value, so lookups can be chained without checks: its
    // number is 0 and its text and items are empty. This works on a Value of another kind too, as
    // it simply has no entries.
    const Value &operator[](const char *key) const
    {
        static const Value none;
        const auto found = entries.find(key);
        return found == entries.end() ? none : found->second;
    }
};

bool isWhitespace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return isWhitespace(c) || QByteArrayView("()<>[]{}/%").contains(c);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads one object at a time from a position in the bytes. It keeps a reference to them, so they
// must outlive the parser.
class Parser
{
public:
    Parser(const QByteArray &bytes, qsizetype at) : m_bytes(bytes), m_at(at) {}

    // Skips whitespace and comments first, so afterwards the position is on the next object's
    // first byte; the loops in dictionary() and array() rely on this when they look for the
    // closing mark.
    bool atEnd()
    {
        skipSpace();
        return m_at >= m_bytes.size();
    }
    qsizetype position() const { return m_at; }

    Value next()
    {
        skipSpace();
        if (m_at >= m_bytes.size())
            return {};
        const char c = m_bytes[m_at];
        if (m_bytes.mid(m_at, 2) == "<<")
            return dictionary();
        if (c == '<')
            return hexString();
        if (c == '(')
            return literalString();
        if (c == '[')
            return array();
        if (c == '/')
            return name();
        if (QByteArrayView("+-.0123456789").contains(c))
            return numberOrReference();
        return keyword();
    }

private:
    void skipSpace()
    {
        while (m_at < m_bytes.size()) {
            if (m_bytes[m_at] == '%') {
                while (m_at < m_bytes.size() && m_bytes[m_at] != '\n' && m_bytes[m_at] != '\r')
                    ++m_at;
            } else if (isWhitespace(m_bytes[m_at])) {
                ++m_at;
            } else {
                return;
            }
        }
    }

    QByteArray regularRun()
    {
        const qsizetype start = m_at;
        while (m_at < m_bytes.size() && !isDelimiter(m_bytes[m_at]))
            ++m_at;
        return m_bytes.mid(start, m_at - start);
    }

    Value dictionary()
    {
        m_at += 2;
        Value value = Value::of(Value::Kind::Dictionary);
        while (!atEnd() && m_bytes.mid(m_at, 2) != ">>") {
            const Value key = next();
            value.entries[key.text] = next();
        }
        m_at += 2;
        return value;
    }

    Value array()
    {
        ++m_at;
        Value value = Value::of(Value::Kind::Array);
        while (!atEnd() && m_bytes[m_at] != ']')
            value.items.push_back(next());
        ++m_at;
        return value;
    }

    Value name()
    {
        ++m_at;
        return Value::of(Value::Kind::Name, 0, regularRun());
    }

    Value keyword()
    {
        QByteArray word = regularRun();
        // The stray byte is consumed as a word of its own, so that each call moves on and loops
        // that run until atEnd() finish.
        if (word.isEmpty()) // a stray delimiter
            word = QByteArray(1, m_bytes[m_at++]);
        return Value::of(Value::Kind::Keyword, 0, word);
    }

    Value numberOrReference()
    {
        Value value = Value::of(Value::Kind::Number, regularRun().toDouble());
        // "12 0 R" names object 12.
        const qsizetype after = m_at;
        // A second parser looks ahead, so this one's position moves only when a reference is
        // found. In "1 2 0 R" the look-ahead from 1 meets the reference to object 2, not a number,
        // and 1 stays a number.
        Parser ahead(m_bytes, m_at);
        const Value generation = ahead.next();
        const Value r = ahead.next();
        if (generation.kind == Value::Kind::Number && r.kind == Value::Kind::Keyword &&
            r.text == "R") {
            m_at = ahead.position();
            return Value::referenceTo(int(value.number));
        }
        m_at = after;
        return value;
    }

    Value hexString()
    {
        ++m_at;
        QByteArray bytes;
        int high = -1;
        for (; m_at < m_bytes.size() && m_bytes[m_at] != '>'; ++m_at) {
            const int digit = hexDigit(m_bytes[m_at]);
            if (digit < 0)
                continue;
            if (high < 0) {
                high = digit;
            } else {
                bytes += char(high * 16 + digit);
                high = -1;
            }
        }
        // A missing last digit counts as 0: <414> gives the bytes 41 and 40.
        if (high >= 0)
            bytes += char(high * 16);
        ++m_at;
        return Value::of(Value::Kind::String, 0, bytes);
    }

    Value literalString()
    {
        ++m_at;
        QByteArray bytes;
        int depth = 0;
        while (m_at < m_bytes.size()) {
            const char c = m_bytes[m_at++];
            // Balanced parentheses need no escape: (a(b)c) gives a(b)c, because the first ')'
            // finds depth 1, lowers it to 0 and is kept, and the second one finds 0 and ends the
            // string.
            if (c == ')' && depth-- == 0)
                break;
            if (c == '(')
                ++depth;
            if (c != '\\') {
                bytes += c;
                continue;
            }
            bytes += escaped();
        }
        return Value::of(Value::Kind::String, 0, bytes);
    }

    QByteArray escaped()
    {
        if (m_at >= m_bytes.size())
            return {};
        const char c = m_bytes[m_at++];
        switch (c) {
        case 'n':
            return "\n";
        case 'r':
            return "\r";
        case 't':
            return "\t";
        case 'b':
            return "\b";
        case 'f':
            return "\f";
        case '\r':
        case '\n':
            return {}; // a line continued
        default:
            break;
        }
        if (c < '0' || c > '7')
            return QByteArray(1, c);
        // Up to three octal digits are read: \101 goes through 1 and 8 to 65 and gives "A". A
        // shorter code ends at the first other character.
        int code = c - '0';
        for (int i = 0;
             i < 2 && m_at < m_bytes.size() && m_bytes[m_at] >= '0' && m_bytes[m_at] <= '7'; ++i)
            code = code * 8 + (m_bytes[m_at++] - '0');
        return QByteArray(1, char(code));
    }

    const QByteArray &m_bytes;
    qsizetype m_at;
};

// The bytes of a PDF with the place of each object in them. An object is parsed anew on each
// request; only its place is remembered.
class File
{
public:
    explicit File(QByteArray bytes) : m_bytes(std::move(bytes))
    {
        indexObjects();
        // The last trailer in the file is used. Without one the trailer stays null, and read()
        // then finds no catalog.
        const qsizetype trailer = m_bytes.lastIndexOf("trailer");
        if (trailer >= 0)
            m_trailer = Parser(m_bytes, trailer + 7).next();
    }

    const Value &trailer() const { return m_trailer; }

    // Follows one reference; a direct value comes back as it is and an unknown object as null. A
    // caller can thus pass an entry without knowing how the file stores it.
    Value resolve(const Value &value) const
    {
        if (value.kind != Value::Kind::Reference)
            return value;
        const auto found = m_objects.find(value.reference);
        if (found == m_objects.end())
            return {};
        return Parser(m_bytes, found->second).next();
    }

    // The decoded data of the stream object that value names.
    QByteArray stream(const Value &value) const
    {
        // The value must be the reference itself, not the resolved dictionary, because the data is
        // found by its place after the dictionary.
        const auto found = m_objects.find(value.reference);
        if (value.kind != Value::Kind::Reference || found == m_objects.end())
            return {};
        Parser parser(m_bytes, found->second);
        const Value dictionary = parser.next();
        const Value keyword = parser.next();
        if (keyword.text != "stream")
            return {};
        // Only one line end after the keyword is skipped, since further such bytes already belong
        // to the data.
        qsizetype start = parser.position();
        if (m_bytes.mid(start, 2) == "\r\n")
            start += 2;
        else if (m_bytes.mid(start, 1) == "\n")
            ++start;
        const auto length = qsizetype(resolve(dictionary["Length"]).number);
        QByteArray data = m_bytes.mid(start, length);
        if (dictionary["Filter"].text != "FlateDecode")
            return data;
        return inflate(data);
    }

private:
    static QByteArray inflate(const QByteArray &deflated)
    {
        // qUncompress takes the expected size first; it grows the buffer
        // when the guess is short.
        QByteArray framed(4, '\0');
        qToBigEndian<quint32>(quint32(deflated.size() * 4 + 1024), framed.data());
        return qUncompress(framed + deflated);
    }

    // Finds objects by their headers instead of a cross-reference table: in "12 0 obj" the text
    // from the line start to " obj" splits into "12" and "0", and the offset after "obj" is kept
    // under 12. Requiring exactly two parts with a number first passes over other text that
    // contains " obj". A number defined twice keeps its later place, so an updated object replaces
    // the older one.
    void indexObjects()
    {
        for (qsizetype at = m_bytes.indexOf(" obj"); at >= 0;
             at = m_bytes.indexOf(" obj", at + 4)) {
            qsizetype start = at;
            while (start > 0 && m_bytes[start - 1] != '\n' && m_bytes[start - 1] != '\r')
                --start;
            const QList<QByteArray> head = m_bytes.mid(start, at - start).split(' ');
            bool isNumber = false;
            const int number = head.value(0).toInt(&isNumber);
            if (head.size() == 2 && isNumber)
                m_objects[number] = at + 4;
        }
    }

    QByteArray m_bytes;
    std::map<int, qsizetype> m_objects;
    Value m_trailer;
};

// Text with the bytes FE FF in front is UTF-16, high byte first, so FE FF 00 41 gives "A"; other
// text is taken as Latin-1. In UTF-16 an odd last byte is dropped.
QString decodedText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xfe\xff")) {
        QString text;
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
            text += QChar(char16_t(quint8(bytes[i]) << 8 | quint8(bytes[i + 1])));
        return text;
    }
    return QString::fromLatin1(bytes);
}

uint bigEndianCode(const QByteArray &bytes)
{
    uint code = 0;
    for (const char c : bytes)
        code = code << 8 | quint8(c);
    return code;
}

struct Font
{
    std::map<uint, QString> characters;
    std::map<uint, double> widths; // in thousandths of the font size
    double defaultWidth = 1000;

    QString characterOf(uint code) const
    {
        const auto found = characters.find(code);
        return found == characters.end() ? QStringLiteral("?") : found->second;
    }
    double widthOf(uint code) const
    {
        const auto found = widths.find(code);
        return found == widths.end() ? defaultWidth : found->second;
    }
};

// Fills the font's characters from a ToUnicode map. Operands gather until a keyword comes, which
// also drops leftovers such as the entry count before "beginbfchar"; within a section, each full
// pair or triple is taken and cleared at once.
void readToUnicode(const QByteArray &cmap, Font &font)
{
    Parser parser(cmap, 0);
    QByteArray section;
    std::vector<Value> operands;
    while (!parser.atEnd()) {
        Value value = parser.next();
        if (value.kind == Value::Kind::Keyword) {
            if (value.text.startsWith("begin"))
                section = value.text;
            else if (value.text.startsWith("end"))
                section.clear();
            operands.clear();
            continue;
        }
        operands.push_back(std::move(value));
        if (section == "beginbfchar" && operands.size() == 2) {
            // The map's targets are UTF-16 without a mark, so FE FF is put in front for
            // decodedText().
            font.characters[bigEndianCode(operands[0].text)] =
                decodedText("\xfe\xff" + operands[1].text);
            operands.clear();
        } else if (section == "beginbfrange" && operands.size() == 3) {
            const uint low = bigEndianCode(operands[0].text);
            const uint high = bigEndianCode(operands[1].text);
            // <0010> <0012> <0041> maps 16, 17 and 18 to A, B and C. The limit on code - low stops
            // a huge range after 65536 codes, also when high is the largest uint and code <= high
            // would hold for ever.
            for (uint code = low; code <= high && code - low < 0x10000; ++code) {
                const Value &target = operands[2];
                if (target.kind == Value::Kind::Array) {
                    if (code - low < target.items.size())
                        font.characters[code] =
                            decodedText("\xfe\xff" + target.items[code - low].text);
                } else {
                    font.characters[code] =
                        QChar(char16_t(bigEndianCode(target.text) + code - low));
                }
            }
            operands.clear();
        }
    }
}

void readWidths(const Value &descendant, Font &font)
{
    if (descendant["DW"].kind == Value::Kind::Number)
        font.defaultWidth = descendant["DW"].number;
    const std::vector<Value> &w = descendant["W"].items;
    // W mixes two forms: a first code with an array of widths, and a first and last code with one
    // width. [3 [500 600] 10 12 250] gives 3 the width 500, 4 the width 600, and 10 to 12 the
    // width 250. An unfinished entry at the end stops the loop.
    for (size_t i = 0; i + 1 < w.size();) {
        const uint first = uint(w[i].number);
        if (w[i + 1].kind == Value::Kind::Array) {
            for (size_t k = 0; k < w[i + 1].items.size(); ++k)
                font.widths[first + uint(k)] = w[i + 1].items[k].number;
            i += 2;
        } else if (i + 2 < w.size()) {
            for (uint code = first; code <= uint(w[i + 1].number); ++code)
                font.widths[code] = w[i + 2].number;
            i += 3;
        } else {
            break;
        }
    }
}

// Expects a composite font, whose widths sit in its first descendant. Without a ToUnicode stream
// each code shows as "?", and without a descendant each width is 1000.
Font readFont(const File &file, const Value &reference)
{
    Font font;
    const Value dictionary = file.resolve(reference);
    readToUnicode(file.stream(dictionary["ToUnicode"]), font);
    const Value descendants = file.resolve(dictionary["DescendantFonts"]);
    if (!descendants.items.empty())
        readWidths(file.resolve(descendants.items.front()), font);
    return font;
}

// Row vectors, as PDF writes them: a point p is p * matrix.
struct Matrix
{
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    static Matrix of(const std::vector<Value> &operands)
    {
        if (operands.size() < 6)
            return {};
        const auto at = [&](size_t i) { return operands[operands.size() - 6 + i].number; };
        return {at(0), at(1), at(2), at(3), at(4), at(5)};
    }
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }

    // The left matrix acts first: a translation by 10 times a scaling by 2 moves by 20.
    Matrix operator*(const Matrix &r) const
    {
        return {a * r.a + b * r.c, a * r.b + b * r.d,       c * r.a + d * r.c,
                c * r.b + d * r.d, e * r.a + f * r.c + r.e, e * r.b + f * r.d + r.f};
    }
};

// Runs a page's content and keeps the glyphs it shows.
class PageReader
{
public:
    PageReader(std::map<QByteArray, Font> fonts, double pageTop)
        : m_fonts(std::move(fonts)), m_pageTop(pageTop)
    {
    }

    // Operands come before their operator, so they are held until a keyword and dropped after it.
    // The glyphs are moved out at the end, so a reader serves one run.
    std::vector<Glyph> run(const QByteArray &content)
    {
        Parser parser(content, 0);
        std::vector<Value> operands;
        while (!parser.atEnd()) {
            Value value = parser.next();
            if (value.kind != Value::Kind::Keyword) {
                operands.push_back(std::move(value));
                continue;
            }
            apply(value.text, operands);
            operands.clear();
        }
        return std::move(m_glyphs);
    }

private:
    double number(const std::vector<Value> &operands, size_t fromEnd) const
    {
        return operands.size() < fromEnd ? 0 : operands[operands.size() - fromEnd].number;
    }

    void apply(const QByteArray &op, const std::vector<Value> &operands)
    {
        if (op == "q") {
            m_saved.push_back(m_ctm);
        } else if (op == "Q" && !m_saved.empty()) {
            m_ctm = m_saved.back();
            m_saved.pop_back();
        } else if (op == "cm") {
            // The new matrix goes on the left, so it acts before those already in force.
            m_ctm = Matrix::of(operands) * m_ctm;
        } else if (op == "BT") {
            m_line = m_text = Matrix();
        } else if (op == "Tf" && operands.size() >= 2) {
            const auto found = m_fonts.find(operands[operands.size() - 2].text);
            // With an unknown font, show() adds nothing until a Tf names a known one. The pointer
            // stays valid because m_fonts does not change after construction.
            m_font = found == m_fonts.end() ? nullptr : &found->second;
            m_size = number(operands, 1);
        } else if (op == "Tz") {
            m_horizontalScale = number(operands, 1) / 100;
        } else if (op == "Tm") {
            m_line = m_text = Matrix::of(operands);
        } else if (op == "Td" || op == "TD") {
            // Moves from the start of the current line, not from where the text shown last ended,
            // which is why m_line is kept beside m_text.
            m_line = m_text =
                Matrix::translation(number(operands, 2), number(operands, 1)) * m_line;
        } else if (op == "Tj" && !operands.empty()) {
            show(operands.back().text);
        } else if (op == "TJ" && !operands.empty()) {
            // Numbers between strings are thousandths of the font size to move back, hence the
            // minus sign: at size 10 and full scale, -120 moves 1.2 forward.
            for (const Value &item : operands.back().items) {
                if (item.kind == Value::Kind::String)
                    show(item.text);
                else
                    advance(-item.number / 1000 * m_size * m_horizontalScale);
            }
        }
    }

    void show(const QByteArray &codes)
    {
        if (m_font == nullptr)
            return;
        for (qsizetype i = 0; i + 1 < codes.size(); i += 2) {
            const uint code = bigEndianCode(codes.mid(i, 2));
            // A width of 500 at size 12 and full scale advances by 6.
            const double advanceInText = m_font->widthOf(code) / 1000 * m_size * m_horizontalScale;
            const Matrix placed = m_text * m_ctm;
            // When one code stands for several characters, as a ligature does, they share its
            // position and full width, so startsAWord() sees no gap between them. The baseline is
            // turned to be measured down from the page's top.
            for (const QChar character : m_font->characterOf(code))
                m_glyphs.push_back({character, placed.e, m_pageTop - placed.f,
                                    std::abs(advanceInText * placed.a)});
            advance(advanceInText);
        }
    }

    void advance(double inText) { m_text = Matrix::translation(inText, 0) * m_text; }

    std::map<QByteArray, Font> m_fonts;
    double m_pageTop;
    Matrix m_ctm;
    std::vector<Matrix> m_saved;
    Matrix m_line;
    Matrix m_text;
    const Font *m_font = nullptr;
    double m_size = 0;
    double m_horizontalScale = 1;
    std::vector<Glyph> m_glyphs;
};

// Walks the page tree depth first, so pages come out in document order. A node whose type is not
// Pages counts as a page.
std::vector<Value> pageObjects(const File &file, const Value &node)
{
    const Value resolved = file.resolve(node);
    if (resolved["Type"].text != "Pages")
        return {resolved};
    std::vector<Value> pages;
    for (const Value &kid : file.resolve(resolved["Kids"]).items)
        for (Value &page : pageObjects(file, kid))
            pages.push_back(std::move(page));
    return pages;
}

std::vector<Glyph> readPage(const File &file, const Value &page)
{
    std::map<QByteArray, Font> fonts;
    const Value resources = file.resolve(page["Resources"]);
    for (const auto &[name, reference] : file.resolve(resources["Font"]).entries)
        fonts[name] = readFont(file, reference);
    // Binding to the member keeps the resolved temporary alive as long as the reference.
    const std::vector<Value> &box = file.resolve(page["MediaBox"]).items;
    const double top = box.size() == 4 ? box[3].number : 0;

    const Value &contents = page["Contents"];
    QByteArray content;
    // The parts form one content stream; the line end keeps the last word of one from joining the
    // first of the next.
    if (contents.kind == Value::Kind::Array)
        for (const Value &part : contents.items)
            content += file.stream(part) + '\n';
    else
        content = file.stream(contents);
    return PageReader(std::move(fonts), top).run(content);
}

bool startsAWord(const Glyph &previous, const Glyph &glyph)
{
    // A jump to another line, a step back to the left, or a gap above 0.3 of the previous glyph's
    // width starts a word: after a glyph at 10 with width 5, one at 17 leaves a gap of 2, above
    // 1.5, and starts a word, while one at 16 does not.
    return std::abs(glyph.baseline - previous.baseline) > 1 || glyph.x < previous.x ||
           glyph.x - (previous.x + previous.width) > 0.3 * previous.width;
}

// The words of a page, line by line.
std::vector<std::vector<Word>> lines(const std::vector<Glyph> &page)
{
    std::vector<std::vector<Word>> result;
    // Points into page, and is null only for the first glyph, where the new line is still empty
    // and the test below stops before startsAWord() would read it.
    const Glyph *previous = nullptr;
    for (const Glyph &glyph : page) {
        const bool newLine =
            previous == nullptr || std::abs(glyph.baseline - previous->baseline) > 1;
        if (newLine)
            result.emplace_back();
        std::vector<Word> &line = result.back();
        if (glyph.character.isSpace()) {
            previous = &glyph;
            line.emplace_back(); // ends the word; empty words are dropped below
            continue;
        }
        // The empty word left by a space has no position, so a new one is begun instead of filling
        // it.
        if (line.empty() || line.back().text.isEmpty() || startsAWord(*previous, glyph))
            line.push_back({QString(), glyph.x, glyph.x, glyph.baseline});
        line.back().text += glyph.character;
        line.back().xMax = glyph.x + glyph.width;
        previous = &glyph;
    }
    // A line of spaces alone stays as an empty line, which pageText() shows as a bare line end.
    for (std::vector<Word> &line : result)
        std::erase_if(line, [](const Word &word) { return word.text.isEmpty(); });
    return result;
}

} // namespace

std::optional<Document> read(const QString &path)
{
    QFile pdf(path);
    if (!pdf.open(QIODevice::ReadOnly))
        return std::nullopt;
    const File file(pdf.readAll());
    const Value catalog = file.resolve(file.trailer()["Root"]);
    if (catalog.kind != Value::Kind::Dictionary)
        return std::nullopt;
    Document document;
    document.title = decodedText(file.resolve(file.trailer()["Info"])["Title"].text);
    for (const Value &page : pageObjects(file, catalog["Pages"]))
        document.pages.push_back(readPage(file, page));
    return document;
}

QString pageText(const std::vector<Glyph> &page)
{
    QString text;
    for (const std::vector<Word> &line : lines(page)) {
        QStringList texts;
        for (const Word &word : line)
            texts << word.text;
        text += texts.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return text;
}

std::vector<Word> words(const std::vector<Glyph> &page)
{
    std::vector<Word> result;
    for (const std::vector<Word> &line : lines(page))
        result.insert(result.end(), line.begin(), line.end());
    return result;
}

std::vector<Word> words(const Document &document)
{
    std::vector<Word> result;
    for (const std::vector<Glyph> &page : document.pages) {
        const std::vector<Word> ofPage = words(page);
        result.insert(result.end(), ofPage.begin(), ofPage.end());
    }
    return result;
}

} // namespace pdftext
