#include "ui/window/CDIZaRuviDlg.h"

#include "deck/BackgroundRemover.h"
#include "deck/CardLine.h"
#include "deck/FileOps.h"
#include "deck/OpenDeckMarker.h"
#include "deck/Paths.h"
#include "deck/SaveFileSystem.h"
#include "editor/LineFields.h"
#include "editor/Symbols.h"
#include "startup/StartupCore.h"
#include "tools/FixedPitchFamily.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/Prompter.h"
#include "ui/controls/DropDownList.h"
#include "ui/controls/FieldEdit.h"
#include "ui/controls/LineListModel.h"
#include "ui/controls/UpDownControl.h"
#include "ui/desktop/WindowBuffer.h"
#include "ui/navigation/DeckNavigator.h"
#include "ui/safety/CompareWindow.h"
#include "ui/safety/DeckHistory.h"
#include "ui/safety/DiskGuard.h"
#include "ui/safety/EditJournalKeeper.h"
#include "ui/window/AddedMenu.h"
#include "ui/window/CAboutDlg.h"
#include "ui/window/CardToolTips.h"
#include "ui/window/DialogTemplate.h"
#include "ui/window/EditRecovery.h"
#include "ui/window/EquationFileCommands.h"
#include "ui/window/FocusFallback.h"
#include "ui/window/HelpRouter.h"
#include "ui/window/ProgramIcon.h"
#include "ui/window/TemplateWidgets.h"
#include "ui/window/ToolCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFontDatabase>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QSessionManager>

#ifdef Q_OS_WIN
#include <windows.h>
// The window's own control ids (dlg::IDCANCEL) are the names <windows.h>
// gives its dialog results as macros.
#undef IDCANCEL
#endif

namespace {

constexpr int kRefNoLower = 1000;
constexpr int kRefNoUpper = 9999;
constexpr int kLimitLower = 0;
constexpr int kLimitUpper = 9999;
constexpr int kEquationTypingLimit = static_cast<int>(card::kEquation.width);
constexpr int kDescriptionTypingLimit = static_cast<int>(card::kDescription.width);
constexpr const char *kCommentPrefix = "* ";

QString fromBytes(const std::string &bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string toBytes(const QString &text)
{
    return text.toLatin1().toStdString();
}

// The window's fixed-pitch font, sized so its cell is close to the 8 by 15
// pixels the template was laid out with. Every control and the list's rows
// draw with exactly this font, so it is resolved and its glyphs are drawn
// once: a control inherits every property the window sets, but not a set
// fixed pitch (the system's fixed font is fixed-pitch by its family), and
// the list asks for no shaping, which Latin-1 text in a fixed-pitch font does
// not need.
QFont windowFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
#ifdef Q_OS_WIN
    // The host's windows draw in "Fixedsys", a bitmap face some systems lack.
    if (const QString family =
            installedFixedPitchFamily({"Fixedsys", "Consolas", "Courier New", "Lucida Console",
                                       "Liberation Mono", "DejaVu Sans Mono"});
        !family.isEmpty())
        font.setFamily(family);
#endif
    font.setStyleHint(QFont::TypeWriter);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    font.setPixelSize(13);
    return font;
}

void fillList(QComboBox *box, const auto &labels)
{
    for (const char *label : labels)
        box->addItem(QString::fromLatin1(label));
}

} // namespace

CDIZaRuviDlg::CDIZaRuviDlg(DlgEnvironment environment, QWidget *parent)
    : QDialog(parent), m_environment(std::move(environment)), m_lineModel(new LineListModel(this)),
      m_diskGuard(std::make_unique<DiskGuard>()), m_oldCopies(std::make_unique<BackgroundRemover>())
{
    m_nDataType = kMirrorNoDataType;
    setWindowTitle(QString::fromLatin1(msg::kWindowCaption));
    // A normal top-level window to the window manager, not a dialog: the
    // program's one window has its own taskbar entry. No minimise or
    // maximise button, and a fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(windowFont());
    // Undo and redo show the line they touched as Edit Line does, once the
    // form's unapplied changes, if any, may go.
    m_history = new DeckHistory(
        *m_lineModel, [this](int row) { showLineInForm(row); }, this);
    m_history->setFormGuard([this] { return mayReplaceForm(); });
    m_journal = std::make_unique<EditJournalKeeper>(EditJournalKeeper::Sources{
        [] { return g_szInputFile; },
        [this]() -> std::optional<JournalBase> {
            const FileFingerprint &deck = m_diskGuard->deck();
            if (!deck.known || !deck.exists || !deck.hashed)
                return std::nullopt;
            return JournalBase{deck.size, deck.hash};
        },
        [this] { return unappliedForm(); }, [this] { return stateFolder(); }});
    m_history->setObserver([this](const LineChange &change) { m_journal->changed(change); },
                           [this] { m_journal->discard(); });
    buildMenu();
    buildControls();
    connectCommands();
    m_navigator = new DeckNavigator(
        this, *m_lineModel, m_environment.prompter, [this] { return selectedIndex(); },
        [this](int line) {
            if (mayReplaceForm())
                showLineInForm(line);
        });
    m_navigator->connectCommands([this](int command) { return menuAction(command); });
    new CardToolTips(m_lstLines, *m_lineModel, m_edtEquation, m_edtDescription, m_cboCardType,
                     font(), this);
    m_focusFallback = new FocusFallback(this, m_edtEquation);
    // The boxes owned by the window are modal to it.
    if (m_environment.prompter)
        m_environment.prompter->setMainWindow(this);
    new HelpRouter(this, [this](std::uint64_t context) { m_environment.winHelp(context); });
}

CDIZaRuviDlg::~CDIZaRuviDlg()
{
    // The history stops listening to the line model as it goes; it must go
    // while the model is still there (children go in the order they came).
    delete m_history;
    m_history = nullptr;
}

void CDIZaRuviDlg::buildMenu()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setNativeMenuBar(false);
    QHash<QString, QMenu *> menus;
    for (const dlg::MenuItem &item : dlg::menu()) {
        const QString title = QString::fromLatin1(item.menu);
        QMenu *menu = menus.value(title);
        if (!menu)
            menus.insert(title, menu = m_menuBar->addMenu(title));
        if (!item.text) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromLatin1(item.text));
        action->setEnabled(!item.grayed);
        action->setData(item.command);
        m_menuActions.insert(item.command, action);
    }
    // The items this editor adds after the template's own: undo and redo
    // first in the Edit menu, then the added table's items.
    m_history->addMenuItems(menus.value(QStringLiteral("&Edit")));
    dlg::addMenuItems(this, menus, m_menuActions);
}

void CDIZaRuviDlg::OnCompareWithSaved()
{
    auto *window = new CompareWindow(g_szInputFile, m_lineModel->lines(), m_lineEnd, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void CDIZaRuviDlg::buildControls()
{
    if (m_environment.fontsReady)
        m_environment.fontsReady();
    const dlg::DialogUnits units(font());
    const int top = m_menuBar->sizeHint().height();
    m_menuBar->setGeometry(0, 0, units.x(dlg::kWindowSize.width()), top);
    m_controls = dlg::createTemplateWidgets(*this, top, m_lineModel);
    DoDataExchange();
    m_spnRefNo->attach(m_edtRefNo);
    m_spnMin->attach(m_edtMin);
    m_spnMax->attach(m_edtMax);
    m_edtEquation->setAccessibleName(tr("Equation"));
    m_lstLines->setAccessibleName(tr("Lines"));
    buildFormChangeMark();

    setFixedSize(units.x(dlg::kWindowSize.width()), top + units.y(dlg::kWindowSize.height()));
}

// A dot just left of Apply while the form holds what Apply has not written.
void CDIZaRuviDlg::buildFormChangeMark()
{
    m_formChangeMark = new QLabel(QString::fromUtf8(msg::kFormChangeMark), this);
    m_formChangeMark->setToolTip(QString::fromLatin1(msg::kFormChangeMarkTip));
    m_formChangeMark->setAccessibleName(QString::fromLatin1(msg::kFormChangeMarkTip));
    m_formChangeMark->setAlignment(Qt::AlignCenter);
    QPalette palette = m_formChangeMark->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
    m_formChangeMark->setPalette(palette);
    const QRect apply = control(dlg::IDC_BTN_APPLY)->geometry();
    const int width = fontMetrics().horizontalAdvance(m_formChangeMark->text()) + 4;
    m_formChangeMark->setGeometry(apply.left() - width - 2, apply.top(), width, apply.height());
    m_formChangeMark->hide();

    for (FieldEdit *field : {m_edtRefNo, m_edtDescription, m_edtMin, m_edtMax, m_edtEquation})
        connect(field, &FieldEdit::changed, this, &CDIZaRuviDlg::updateFormChangeMark);
    for (QComboBox *box : {m_cboCardType, m_cboDataType, m_cboUnits})
        connect(box, &QComboBox::currentIndexChanged, this, &CDIZaRuviDlg::updateFormChangeMark);
}

// Binds the members that stand for controls to the controls the template
// made, as the class library's data exchange does.
void CDIZaRuviDlg::DoDataExchange()
{
    m_lstLines = qobject_cast<QListView *>(control(dlg::IDC_LST_LINES));
    m_stcInputFile = qobject_cast<QLabel *>(control(dlg::IDC_STATIC_INPUT_FILE));
    m_cboCardType = qobject_cast<QComboBox *>(control(dlg::IDC_CBO_CARD_TYPE));
    m_cboDataType = qobject_cast<QComboBox *>(control(dlg::IDC_CBO_DATA_TYPE));
    m_cboUnits = qobject_cast<QComboBox *>(control(dlg::IDC_CBO_UNITS));
    m_cboSymbols = qobject_cast<QComboBox *>(control(dlg::IDC_CBO_SYMBOLS));
    m_edtRefNo = qobject_cast<FieldEdit *>(control(dlg::IDC_EDT_REF_NO));
    m_edtDescription = qobject_cast<FieldEdit *>(control(dlg::IDC_EDT_DESCRIPTION));
    m_edtMin = qobject_cast<FieldEdit *>(control(dlg::IDC_EDT_MIN));
    m_edtMax = qobject_cast<FieldEdit *>(control(dlg::IDC_EDT_MAX));
    m_edtEquation = qobject_cast<FieldEdit *>(control(dlg::IDC_EDT_EQUATION));
    m_spnRefNo = qobject_cast<UpDownControl *>(control(dlg::IDC_SPN_REF_NO));
    m_spnMin = qobject_cast<UpDownControl *>(control(dlg::IDC_SPN_MIN));
    m_spnMax = qobject_cast<UpDownControl *>(control(dlg::IDC_SPN_MAX));
}

void CDIZaRuviDlg::connectCommands()
{
    auto onClick = [this](int id, auto handler) {
        connect(qobject_cast<QPushButton *>(control(id)), &QPushButton::clicked, this, handler);
    };
    auto onMenu = [this](int command, auto handler) {
        connect(menuAction(command), &QAction::triggered, this, handler);
    };
    onClick(dlg::IDCANCEL, &CDIZaRuviDlg::OnCloseCommand);
    onMenu(dlg::ID_APP_EXIT, &CDIZaRuviDlg::OnCloseCommand);
    onClick(dlg::IDC_BTN_RELOAD, &CDIZaRuviDlg::OnReload);
    onMenu(dlg::ID_FILE_SAVE, &CDIZaRuviDlg::OnFileSave);

    onClick(dlg::IDC_BTN_ADD, &CDIZaRuviDlg::OnAddLine);
    onMenu(dlg::ID_EDIT_ADD_LINE, &CDIZaRuviDlg::OnAddLine);
    onClick(dlg::IDC_BTN_INSERT, &CDIZaRuviDlg::OnInsertLine);
    onMenu(dlg::ID_EDIT_INSERT_LINE, &CDIZaRuviDlg::OnInsertLine);
    onClick(dlg::IDC_BTN_DELETE, &CDIZaRuviDlg::OnDeleteLine);
    onMenu(dlg::ID_EDIT_DELETE_LINE, &CDIZaRuviDlg::OnDeleteLine);
    onClick(dlg::IDC_BTN_EDIT, &CDIZaRuviDlg::OnEditLine);
    onMenu(dlg::ID_EDIT_EDIT_LINE, &CDIZaRuviDlg::OnEditLine);
    onClick(dlg::IDC_BTN_COPY, &CDIZaRuviDlg::OnCopyLine);
    onMenu(dlg::ID_EDIT_COPY_LINE, &CDIZaRuviDlg::OnCopyLine);
    connect(m_lstLines, &QListView::doubleClicked, this, &CDIZaRuviDlg::OnEditLine);

    onClick(dlg::IDC_BTN_APPLY, &CDIZaRuviDlg::OnApply);
    onClick(dlg::IDC_BTN_CLEAR, &CDIZaRuviDlg::OnClear);
    // Only the user's choice runs a selection rule: `activated` is not raised
    // when the program sets a selection.
    connect(m_cboCardType, &QComboBox::activated, this, &CDIZaRuviDlg::OnSelChangeCardType);
    connect(m_cboDataType, &QComboBox::activated, this, &CDIZaRuviDlg::OnSelChangeDataType);
    connect(m_edtEquation, &FieldEdit::changed, this, &CDIZaRuviDlg::OnChangeEquation);

    for (const int id : dlg::kKeypadIds)
        onClick(id, [this, id] {
            InsertEquationText(qobject_cast<QPushButton *>(control(id))->text());
        });
    onClick(dlg::IDC_BTN_SELECT, &CDIZaRuviDlg::OnSelectSymbol);

    onClick(dlg::IDC_BTN_COMPILE, &CDIZaRuviDlg::OnCompile);
    onMenu(dlg::ID_FILE_PRINT, &CDIZaRuviDlg::OnPrint);
    onClick(dlg::ID_HELP, &CDIZaRuviDlg::OnHelpCommand);
    onMenu(dlg::ID_HELP, &CDIZaRuviDlg::OnHelpCommand);
    onMenu(dlg::ID_APP_ABOUT, &CDIZaRuviDlg::OnAbout);
    onMenu(dlg::ID_FILE_COMPARE_WITH_SAVED, &CDIZaRuviDlg::OnCompareWithSaved);
}

int CDIZaRuviDlg::DoModal()
{
    OnInitDialog();
    // The window's run is the program's only loop. It is not made modal in
    // Qt's sense: the load's and the save's boxes have no owner and must
    // still take input while the window stays usable behind them.
    prepareWindowBuffer(*this);
    show();
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
    return result();
}

void CDIZaRuviDlg::fatalRegistryError()
{
    prompter().show(msg::format(msg::kRegistryErrorFormat, msg::kRegistryErrorCode),
                    msg::kSevereErrorCaption, Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
    m_environment.exitProcess(100);
}

bool CDIZaRuviDlg::markDeckOpen()
{
    const std::string stateFolder =
        saveFileSystem() ? saveFileSystem()->stateFolder() : fileops::userStateFolder();
    m_openMarker = std::make_unique<OpenDeckMarker>(g_szInputFile, stateFolder);
    const std::vector<ProcessIdentity> others = m_openMarker->othersWithTheDeckOpen();
    if (!others.empty()) {
        const ProcessIdentity &other = others.front();
        const std::string text = msg::format(
            msg::kAlreadyOpenFormat, {g_szInputFile, std::to_string(other.pid), other.host});
        if (prompter().show(text, msg::kWarningCaption, Prompter::Buttons::YesNo,
                            Prompter::Icon::Exclamation,
                            Prompter::Owner::None) != Prompter::Answer::Yes)
            return false;
    }
    // A deck that cannot be marked still opens: the mark only warns.
    m_openMarker->markOpen();
    return true;
}

bool CDIZaRuviDlg::OnInitDialog()
{
    InstallFolders folders;
    if (GetInstallFolders(*m_environment.registry, folders) != 0) {
        fatalRegistryError();
        return false;
    }
    m_szLineSizeEqnDir = g_szLineSizeEqnDir = folders.lineSizeEqnDir;
    m_szSourceDir = folders.sourceDir;

    std::optional<std::string> inputPath =
        m_environment.commandLineHasProgramPath
            ? ExtractInputPath(m_environment.commandLine)
            : extractInputPathFromArguments(m_environment.commandLine);
    if (!inputPath) {
        prompter().show(msg::format(msg::kUsageFormat, msg::kUsageQzDir, msg::kUsagePidDir),
                        msg::kErrorLoadingFileCaption, Prompter::Buttons::Ok,
                        Prompter::Icon::Exclamation);
        return false;
    }
    if (std::optional<std::string> shortForm = GetShortPath(*inputPath))
        inputPath = std::move(shortForm);
    const std::string symbolsPath = joinPath(m_szSourceDir, kSymbolsFileName);
    QDir::setCurrent(QString::fromStdString(m_szSourceDir));

    fillList(m_cboCardType, kCardTypeLabels);
    fillList(m_cboDataType, kDataTypeLabels);
    fillList(m_cboUnits, kUnitsLabels);
    addSystemMenuAbout();
    setWindowIcon(programIcon());

    g_szInputFile = *inputPath;
    m_szSymbolsFile = symbolsPath;
    if (!markDeckOpen()) {
        m_environment.exitProcess(0);
        return false;
    }
    RecoverInterruptedSave(*this);
    LoadEquationFile(*this);
    LoadSymbols();
    setControlSettings();
    ClearFields();
    g_bModified = 0;
    OfferRecoveredEdits(*this);
    control(dlg::IDC_BTN_COMPILE)->setFocus(Qt::OtherFocusReason);
    return true;
}

void CDIZaRuviDlg::setControlSettings()
{
    m_cboCardType->setCurrentIndex(0);
    m_cboDataType->setCurrentIndex(0);
    m_cboUnits->setCurrentIndex(0);
    m_spnRefNo->setRange(kRefNoLower, kRefNoUpper);
    m_spnMin->setRange(kLimitLower, kLimitUpper);
    m_spnMax->setRange(kLimitLower, kLimitUpper);
    m_edtEquation->setTypingLimit(kEquationTypingLimit);
    m_edtDescription->setTypingLimit(kDescriptionTypingLimit);
    m_cboSymbols->setCurrentIndex(m_cboSymbols->count() > 0 ? 0 : -1);
}

void CDIZaRuviDlg::setDeck(LineList lines, LineEnd lineEnd)
{
    m_lineEnd = lineEnd;
    m_history->clear();
    m_lineModel->setLines(std::move(lines));
    m_lstLines->scrollToTop();
}

void CDIZaRuviDlg::showInputFile(const std::string &path)
{
    m_stcInputFile->setText(QString::fromStdString(path));
}

int CDIZaRuviDlg::selectedIndex() const
{
    const QModelIndexList selected = m_lstLines->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void CDIZaRuviDlg::selectIndex(int index)
{
    if (index >= m_lineModel->count())
        return;
    if (index < 0) {
        m_lstLines->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex row = m_lineModel->index(index);
    m_lstLines->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    m_lstLines->scrollTo(row);
}

// ---- closing -------------------------------------------------------------

bool CDIZaRuviDlg::focusNextPrevChild(bool next)
{
    // Also how a control that a rule disables passes its focus on.
    if (m_focusFallback && m_focusFallback->takeOverFocusMove())
        return true;
    return QDialog::focusNextPrevChild(next);
}

void CDIZaRuviDlg::reject()
{
    // Escape and the window's close button come here.
    OnCloseCommand();
}

void CDIZaRuviDlg::OnCloseCommand()
{
    if (!closeQuestionLetsGo())
        return;
    // The user saved the changes or let them go.
    m_journal->discard();
    done(QDialog::Rejected);
}

bool CDIZaRuviDlg::closeQuestionLetsGo()
{
    if (!g_bModified)
        return true;
    const Prompter::Answer answer =
        prompter().show(msg::format(msg::kModifiedFormat, g_szInputFile), msg::kQuestionCaption,
                        Prompter::Buttons::YesNoCancel, Prompter::Icon::Question);
    if (answer == Prompter::Answer::Cancel)
        return false;
    // A failed save, or one that kept another program's change, keeps
    // the window open with its edits; a save declined at the overwrite
    // question closes it as No would.
    return !(answer == Prompter::Answer::Yes && saveStopsCommand(SaveEquationFile(*this, true)));
}

void CDIZaRuviDlg::commitSessionData(QSessionManager &manager)
{
    // Without a question the journal stays on disk, for the next start.
    if (!g_bModified || !manager.allowsInteraction())
        return;
    if (closeQuestionLetsGo()) {
        m_journal->discard();
        done(QDialog::Rejected);
    } else {
        manager.cancel();
    }
    manager.release();
}

std::string CDIZaRuviDlg::stateFolder() const
{
    return m_environment.saveFileSystem ? m_environment.saveFileSystem->stateFolder()
                                        : fileops::userStateFolder();
}

// ---- file commands -------------------------------------------------------

void CDIZaRuviDlg::OnReload()
{
    LoadEquationFile(*this);
}

void CDIZaRuviDlg::OnFileSave()
{
    SaveEquationFile(*this);
}

// ---- line commands -------------------------------------------------------

void CDIZaRuviDlg::OnAddLine()
{
    const DeckHistory::Step step(*m_history, DeckHistory::kAddLine);
    AppendLine(false);
}

void CDIZaRuviDlg::AppendLine(bool forCopy)
{
    m_lineModel->appendLine(forCopy ? std::string() : std::string(1, card::kComment));
    const int last = m_lineModel->count() - 1;
    m_lstLines->scrollTo(m_lineModel->index(last), QAbstractItemView::PositionAtTop);
    selectIndex(last);
    if (forCopy)
        OnApply();
    else
        OnEditLine();
    EnableFields(m_nDataType == LineFields::Descriptor);
    g_bModified = 1;
}

void CDIZaRuviDlg::OnInsertLine()
{
    const DeckHistory::Step step(*m_history, DeckHistory::kInsertLine);
    const int selected = selectedIndex();
    m_lineModel->insertLine(selected, std::string(1, card::kComment));
    selectIndex(selected);
    g_bModified = 1;
}

void CDIZaRuviDlg::OnDeleteLine()
{
    const DeckHistory::Step step(*m_history, DeckHistory::kDeleteLine);
    const int selected = selectedIndex();
    m_lineModel->removeLine(selected);
    // The view moves the selection to a neighbour of a removed selected row;
    // here the deleted line's selection goes with it, and only the line that
    // took its place is selected.
    m_lstLines->selectionModel()->clearSelection();
    selectIndex(selected);
    g_bModified = 1;
}

void CDIZaRuviDlg::OnEditLine()
{
    const int selected = selectedIndex();
    if (selected < 0)
        return;
    DecomposeLine(m_lineModel->line(selected));
}

void CDIZaRuviDlg::OnCopyLine()
{
    const DeckHistory::Step step(*m_history, DeckHistory::kCopyLine);
    OnEditLine();
    AppendLine(true);
    g_bModified = 1;
}

// ---- the form ------------------------------------------------------------

void CDIZaRuviDlg::EnableFields(bool itemFields)
{
    switchFields(itemFields, itemFields);
}

void CDIZaRuviDlg::switchFields(bool itemFields, bool description)
{
    for (QWidget *field :
         {static_cast<QWidget *>(m_edtRefNo), static_cast<QWidget *>(m_cboDataType),
          static_cast<QWidget *>(m_cboUnits), static_cast<QWidget *>(m_edtMin),
          static_cast<QWidget *>(m_edtMax)})
        field->setEnabled(itemFields);
    m_edtDescription->setEnabled(description);
    m_edtEquation->setEnabled(!description);
}

bool CDIZaRuviDlg::formHasUnappliedChanges() const
{
    return m_formShown && readForm() != *m_formShown;
}

void CDIZaRuviDlg::noteFormShown()
{
    m_formShown = std::make_unique<LineFields>(readForm());
    updateFormChangeMark();
}

void CDIZaRuviDlg::updateFormChangeMark()
{
    if (m_formChangeMark)
        m_formChangeMark->setVisible(formHasUnappliedChanges());
    if (m_journal)
        m_journal->formChanged();
}

std::optional<LineFields> CDIZaRuviDlg::unappliedForm() const
{
    if (!m_formShown)
        return std::nullopt;
    LineFields fields = readForm();
    if (fields == *m_formShown)
        return std::nullopt;
    return fields;
}

void CDIZaRuviDlg::restoreUnappliedForm(const LineFields &fields)
{
    // The fields the values' line would enable, then every value as it was.
    decomposeIntoForm(composeLine(fields));
    m_nCardType = fields.cardType;
    m_cboCardType->setCurrentIndex(fields.cardType);
    m_edtRefNo->setProgramText(fromBytes(fields.refNo));
    m_cboDataType->setCurrentIndex(fields.dataType);
    m_edtDescription->setProgramText(fromBytes(fields.description));
    m_cboUnits->setCurrentIndex(fields.units);
    m_edtMin->setProgramText(fromBytes(fields.min));
    m_edtMax->setProgramText(fromBytes(fields.max));
    m_edtEquation->setProgramText(fromBytes(fields.equation));
    updateFormChangeMark();
}

bool CDIZaRuviDlg::mayReplaceForm()
{
    if (!formHasUnappliedChanges())
        return true;
    return prompter().show(msg::kDiscardFormChanges, msg::kQuestionCaption,
                           Prompter::Buttons::YesNoDefaultNo,
                           Prompter::Icon::Question) == Prompter::Answer::Yes;
}

void CDIZaRuviDlg::showLineInForm(int row)
{
    selectIndex(row);
    OnEditLine();
}

void CDIZaRuviDlg::DecomposeLine(std::string_view line)
{
    decomposeIntoForm(line);
    noteFormShown();
}

void CDIZaRuviDlg::decomposeIntoForm(std::string_view line)
{
    // Only the part the form shows is copied out of the list.
    m_szLine = std::string(line.substr(0, card::kFormLineMax));
    const Decomposition shown = decomposeLine(m_szLine);
    const LineFields &fields = shown.fields;
    // The card type mirror is set before the equation text, so the comment
    // rule finds either an item or a text that already has its star.
    m_nCardType = fields.cardType;
    m_cboCardType->setCurrentIndex(fields.cardType);
    if (!shown.itemFieldsEnabled) {
        clearItemFields();
        m_edtEquation->setProgramText(fromBytes(fields.equation));
        EnableFields(false);
        return;
    }
    // The equation text is set below for every item line, so it is not
    // emptied first; and the item fields go on with the Description or the
    // equation field in one switch. A field emptied and filled again, or
    // switched off and on again, on the way would be drawn again for
    // nothing.
    switchFields(true, shown.descriptionEnabled);
    m_edtRefNo->setProgramText(fromBytes(fields.refNo));
    m_nDataType = shown.dataTypeMirror.value_or(m_nDataType);
    m_cboDataType->setCurrentIndex(fields.dataType);
    m_edtEquation->setProgramText(fromBytes(fields.equation));
    m_edtDescription->setProgramText(fromBytes(fields.description));
    m_cboUnits->setCurrentIndex(fields.units);
    m_edtMin->setProgramText(fromBytes(fields.min));
    m_edtMax->setProgramText(fromBytes(fields.max));
}

LineFields CDIZaRuviDlg::readForm() const
{
    LineFields fields;
    fields.cardType = m_cboCardType->currentIndex();
    fields.refNo = toBytes(m_edtRefNo->text());
    fields.dataType = m_cboDataType->currentIndex();
    fields.description = toBytes(m_edtDescription->text());
    fields.units = m_cboUnits->currentIndex();
    fields.min = toBytes(m_edtMin->text());
    fields.max = toBytes(m_edtMax->text());
    fields.equation = toBytes(m_edtEquation->text());
    return fields;
}

void CDIZaRuviDlg::OnApply()
{
    const DeckHistory::Step step(*m_history, DeckHistory::kApply);
    const int selected = selectedIndex();
    if (selected < 0)
        return;
    m_lineModel->replaceLine(selected, composeLine(readForm()));
    selectIndex(selected);
    g_bModified = 1;
    noteFormShown();
}

void CDIZaRuviDlg::ClearFields()
{
    m_nCardType = LineFields::Comment;
    m_cboCardType->setCurrentIndex(LineFields::Comment);
    EnableFields(false);
    clearItemFields();
    m_edtEquation->setProgramText(QString());
    noteFormShown();
}

void CDIZaRuviDlg::clearItemFields()
{
    m_edtRefNo->setProgramText(QString());
    m_cboDataType->setCurrentIndex(-1);
    m_edtDescription->setProgramText(QString());
    m_cboUnits->setCurrentIndex(-1);
    m_edtMin->setProgramText(QString());
    m_edtMax->setProgramText(QString());
}

void CDIZaRuviDlg::OnClear()
{
    ClearFields();
}

void CDIZaRuviDlg::OnSelChangeCardType(int index)
{
    const DeckHistory::Step step(*m_history, DeckHistory::kCardType);
    m_nCardType = index;
    if (index == LineFields::Comment) {
        EnableFields(false);
        return;
    }
    EnableFields(true);
    m_edtEquation->setProgramText(QString());
}

void CDIZaRuviDlg::OnSelChangeDataType(int index)
{
    const DeckHistory::Step step(*m_history, DeckHistory::kDataType);
    if (index != LineFields::Equation && index != LineFields::Continuation)
        return;
    OnApply();
    const int selected = selectedIndex();
    if (selected >= 0)
        DecomposeLine(m_lineModel->line(selected));
    EnableFields(false);
    m_edtEquation->setProgramText(QString());
    // What the rule applied is the line; the emptied equation is not typing.
    if (selected >= 0)
        noteFormShown();
}

void CDIZaRuviDlg::OnChangeEquation()
{
    if (m_nCardType != LineFields::Comment)
        return;
    const QString text = m_edtEquation->text();
    if (text.startsWith(QLatin1Char(card::kComment)))
        return;
    // The whole text keeps its place behind the prefix, however long it is.
    m_edtEquation->setProgramText(QLatin1String(kCommentPrefix) + text);
    m_edtEquation->setCursorPosition(
        static_cast<int>(text.size() + QLatin1String(kCommentPrefix).size()));
}

// ---- equation text entry -------------------------------------------------

void CDIZaRuviDlg::InsertEquationText(const QString &piece)
{
    const int selectionEnd = m_edtEquation->hasSelectedText() ? m_edtEquation->selectionEnd()
                                                              : m_edtEquation->cursorPosition();
    if (selectionEnd == 0) {
        m_edtEquation->setProgramText(m_edtEquation->text() + piece);
        return;
    }
    m_edtEquation->insertWithinLimit(piece);
}

void CDIZaRuviDlg::OnSelectSymbol()
{
    InsertEquationText(fromBytes(symbolOf(toBytes(m_cboSymbols->currentText()))));
}

void CDIZaRuviDlg::LoadSymbols()
{
    // Only a regular file is read: a FIFO would hang the start, a device
    // would be read without end.
    std::string bytes;
    if (fileops::readRegularFile(m_szSymbolsFile, bytes) != fileops::ReadResult::Ok) {
        prompter().show(msg::kUnableToLoadSymbols, msg::kErrorCaption, Prompter::Buttons::Ok,
                        Prompter::Icon::Exclamation);
        return;
    }
    for (const std::string &entry : parseSymbols(bytes))
        m_cboSymbols->addItem(fromBytes(entry));
}

// ---- compile and print --------------------------------------------------

void CDIZaRuviDlg::OnCompile()
{
    CompileEquationFile(*this);
}

void CDIZaRuviDlg::OnPrint()
{
    PrintEquationFile(*this, m_szLineSizeEqnDir, g_szInputFile);
}

// ---- help and About -------------------------------------------------------

void CDIZaRuviDlg::OnHelpCommand()
{
    m_environment.winHelp(0);
}

void CDIZaRuviDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

#ifdef Q_OS_WIN
namespace {
constexpr UINT kSysCommandAbout = 16;
}

void CDIZaRuviDlg::addSystemMenuAbout()
{
    HMENU systemMenu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE);
    if (!systemMenu || !*msg::kAboutMenuText)
        return;
    AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(systemMenu, MF_STRING, kSysCommandAbout, msg::kAboutMenuText);
}

bool CDIZaRuviDlg::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    const MSG *msgStruct = static_cast<const MSG *>(message);
    if (msgStruct->message == WM_SYSCOMMAND && (msgStruct->wParam & 0xFFF0) == kSysCommandAbout) {
        OnAbout();
        *result = 0;
        return true;
    }
    return QDialog::nativeEvent(eventType, message, result);
}
#else
void CDIZaRuviDlg::addSystemMenuAbout()
{
    // The window system here gives the program no system menu to extend;
    // About is on the Help menu.
}
#endif
