/*
 * Holds the window's layout and menu as tables and converts the layout's dialog units to pixels
 * for a given font. The control table is put together once, from literal rows followed by keypad
 * keys whose places are computed, and then shared by reference, as the menu table is. Nothing here
 * creates widgets; DialogUnits turns a control's rectangle into pixels separately, so the tables
 * do not depend on the font.
 */
#include "ui/window/DialogTemplate.h"

#include <QFont>
#include <QFontMetrics>

namespace dlg {

namespace {

// The order of the rows is the tab order, so a row moved or added here also changes how the
// keyboard walks the window. Labels and the group box all have id 0 and cannot be told apart by
// it; a label's last value links it to its field instead.
std::vector<Control> buildControls()
{
    std::vector<Control> c = {
        {IDC_BTN_COMPILE, Kind::PushButton, "Compile", {379, 33, 36, 14}},
        {IDCANCEL, Kind::DefaultButton, "Close", {379, 52, 36, 14}},
        {ID_HELP, Kind::PushButton, "Help", {379, 72, 36, 14}},
        {IDC_BTN_RELOAD, Kind::PushButton, "Reload", {7, 15, 36, 13}},
        {IDC_STATIC_INPUT_FILE, Kind::Label, "IDC_STATIC_INPUT_FILE", {92, 17, 301, 8}},
        {IDC_LST_LINES, Kind::ListBox, "", {7, 29, 289, 94}},
        {IDC_BTN_ADD, Kind::PushButton, "Add", {306, 32, 36, 14}},
        {IDC_BTN_INSERT, Kind::PushButton, "Insert", {306, 50, 36, 14}},
        {IDC_BTN_DELETE, Kind::PushButton, "Delete", {306, 68, 36, 14}},
        {IDC_BTN_EDIT, Kind::PushButton, "Edit", {306, 86, 36, 14}},
        {IDC_BTN_COPY, Kind::PushButton, "Copy", {306, 104, 36, 14}},
        {0, Kind::Label, "Card Type", {7, 135, 55, 8}, IDC_CBO_CARD_TYPE},
        {IDC_CBO_CARD_TYPE, Kind::DropDownList, "", {7, 146, 59, 42}},
        {0, Kind::Label, "Ref No.", {69, 135, 32, 8}, IDC_EDT_REF_NO},
        {IDC_EDT_REF_NO, Kind::Edit, "", {68, 145, 24, 14}},
        {IDC_SPN_REF_NO, Kind::UpDown, "", {91, 145, 8, 14}, IDC_EDT_REF_NO},
        {0, Kind::Label, "Data Type", {102, 135, 68, 8}, IDC_CBO_DATA_TYPE},
        {IDC_CBO_DATA_TYPE, Kind::DropDownList, "", {102, 146, 74, 39}},
        {0, Kind::Label, "Description", {179, 135, 98, 8}, IDC_EDT_DESCRIPTION},
        {IDC_EDT_DESCRIPTION, Kind::Edit, "", {179, 146, 117, 12}},
        {0, Kind::Label, "Units", {299, 135, 45, 8}, IDC_CBO_UNITS},
        {IDC_CBO_UNITS, Kind::DropDownList, "", {299, 146, 48, 39}},
        {0, Kind::Label, "Min.", {352, 135, 14, 8}, IDC_EDT_MIN},
        {IDC_EDT_MIN, Kind::Edit, "", {351, 145, 24, 14}},
        {IDC_SPN_MIN, Kind::UpDown, "", {374, 145, 8, 14}, IDC_EDT_MIN},
        {0, Kind::Label, "Max.", {387, 135, 16, 8}, IDC_EDT_MAX},
        {IDC_EDT_MAX, Kind::Edit, "", {386, 145, 24, 14}},
        {IDC_SPN_MAX, Kind::UpDown, "", {409, 145, 8, 14}, IDC_EDT_MAX},
        {0, Kind::Label, "Symbols", {6, 185, 34, 8}, IDC_CBO_SYMBOLS},
        {IDC_CBO_SYMBOLS, Kind::DropDownList, "", {7, 196, 141, 52}},
        {IDC_BTN_SELECT, Kind::PushButton, "Select", {151, 196, 36, 13}},
    };
    // The keypad: two rows of 11x11 keys, 12 units apart.
    struct Key
    {
        int id;
        const char *caption;
    };
    // The table keeps only the caption pointers, which stay valid after the return because they
    // point to string literals. The keys stand in the same order as in kKeypadIds.
    static const Key row1[] = {{IDC_KEY_POINT, "."}, {IDC_KEY_PLUS, "+"},   {IDC_KEY_MINUS, "-"},
                               {IDC_KEY_TIMES, "*"}, {IDC_KEY_DIVIDE, "/"}, {IDC_KEY_POWER, "**"},
                               {IDC_KEY_OPEN, "("},  {IDC_KEY_CLOSE, ")"}};
    static const Key row2[] = {{IDC_KEY_ONE, "1"},   {IDC_KEY_TWO, "2"},   {IDC_KEY_THREE, "3"},
                               {IDC_KEY_FOUR, "4"},  {IDC_KEY_FIVE, "5"},  {IDC_KEY_SIX, "6"},
                               {IDC_KEY_SEVEN, "7"}, {IDC_KEY_EIGHT, "8"}, {IDC_KEY_NINE, "9"},
                               {IDC_KEY_ZERO, "0"}};
    // Counts the keys within a row: "*" is the fourth key, so its left edge is 208 + 12 * 3 = 244,
    // one unit after "-" ends at 243.
    int place = 0;
    for (const Key &key : row1)
        c.push_back({key.id, Kind::PushButton, key.caption, {208 + 12 * place++, 202, 11, 11}});
    // Without the reset the digits would go on where the first row stopped, with "1" at 304
    // instead of 208.
    place = 0;
    for (const Key &key : row2)
        c.push_back({key.id, Kind::PushButton, key.caption, {208 + 12 * place++, 215, 11, 11}});
    // The box spans 200 to 334 across and 188 to 231 down, around both key rows; a key added to
    // the digits would end at 339, outside it.
    c.push_back({0, Kind::GroupBox, "Operators and Operands", {200, 188, 134, 43}});
    c.push_back({IDC_BTN_CLEAR, Kind::PushButton, "Clear", {380, 185, 36, 14}});
    c.push_back({IDC_BTN_APPLY, Kind::PushButton, "Apply", {380, 202, 36, 14}});
    c.push_back({IDC_EDT_EQUATION, Kind::Edit, "", {7, 162, 410, 14}});
    c.push_back({0, Kind::Label, "Input File:", {46, 17, 45, 10}, IDC_STATIC_INPUT_FILE});
    return c;
}

} // namespace

const std::vector<Control> &controls()
{
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<Control> table = buildControls();
    return table;
}

const std::vector<MenuItem> &menu()
{
    // Each row names its menu, and the rows of one menu stand together in display order. A
    // separator has no text and command 0. Contents shares ID_HELP with the Help button.
    static const std::vector<MenuItem> items = {
        {"&File", "&Open...", ID_FILE_OPEN, true},
        {"&File", "&Reload", ID_FILE_RELOAD, false},
        {"&File", "&Print", ID_FILE_PRINT, false},
        {"&File", nullptr, 0, false},
        {"&File", "&Save...", ID_FILE_SAVE, false},
        {"&File", "Save &As...", ID_FILE_SAVE_AS, true},
        {"&File", nullptr, 0, false},
        {"&File", "E&xit", ID_APP_EXIT, false},
        {"&Edit", "&Add Line", ID_EDIT_ADD_LINE, false},
        {"&Edit", "&Insert Line", ID_EDIT_INSERT_LINE, false},
        {"&Edit", "&Delete Line", ID_EDIT_DELETE_LINE, false},
        {"&Edit", "&Edit Line", ID_EDIT_EDIT_LINE, false},
        {"&Edit", "&Copy Line", ID_EDIT_COPY_LINE, false},
        {"&Help", "&Contents", ID_HELP, false},
        {"&Help", "&About", ID_APP_ABOUT, false},
    };
    return items;
}

DialogUnits::DialogUnits(const QFont &font)
{
    // A horizontal unit is a quarter of the average character width and a vertical unit an eighth
    // of the font height.
    const QFontMetrics metrics(font);
    m_baseWidth = metrics.averageCharWidth();
    m_baseHeight = metrics.height();
}

int DialogUnits::x(int units) const
{
    // Adding half the divisor rounds to the nearest pixel: with a base width of 7, 69 units are
    // 120.75 and give 121.
    return (units * m_baseWidth + 2) / 4;
}

int DialogUnits::y(int units) const
{
    // Rounded likewise: with a base height of 15, 33 units are 61.875 and give 62.
    return (units * m_baseHeight + 4) / 8;
}

QRect DialogUnits::toPixels(const QRect &units) const
{
    // The size is the difference of two converted edges, not a converted size, so controls that
    // share an edge in units share it in pixels. At a base width of 7, a control at 7 that is 59
    // wide runs from 12 to 116, giving 104, where x(59) alone would give 103.
    const int left = x(units.x());
    const int top = y(units.y());
    return QRect(left, top, x(units.x() + units.width()) - left,
                 y(units.y() + units.height()) - top);
}

} // namespace dlg
