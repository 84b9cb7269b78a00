#pragma once

#include <QRect>
#include <cstdint>
#include <vector>

class QFont;

// Window template 102 of the main window and menu 129: every control with its
// id, kind, text, place in dialog units and help id, in tab order.
namespace dlg {

enum ControlId : int {
    IDCANCEL = 2,
    IDC_LST_LINES = 1000,
    IDC_CBO_CARD_TYPE = 1006,
    IDC_EDT_REF_NO = 1007,
    IDC_SPN_REF_NO = 1008,
    IDC_EDT_MIN = 1009,
    IDC_CBO_DATA_TYPE = 1010,
    IDC_EDT_DESCRIPTION = 1011,
    IDC_CBO_UNITS = 1012,
    IDC_BTN_APPLY = 1013,
    IDC_SPN_MIN = 1014,
    IDC_EDT_MAX = 1015,
    IDC_SPN_MAX = 1016,
    IDC_EDT_EQUATION = 1017,
    IDC_BTN_CLEAR = 1018,
    IDC_KEY_PLUS = 1027,
    IDC_KEY_MINUS = 1028,
    IDC_KEY_TIMES = 1029,
    IDC_KEY_DIVIDE = 1030,
    IDC_KEY_POWER = 1031,
    IDC_KEY_OPEN = 1032,
    IDC_KEY_CLOSE = 1033,
    IDC_KEY_ONE = 1034,
    IDC_KEY_TWO = 1035,
    IDC_KEY_THREE = 1036,
    IDC_KEY_FOUR = 1037,
    IDC_KEY_FIVE = 1038,
    IDC_KEY_SIX = 1039,
    IDC_KEY_SEVEN = 1040,
    IDC_KEY_EIGHT = 1041,
    IDC_KEY_NINE = 1042,
    IDC_KEY_ZERO = 1043,
    IDC_BTN_COMPILE = 1044,
    IDC_KEY_POINT = 1045,
    IDC_BTN_ADD = 1046,
    IDC_BTN_INSERT = 1047,
    IDC_BTN_DELETE = 1048,
    IDC_BTN_EDIT = 1049,
    IDC_BTN_COPY = 1050,
    IDC_STATIC_INPUT_FILE = 1051,
    IDC_CBO_SYMBOLS = 1052,
    IDC_BTN_SELECT = 1053,
    IDC_BTN_RELOAD = 1054,
    ID_HELP = 57670,
};

enum MenuCommand : int {
    ID_FILE_OPEN = 32771,
    ID_APP_EXIT = 32773,
    ID_APP_ABOUT = 32779,
    ID_EDIT_ADD_LINE = 32780,
    ID_EDIT_INSERT_LINE = 32781,
    ID_EDIT_DELETE_LINE = 32782,
    ID_EDIT_COPY_LINE = 32783,
    ID_EDIT_EDIT_LINE = 32784,
    ID_FILE_SAVE = 32785,
    ID_FILE_SAVE_AS = 32786,
    ID_FILE_RELOAD = 32787,
    ID_FILE_PRINT = 32788,
};

enum class Kind { PushButton, DefaultButton, Label, ListBox, DropDownList, Edit, UpDown, GroupBox };

struct Control
{
    int id; // 0 for labels and the group box
    Kind kind;
    const char *text;
    QRect rect;      // dialog units
    int buddyId = 0; // the field a label names, or the field an up-down steps
};

// The keypad's keys, each typing its caption into the equation: the top
// row, then the digits.
inline constexpr int kKeypadIds[] = {
    IDC_KEY_POINT, IDC_KEY_PLUS,  IDC_KEY_MINUS, IDC_KEY_TIMES, IDC_KEY_DIVIDE, IDC_KEY_POWER,
    IDC_KEY_OPEN,  IDC_KEY_CLOSE, IDC_KEY_ONE,   IDC_KEY_TWO,   IDC_KEY_THREE,  IDC_KEY_FOUR,
    IDC_KEY_FIVE,  IDC_KEY_SIX,   IDC_KEY_SEVEN, IDC_KEY_EIGHT, IDC_KEY_NINE,   IDC_KEY_ZERO};

inline constexpr int kTemplateId = 102;
inline constexpr QSize kWindowSize{423, 237};

// Help id of a control: the top bit, the template number and the control id.
inline constexpr std::uint32_t helpId(int controlId)
{
    return 0x80000000u + (static_cast<std::uint32_t>(kTemplateId) << 16) +
           static_cast<std::uint32_t>(controlId);
}

// The controls in tab order.
const std::vector<Control> &controls();

struct MenuItem
{
    const char *menu; // "&File", "&Edit", "&Help"
    const char *text; // nullptr for a separator
    int command;
    bool grayed;
};

const std::vector<MenuItem> &menu();

// Maps dialog units to pixels through the average width and the height of
// the window's fixed-pitch font, as the platform's dialog manager does.
class DialogUnits
{
public:
    explicit DialogUnits(const QFont &font);
    DialogUnits(int baseWidth, int baseHeight) : m_baseWidth(baseWidth), m_baseHeight(baseHeight) {}
    QRect toPixels(const QRect &units) const;
    int x(int units) const;
    int y(int units) const;

private:
    int m_baseWidth;
    int m_baseHeight;
};

} // namespace dlg
