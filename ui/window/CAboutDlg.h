#pragma once

#include <QDialog>

// The About box: the program's icon, its name and version, and OK.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget *owner = nullptr);

    static QString versionText();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
