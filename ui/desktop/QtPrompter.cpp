#include "ui/desktop/QtPrompter.h"

#include "ui/desktop/BusyCursor.h"

#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>

namespace {

QMessageBox::StandardButtons standardButtons(Prompter::Buttons buttons)
{
    switch (buttons) {
    case Prompter::Buttons::YesNo:
    case Prompter::Buttons::YesNoDefaultNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Prompter::Buttons::YesNoCancel:
    case Prompter::Buttons::YesNoCancelDefaultNo:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Prompter::Buttons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon messageIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Question:
        return QMessageBox::Question;
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    case Prompter::Icon::Exclamation:
        break;
    }
    return QMessageBox::Warning;
}

} // namespace

Prompter::Answer QtPrompter::show(const std::string &text, const std::string &caption,
                                  Buttons buttons, Icon icon, Owner owner)
{
    return showBox(owner == Owner::None ? nullptr : m_mainWindow.data(), text, caption, buttons,
                   icon);
}

Prompter::Answer QtPrompter::showWithDetails(const std::string &text, const std::string &details,
                                             const std::string &caption, Buttons buttons, Icon icon,
                                             Owner owner)
{
    return showBox(owner == Owner::None ? nullptr : m_mainWindow.data(), text, caption, buttons,
                   icon, details);
}

Prompter::Answer QtPrompter::showOwnedBy(QWidget *window, const std::string &text,
                                         const std::string &caption, Buttons buttons, Icon icon)
{
    return showBox(window ? window : m_mainWindow.data(), text, caption, buttons, icon);
}

Prompter::Answer QtPrompter::showBox(QWidget *parent, const std::string &text,
                                     const std::string &caption, Buttons buttons, Icon icon,
                                     const std::string &details)
{
    // A box shown in the middle of a long operation takes input, and shows it.
    const NormalCursor normal;
    QMessageBox box(messageIcon(icon), QString::fromStdString(caption),
                    QString::fromStdString(text), standardButtons(buttons), parent);
    if (buttons == Buttons::YesNoDefaultNo || buttons == Buttons::YesNoCancelDefaultNo)
        box.setDefaultButton(QMessageBox::No);
    if (!details.empty())
        box.setDetailedText(QString::fromStdString(details));
    int pressed = 0;
    if (parent) {
        // Modal to its owner only: a box of the load or the save that is
        // open beside it keeps taking input.
        box.setWindowModality(Qt::WindowModal);
        pressed = box.exec();
    } else {
        // A box without an owner leaves the main window usable, as the load
        // and the save have always done: a local loop instead of a modal one.
        QEventLoop loop;
        QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
        // The window can be closed meanwhile; the question then goes with it
        // and whatever asked it is told the answer that changes least, even
        // when the user had already answered it.
        bool windowGone = false;
        const auto endWithWindow = [&] {
            windowGone = true;
            box.hide();
            loop.quit();
        };
        if (auto *dialog = qobject_cast<QDialog *>(m_mainWindow.data()))
            QObject::connect(dialog, &QDialog::finished, &loop, endWithWindow);
        if (m_mainWindow)
            QObject::connect(m_mainWindow.data(), &QObject::destroyed, &loop, endWithWindow);
        box.setWindowModality(Qt::NonModal);
        // Without an owner it could fall behind the window it asks about.
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.show();
        loop.exec();
        if (windowGone)
            return leastChangingAnswer(buttons);
        pressed = box.standardButton(box.clickedButton());
    }
    switch (pressed) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return leastChangingAnswer(buttons);
    }
}
