#pragma once

#include "deck/EquationFile.h"
#include "ui/window/DlgEnvironment.h"

#include <QDialog>
#include <QHash>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class BackgroundRemover;
class DeckHistory;
class DiskGuard;
class OpenDeckMarker;
class EditJournalKeeper;
class DeckNavigator;
class FieldEdit;
class FocusFallback;
class LineListModel;
class Prompter;
class QAction;
class QComboBox;
class QLabel;
class QListView;
class QMenuBar;
class QPushButton;
class QSessionManager;
class RegistryApi;
class UpDownControl;
class ProgramRunner;
class QPrinter;
class SaveFileSystem;
struct LineFields;

// The editor's one window: the line list with its buttons, the form that
// shows one card line as fields, the keypad and symbols, and the menu.
class CDIZaRuviDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CDIZaRuviDlg(DlgEnvironment environment, QWidget *parent = nullptr);
    ~CDIZaRuviDlg() override;

    // Runs the window's initialisation, then its modal run.
    int DoModal();
    // The initialisation; false when it ended early (no input file, or the
    // install folders could not be had).
    bool OnInitDialog();

    // The control of a template id, and the menu item of a command.
    QWidget *control(int id) const { return m_controls.value(id); }
    QAction *menuAction(int command) const { return m_menuActions.value(command); }

    LineListModel &lineModel() { return *m_lineModel; }
    DeckHistory &history() { return *m_history; }
    DiskGuard &diskGuard() { return *m_diskGuard; }
    // The journal of the changes no save has written yet.
    EditJournalKeeper &journal() { return *m_journal; }
    // The user's folder for lasting program state; empty when there is none.
    std::string stateFolder() const;
    // Removes the old copies a save kept, after the save (see
    // BackgroundRemover); the window waits for it as it goes.
    BackgroundRemover &oldCopies() { return *m_oldCopies; }
    // Find, Go To Line and the deck check.
    DeckNavigator &navigator() { return *m_navigator; }
    Prompter &prompter() { return *m_environment.prompter; }
    const DlgEnvironment &environment() const { return m_environment; }
    SaveFileSystem *saveFileSystem() const { return m_environment.saveFileSystem; }
    LineEnd lineEnd() const { return m_lineEnd; }
    void setDeck(LineList lines, LineEnd lineEnd);
    void showInputFile(const std::string &path);

    int selectedIndex() const;
    void selectIndex(int index);

    // The form's mirrors.
    int cardTypeMirror() const { return m_nCardType; }
    int dataTypeMirror() const { return m_nDataType; }
    const std::string &sourceDir() const { return m_szSourceDir; }
    const std::string &lineSizeEqnDir() const { return m_szLineSizeEqnDir; }

    // Line decomposition and the switch between item and equation fields.
    void DecomposeLine(std::string_view line);
    void EnableFields(bool itemFields);
    void ClearFields();
    void InsertEquationText(const QString &piece);

    // Whether the form holds typing or choices that no Apply has written
    // since it last showed a line (or was cleared).
    bool formHasUnappliedChanges() const;
    // Asked before an addition (Find, Go To Line, the deck check, Undo and
    // Redo) shows another line in the form: true when the form holds nothing
    // unapplied, or the user lets it go.
    bool mayReplaceForm();
    // The mark beside Apply that shows while the form holds unapplied changes.
    QLabel *formChangeMark() const { return m_formChangeMark; }
    // The form's values when it holds what Apply has not written.
    std::optional<LineFields> unappliedForm() const;
    // Shows `fields` in the form as values not yet applied, as they were
    // typed and chosen (a recovery brings them back).
    void restoreUnappliedForm(const LineFields &fields);

public slots:
    // The session manager asks the program to save before a logout: the
    // close question where the desktop lets the program ask, the journal
    // kept for the next start where it does not.
    void commitSessionData(QSessionManager &manager);
    void OnCloseCommand();
    void OnReload();
    void OnFileSave();
    void OnAddLine();
    void OnInsertLine();
    void OnDeleteLine();
    void OnEditLine();
    void OnCopyLine();
    void OnApply();
    void OnClear();
    void OnSelChangeCardType(int index);
    void OnSelChangeDataType(int index);
    void OnChangeEquation();
    void OnSelectSymbol();
    void OnCompile();
    void OnPrint();
    void OnHelpCommand();
    void OnAbout();
    void OnCompareWithSaved();

protected:
    void reject() override;
    bool focusNextPrevChild(bool next) override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
#endif

private:
    void buildControls();
    void DoDataExchange();
    void buildMenu();
    void connectCommands();
    void LoadSymbols();
    void setControlSettings();
    void AppendLine(bool forCopy);
    LineFields readForm() const;
    // Empties every field but the equation; the combo boxes show nothing.
    void clearItemFields();
    // The Ref No., Data Type, Units, Min. and Max. fields on or off with
    // `itemFields`; the Description on with `description`, the equation
    // field on when the Description is off.
    void switchFields(bool itemFields, bool description);
    void fatalRegistryError();
    // Marks the deck open in this editor, first asking whether to open it
    // at all when another running editor has it open; false: the user
    // chose not to.
    bool markDeckOpen();
    // The close question, when the list holds unsaved changes: true when the
    // window may close (saved, or the changes let go).
    bool closeQuestionLetsGo();
    void addSystemMenuAbout();
    void buildFormChangeMark();
    // The form now shows what its line holds: nothing in it is unapplied.
    void noteFormShown();
    void updateFormChangeMark();
    void showLineInForm(int row);
    void decomposeIntoForm(std::string_view line);

    DlgEnvironment m_environment;
    LineEnd m_lineEnd = LineEnd::Lf;
    QHash<int, QWidget *> m_controls;
    QHash<int, QAction *> m_menuActions;
    QMenuBar *m_menuBar = nullptr;
    LineListModel *m_lineModel = nullptr;
    DeckHistory *m_history = nullptr;
    std::unique_ptr<DiskGuard> m_diskGuard;
    std::unique_ptr<EditJournalKeeper> m_journal;
    std::unique_ptr<BackgroundRemover> m_oldCopies;
    std::unique_ptr<OpenDeckMarker> m_openMarker;
    DeckNavigator *m_navigator = nullptr;
    FocusFallback *m_focusFallback = nullptr;

    std::string m_szSymbolsFile;
    std::string m_szLine;
    std::string m_szSourceDir;
    std::string m_szLineSizeEqnDir;
    int m_nCardType = 0;
    // Before any item line is shown the form counts as having no data type,
    // which keeps the equation field of a new comment enabled.
    int m_nDataType = 0; // set in the constructor
    QComboBox *m_cboSymbols = nullptr;
    QLabel *m_stcInputFile = nullptr;
    QComboBox *m_cboCardType = nullptr;
    FieldEdit *m_edtEquation = nullptr;
    FieldEdit *m_edtDescription = nullptr;
    FieldEdit *m_edtRefNo = nullptr;
    QComboBox *m_cboUnits = nullptr;
    FieldEdit *m_edtMin = nullptr;
    FieldEdit *m_edtMax = nullptr;
    UpDownControl *m_spnMin = nullptr;
    UpDownControl *m_spnMax = nullptr;
    QComboBox *m_cboDataType = nullptr;
    UpDownControl *m_spnRefNo = nullptr;
    QListView *m_lstLines = nullptr;
    QLabel *m_formChangeMark = nullptr;
    // The form's values when it last showed a line, was cleared or applied.
    std::unique_ptr<LineFields> m_formShown;
};
