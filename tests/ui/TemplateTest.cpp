#include "tests/ui/UiTestSupport.h"

#include "editor/LineFields.h"
#include "ui/controls/FieldEdit.h"
#include "ui/desktop/DlgStyle.h"
#include "ui/window/DialogTemplate.h"

#include <QAccessible>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QWindow>

#include <cmath>

using namespace uitest;

namespace {

// Template 102 as the host's resource has it: id (0 for a label or the group
// box), text, and place and size in dialog units, in tab order.
struct TemplateRow
{
    int id;
    const char *text;
    QRect rect;
};

std::vector<TemplateRow> expectedTemplate()
{
    std::vector<TemplateRow> rows = {
        {1044, "Compile", {379, 33, 36, 14}},
        {2, "Close", {379, 52, 36, 14}},
        {57670, "Help", {379, 72, 36, 14}},
        {1054, "Reload", {7, 15, 36, 13}},
        {1051, "IDC_STATIC_INPUT_FILE", {92, 17, 301, 8}},
        {1000, "", {7, 29, 289, 94}},
        {1046, "Add", {306, 32, 36, 14}},
        {1047, "Insert", {306, 50, 36, 14}},
        {1048, "Delete", {306, 68, 36, 14}},
        {1049, "Edit", {306, 86, 36, 14}},
        {1050, "Copy", {306, 104, 36, 14}},
        {0, "Card Type", {7, 135, 55, 8}},
        {1006, "", {7, 146, 59, 42}},
        {0, "Ref No.", {69, 135, 32, 8}},
        {1007, "", {68, 145, 24, 14}},
        {1008, "", {91, 145, 8, 14}},
        {0, "Data Type", {102, 135, 68, 8}},
        {1010, "", {102, 146, 74, 39}},
        {0, "Description", {179, 135, 98, 8}},
        {1011, "", {179, 146, 117, 12}},
        {0, "Units", {299, 135, 45, 8}},
        {1012, "", {299, 146, 48, 39}},
        {0, "Min.", {352, 135, 14, 8}},
        {1009, "", {351, 145, 24, 14}},
        {1014, "", {374, 145, 8, 14}},
        {0, "Max.", {387, 135, 16, 8}},
        {1015, "", {386, 145, 24, 14}},
        {1016, "", {409, 145, 8, 14}},
        {0, "Symbols", {6, 185, 34, 8}},
        {1052, "", {7, 196, 141, 52}},
        {1053, "Select", {151, 196, 36, 13}},
    };
    const std::pair<int, const char *> keyRows[2][10] = {{{1045, "."},
                                                          {1027, "+"},
                                                          {1028, "-"},
                                                          {1029, "*"},
                                                          {1030, "/"},
                                                          {1031, "**"},
                                                          {1032, "("},
                                                          {1033, ")"}},
                                                         {{1034, "1"},
                                                          {1035, "2"},
                                                          {1036, "3"},
                                                          {1037, "4"},
                                                          {1038, "5"},
                                                          {1039, "6"},
                                                          {1040, "7"},
                                                          {1041, "8"},
                                                          {1042, "9"},
                                                          {1043, "0"}}};
    const int rowY[2] = {202, 215};
    for (int r = 0; r < 2; ++r) {
        for (int place = 0; place < 10 && keyRows[r][place].first; ++place)
            rows.push_back({keyRows[r][place].first,
                            keyRows[r][place].second,
                            {208 + 12 * place, rowY[r], 11, 11}});
    }
    rows.push_back({0, "Operators and Operands", {200, 188, 134, 43}});
    rows.push_back({1018, "Clear", {380, 185, 36, 14}});
    rows.push_back({1013, "Apply", {380, 202, 36, 14}});
    rows.push_back({1017, "", {7, 162, 410, 14}});
    rows.push_back({0, "Input File:", {46, 17, 45, 10}});
    return rows;
}

bool isDropDown(int id)
{
    return id == 1006 || id == 1010 || id == 1012 || id == 1052;
}

class TemplateTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        startOnDeck();
    }

    // A label or the group box, found by its text.
    QWidget *unnamed(const char *text)
    {
        for (QLabel *label : window().findChildren<QLabel *>())
            if (label->text() == QLatin1String(text))
                return label;
        for (QGroupBox *group : window().findChildren<QGroupBox *>())
            if (group->title() == QLatin1String(text))
                return group;
        ADD_FAILURE() << "no label or group box \"" << text << "\"";
        return nullptr;
    }
};

TEST_F(TemplateTest, TheTableMatchesTheTemplate)
{
    const std::vector<TemplateRow> expected = expectedTemplate();
    const std::vector<dlg::Control> &table = dlg::controls();
    ASSERT_EQ(table.size(), expected.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i + 1 << " \"" << expected[i].text << "\"");
        EXPECT_EQ(table[i].id, expected[i].id);
        EXPECT_EQ(table[i].rect, expected[i].rect);
        EXPECT_STREQ(table[i].text, expected[i].text);
    }
}

TEST_F(TemplateTest, EveryControlStandsAtItsPlace)
{
    const dlg::DialogUnits units(window().font());
    // Every control sits below the menu bar by the same amount.
    const int top = control(1044)->y() - units.y(33);
    EXPECT_EQ(top, window().findChild<QMenuBar *>()->height());
    for (const TemplateRow &row : expectedTemplate()) {
        SCOPED_TRACE(testing::Message() << "control " << row.id << " \"" << row.text << "\"");
        QWidget *widget = row.id ? window().control(row.id) : unnamed(row.text);
        ASSERT_NE(widget, nullptr);
        const QRect place = units.toPixels(row.rect).translated(0, top);
        EXPECT_EQ(widget->x(), place.x());
        EXPECT_EQ(widget->y(), place.y());
        EXPECT_EQ(widget->width(), place.width());
        // A closed drop-down list is as tall as its font; the template's
        // height includes the open list.
        if (!isDropDown(row.id)) {
            EXPECT_EQ(widget->height(), place.height());
        } else {
            EXPECT_LE(widget->height(), place.height());
        }
        EXPECT_TRUE(widget->isVisible());
    }
}

TEST_F(TemplateTest, TextsOfButtonsAndFixedLists)
{
    for (const TemplateRow &row : expectedTemplate()) {
        if (auto *pushButton = qobject_cast<QPushButton *>(window().control(row.id))) {
            EXPECT_EQ(pushButton->text(), QLatin1String(row.text)) << row.id;
        }
    }
    auto items = [this](int id) {
        QStringList texts;
        for (int i = 0; i < box(id)->count(); ++i)
            texts << box(id)->itemText(i);
        return texts;
    };
    EXPECT_EQ(items(1006), QStringList({"* (Comment)", "L (Length)", "D (Diameter)"}));
    EXPECT_EQ(items(1010), QStringList({"D (Descriptor)", "E (Equation)", "F (Continuation)"}));
    EXPECT_EQ(items(1012), QStringList({"I-P", "METRIC"}));
    for (int id : {1006, 1010, 1012, 1052})
        EXPECT_FALSE(box(id)->isEditable()) << id;
}

TEST_F(TemplateTest, TabOrderIsTheTableOrder)
{
    std::vector<QWidget *> expected;
    for (const TemplateRow &row : expectedTemplate()) {
        if (row.id && row.id != 1051)
            expected.push_back(window().control(row.id));
    }
    std::vector<QWidget *> chain;
    QWidget *widget = expected.front();
    do {
        if (widget->window() == &window() && (widget->focusPolicy() & Qt::TabFocus))
            chain.push_back(widget);
        widget = widget->nextInFocusChain();
    } while (widget != expected.front() && chain.size() <= expected.size());
    EXPECT_EQ(chain, expected);
    for (QLabel *label : window().findChildren<QLabel *>())
        EXPECT_FALSE(label->focusPolicy() & Qt::TabFocus) << label->text().toStdString();
}

TEST_F(TemplateTest, HelpIdsLabelsAndBuddies)
{
    for (const TemplateRow &row : expectedTemplate()) {
        if (!row.id)
            continue;
        EXPECT_EQ(window().control(row.id)->property("helpId").toUInt(),
                  2154168320u + unsigned(row.id))
            << "control " << row.id;
    }
    for (QWidget *label : window().findChildren<QLabel *>()) {
        if (label != window().control(1051)) {
            EXPECT_EQ(label->property("helpId").toUInt(), 0u) << label->objectName().toStdString();
        }
    }
    EXPECT_EQ(window().property("helpId").toUInt(), 0u);

    const std::pair<const char *, int> buddies[] = {
        {"Card Type", 1006}, {"Ref No.", 1007}, {"Data Type", 1010}, {"Description", 1011},
        {"Units", 1012},     {"Min.", 1009},    {"Max.", 1015},      {"Symbols", 1052}};
    for (const auto &[text, id] : buddies) {
        auto *label = qobject_cast<QLabel *>(unnamed(text));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->buddy(), window().control(id)) << text;
        EXPECT_EQ(window().control(id)->accessibleName(), QLatin1String(text));
    }
}

// The input path's label is named by "Input File:" beside it through the
// label relation; what a screen reader reads for the label itself is the
// path it shows.
TEST_F(TemplateTest, TheInputPathIsReadAsTheInputFileLabelsOwnText)
{
    QWidget *path = window().control(1051);
    QAccessibleInterface *pathInterface = QAccessible::queryAccessibleInterface(path);
    ASSERT_NE(pathInterface, nullptr);
    EXPECT_EQ(pathInterface->text(QAccessible::Name), QString::fromStdString(install.deckPath()));

    QAccessibleInterface *inputFile = QAccessible::queryAccessibleInterface(unnamed("Input File:"));
    const auto labels = pathInterface->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first().first, inputFile);
    EXPECT_EQ(inputFile->text(QAccessible::Name), "Input File:");
}

TEST_F(TemplateTest, MenuWithMnemonicsAndGrayedItems)
{
    struct Item
    {
        const char *text; // nullptr: separator
        bool enabled;
        const char *shortcut = ""; // the template's items have none
    };
    const std::vector<std::pair<const char *, std::vector<Item>>> expected = {
        {"&File",
         {{"&Open...", false},
          {"&Reload", true},
          {"&Print", true},
          {nullptr, true},
          {"&Save...", true},
          {"Save &As...", false},
          {nullptr, true},
          {"E&xit", true},
          // The editor's own items, after the template's.
          {nullptr, true},
          {"&Compare with Saved...", true}}},
        {"&Edit",
         {{"&Add Line", true},
          {"&Insert Line", true},
          {"&Delete Line", true},
          {"&Edit Line", true},
          {"&Copy Line", true},
          // The editor's own items follow the template's: undo and redo,
          // then the added table's items.
          {nullptr, true},
          {"&Undo", false, "Ctrl+Z"},
          {"&Redo", false, "Ctrl+Y; Ctrl+Shift+Z"},
          {nullptr, true},
          {"&Find...", true, "Ctrl+F"},
          {"Find &Next", true, "F3"},
          {"Find &Previous", true, "Shift+F3"},
          {"&Go To Line...", true, "Ctrl+G"},
          {"&Check Deck", true, "F7"}}},
        {"&Help", {{"&Contents", true}, {"&About", true}}},
    };
    auto *menuBar = window().findChild<QMenuBar *>();
    ASSERT_NE(menuBar, nullptr);
    const QList<QAction *> menus = menuBar->actions();
    ASSERT_EQ(menus.size(), qsizetype(expected.size()));
    for (std::size_t m = 0; m < expected.size(); ++m) {
        EXPECT_EQ(menus[qsizetype(m)]->text(), QLatin1String(expected[m].first));
        const QList<QAction *> items = menus[qsizetype(m)]->menu()->actions();
        ASSERT_EQ(items.size(), qsizetype(expected[m].second.size())) << expected[m].first;
        for (std::size_t i = 0; i < expected[m].second.size(); ++i) {
            const Item &item = expected[m].second[i];
            QAction *action = items[qsizetype(i)];
            EXPECT_EQ(action->isSeparator(), item.text == nullptr);
            if (item.text) {
                EXPECT_EQ(action->text(), QLatin1String(item.text));
            }
            EXPECT_EQ(action->isEnabled(), item.enabled) << (item.text ? item.text : "separator");
            const QList<QKeySequence> shortcuts =
                *item.shortcut ? QKeySequence::listFromString(QLatin1String(item.shortcut))
                               : QList<QKeySequence>();
            EXPECT_EQ(action->shortcuts(), shortcuts) << (item.text ? item.text : "separator");
        }
    }
    EXPECT_EQ(window().menuAction(dlg::ID_FILE_OPEN)->text(), "&Open...");
    EXPECT_EQ(window().menuAction(dlg::ID_FILE_SAVE_AS)->text(), "Save &As...");
    // No key is claimed twice among the window's commands, in menus or not.
    QHash<QKeySequence, QString> owners;
    for (const QAction *action : window().findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts()) {
            EXPECT_FALSE(owners.contains(key))
                << key.toString().toStdString() << ": " << owners.value(key).toStdString()
                << " and " << action->text().toStdString();
            owners.insert(key, action->text());
        }
    }
    EXPECT_TRUE(owners.contains(QKeySequence(QStringLiteral("Ctrl+Z"))));
    EXPECT_TRUE(owners.contains(QKeySequence(QStringLiteral("F8"))));
}

// Every control of the window draws with exactly the window's font, so the
// font is looked up and its glyphs drawn once at start-up: a control whose
// font differed in any property (a fixed pitch the window set but a control
// does not inherit, the list rows' style strategy) takes a font of its own.
TEST_F(TemplateTest, EveryControlDrawsWithTheWindowsOneFont)
{
    const QFont font = window().font();
    EXPECT_TRUE(font.styleStrategy() & QFont::PreferNoShaping);
    int controls = 0;
    for (QWidget *child : window().findChildren<QWidget *>()) {
        if (child->window() != &window())
            continue;
        ++controls;
        EXPECT_TRUE(child->font() == font)
            << child->metaObject()->className() << " " << child->objectName().toStdString() << ": "
            << child->font().toString().toStdString() << " against "
            << font.toString().toStdString();
    }
    EXPECT_GT(controls, static_cast<int>(expectedTemplate().size()));
}

// The deck's columns line up: every character of the window's font, as the
// platform resolved it, is as wide as every other, whatever face the system
// had to offer in its place. (QFontInfo's fixed-pitch flag is no guide:
// fontconfig calls some monospaced faces proportional.)
TEST_F(TemplateTest, TheWindowsFontIsFixedPitch)
{
    const QFontInfo resolved(window().font());
    const QFontMetrics metrics(window().font());
    for (const QChar c : QStringLiteral("W.*(0L"))
        EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('i')))
            << "'" << c.toLatin1() << "' in " << resolved.family().toStdString();
}

// The program's one window is a normal top-level window to the window
// manager, not a dialog and not transient for another window, so taskbars
// and window switchers list it.
TEST_F(TemplateTest, TheMainWindowIsANormalTopLevelWindow)
{
    EXPECT_EQ(window().windowType(), Qt::Window);
    ASSERT_NE(window().windowHandle(), nullptr);
    EXPECT_EQ(window().windowHandle()->type(), Qt::Window);
    EXPECT_EQ(window().windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(window().parentWidget(), nullptr);
    const Qt::WindowFlags flags = window().windowFlags();
    for (Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint,
                                Qt::WindowCloseButtonHint, Qt::WindowContextHelpButtonHint})
        EXPECT_TRUE(flags & hint) << "missing caption hint " << int(hint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window().windowHandle()->minimumSize(), window().windowHandle()->maximumSize());
}

TEST_F(TemplateTest, FixedSizeWindowWithCloseAsDefault)
{
    const dlg::DialogUnits units(window().font());
    EXPECT_EQ(window().windowTitle(), "QUARTZ Equation Editor");
    EXPECT_EQ(window().minimumSize(), window().maximumSize());
    EXPECT_EQ(window().size(), window().minimumSize());
    EXPECT_EQ(window().width(), units.x(423));
    EXPECT_FALSE(window().windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window().windowFlags() & Qt::WindowContextHelpButtonHint);
    // A focused push button is the default only while it has the focus.
    activate();
    field(dlg::IDC_EDT_EQUATION)->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(button(dlg::IDCANCEL)->isDefault());
    for (const TemplateRow &row : expectedTemplate()) {
        if (auto *pushButton = qobject_cast<QPushButton *>(window().control(row.id));
            pushButton && row.id != 2) {
            EXPECT_FALSE(pushButton->isDefault()) << row.id;
        }
    }
}

// ---- the drop-down lists' items --------------------------------------------------

// Every item of the Card Type, Data Type and Units lists shows whole in its
// box of the template's size, in the program's own style, at any scale (the
// test also runs with QT_SCALE_FACTOR 1.5 and 2): the box drawn at its size
// shows the text's area exactly as the same box drawn with room to spare, and
// that area ends before the arrow.
class DropDownTextTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        install.writeDeck(joinLines({
            "* LINE SIZE EQUATIONS",
            deck::descriptor(),
            "L0010E A+B",
            "L0010F +C",
            testsupport::card({{1, "D0020D"},
                               {8, "PIPE DIAMETER"},
                               {33, "METRIC"},
                               {40, "MIN=1"},
                               {49, "MAX=9"}}),
        }));
        startOnDeck();
        for (int id : kBoxes)
            box(id)->setStyle(&m_style);
    }

    // The box drawn at `width`, its size left as it was.
    static QImage drawnAt(QComboBox *combo, int width)
    {
        const QSize size = combo->size();
        combo->resize(width, size.height());
        QImage image = combo->grab().toImage();
        combo->resize(size);
        return image;
    }

    // Checks that the box shows its current text whole.
    static void expectWhole(QComboBox *combo)
    {
        const QString text = combo->currentText();
        SCOPED_TRACE(text.toStdString());
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = true;
        const QStyle *style = combo->style();
        const QRect field = style->subControlRect(QStyle::CC_ComboBox, &option,
                                                  QStyle::SC_ComboBoxEditField, combo);
        const QRect arrow =
            style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
        // The label is drawn a pixel inside the field on either side.
        const int textEnd = field.left() + 1 + combo->fontMetrics().horizontalAdvance(text) + 1;
        EXPECT_LE(textEnd, field.right() + 1);
        EXPECT_LE(textEnd, arrow.left());

        const QImage atSize = drawnAt(combo, combo->width());
        const QImage roomy = drawnAt(combo, combo->width() + 100);
        const qreal ratio = atSize.devicePixelRatio();
        const int columns = static_cast<int>(std::ceil(textEnd * ratio));
        ASSERT_LE(columns, atSize.width());
        EXPECT_TRUE(atSize.copy(0, 0, columns, atSize.height()) ==
                    roomy.copy(0, 0, columns, roomy.height()))
            << "the text is cut at scale " << ratio;
    }

    static constexpr int kBoxes[] = {dlg::IDC_CBO_CARD_TYPE, dlg::IDC_CBO_DATA_TYPE,
                                     dlg::IDC_CBO_UNITS};

private:
    DlgStyle m_style;
};

TEST_F(DropDownTextTest, EveryItemShowsWholeBeforeTheArrow)
{
    QStringList shown;
    for (int row = 0; row < static_cast<int>(listLines().size()); ++row) {
        clickRow(row);
        click(dlg::IDC_BTN_EDIT);
        for (int id : kBoxes) {
            QComboBox *combo = box(id);
            if (combo->currentIndex() < 0)
                continue;
            shown << combo->currentText();
            expectWhole(combo);
        }
    }
    QStringList all;
    for (const char *label : kCardTypeLabels)
        all << QString::fromLatin1(label);
    for (const char *label : kDataTypeLabels)
        all << QString::fromLatin1(label);
    for (const char *label : kUnitsLabels)
        all << QString::fromLatin1(label);
    shown.removeDuplicates();
    shown.sort();
    all.sort();
    EXPECT_EQ(shown, all) << "the deck does not show every item";
}

} // namespace
