/*
 * Builds a small fixed-size box from rectangles in dialog units, which the constructor scales to
 * pixels by the dialog's own font. Once it is open, F1 is passed to the owner, and other keys keep
 * QDialog's handling.
 */
#include "ui/window/CAboutDlg.h"

#include "ui/Messages.h"
#include "ui/window/DialogTemplate.h"
#include "ui/window/ProgramIcon.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Template 100, in dialog units.
constexpr QSize kAboutSize{217, 55};
constexpr QRect kIconRect{11, 17, 20, 20};
constexpr QRect kTextRect{40, 31, 147, 8};
constexpr QRect kOkRect{178, 7, 32, 14};

} // namespace

CAboutDlg::CAboutDlg(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QString::fromLatin1(msg::kAboutCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Modal to its owner, as the owned message boxes are.
    setWindowModality(Qt::WindowModal);
    const dlg::DialogUnits units(font());

    auto *icon = new QLabel(this);
    const QRect iconPlace = units.toPixels(kIconRect);
    // The label may not come out square in pixels, so its shorter side sets the icon size and
    // nothing is cut off.
    icon->setPixmap(programIcon().pixmap(std::min(iconPlace.width(), iconPlace.height())));
    icon->setGeometry(iconPlace);

    auto *text = new QLabel(versionText(), this);
    text->setTextFormat(Qt::PlainText);
    QRect textPlace = units.toPixels(kTextRect);
    // A font may need more than the 8 units of height; the label then grows downwards instead of
    // clipping the text.
    textPlace.setHeight(std::max(textPlace.height(), text->sizeHint().height()));
    text->setGeometry(textPlace);

    auto *ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    ok->setGeometry(units.toPixels(kOkRect));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(units.x(kAboutSize.width()), units.y(kAboutSize.height()));
}

QString CAboutDlg::versionText()
{
    // With no application version set, the text ends in 1.0.
    return tr("DIZaRuvi Version %1")
        .arg(QCoreApplication::applicationVersion().isEmpty()
                 ? QStringLiteral("1.0")
                 : QCoreApplication::applicationVersion());
}

void CAboutDlg::keyPressEvent(QKeyEvent *event)
{
    // F1 shows the general help through the main window; with Shift, Ctrl or
    // Alt held it shows nothing.
    if (event->key() == Qt::Key_F1) {
        const Qt::KeyboardModifiers held =
            event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        // The slot is found by name at run time, so renaming it in the owner still compiles but
        // stops F1 working. Without an owner, F1 does nothing.
        if (held == Qt::NoModifier && parentWidget())
            QMetaObject::invokeMethod(parentWidget(), "OnHelpCommand");
        event->accept();
        return;
    }
    // Escape and Enter get here, and QDialog closes the box or presses the default button.
    QDialog::keyPressEvent(event);
}
