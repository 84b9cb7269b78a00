#include "ui/window/TemplateWidgets.h"

#include "ui/controls/DropDownList.h"
#include "ui/controls/FieldEdit.h"
#include "ui/controls/LineListView.h"
#include "ui/controls/UpDownControl.h"
#include "ui/window/DialogTemplate.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QPushButton>

namespace dlg {

QHash<int, QWidget *> createTemplateWidgets(QWidget &window, int top, QAbstractItemModel *lineModel)
{
    QWidget *const parent = &window;
    const DialogUnits units(window.font());
    QHash<int, QWidget *> controls;
    QWidget *previousTabStop = nullptr;
    QList<QPair<QLabel *, int>> buddies;

    for (const Control &entry : dlg::controls()) {
        const QString text = QString::fromLatin1(entry.text);
        QWidget *widget = nullptr;
        switch (entry.kind) {
        case Kind::PushButton:
        case Kind::DefaultButton: {
            auto *button = new QPushButton(text, parent);
            button->setAutoDefault(true);
            button->setDefault(entry.kind == Kind::DefaultButton);
            widget = button;
            break;
        }
        case Kind::Label: {
            auto *label = new QLabel(text, parent);
            label->setTextFormat(Qt::PlainText);
            if (entry.buddyId)
                buddies.append({label, entry.buddyId});
            widget = label;
            break;
        }
        case Kind::ListBox: {
            auto *list = new LineListView(parent);
            list->setModel(lineModel);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            list->setEditTriggers(QAbstractItemView::NoEditTriggers);
            list->setTextElideMode(Qt::ElideNone);
            list->setWordWrap(false);
            list->setFrameShadow(QFrame::Sunken);
            widget = list;
            break;
        }
        case Kind::DropDownList:
            widget = new DropDownList(parent);
            break;
        case Kind::Edit:
            widget = new FieldEdit(parent);
            break;
        case Kind::UpDown:
            widget = new UpDownControl(parent);
            break;
        case Kind::GroupBox:
            widget = new QGroupBox(text, parent);
            widget->lower();
            break;
        }
        QRect place = units.toPixels(entry.rect).translated(0, top);
        // A drop-down list's template height includes its open list; closed,
        // it is as tall as the font makes it.
        if (entry.kind == Kind::DropDownList)
            place.setHeight(widget->sizeHint().height());
        widget->setGeometry(place);
        if (entry.id) {
            widget->setProperty("helpId", static_cast<uint>(helpId(entry.id)));
            controls.insert(entry.id, widget);
            widget->setObjectName(QStringLiteral("control%1").arg(entry.id));
        }
        if (widget->focusPolicy() & Qt::TabFocus) {
            if (previousTabStop)
                QWidget::setTabOrder(previousTabStop, widget);
            previousTabStop = widget;
        }
    }
    // The form's fields are named by their labels, for the keyboard and for
    // assistive technology alike. A label named by the label beside it (the
    // input path) keeps its own text as its name; the buddy relation ties
    // the two together.
    for (const auto &[label, buddyId] : buddies) {
        QWidget *field = controls.value(buddyId);
        if (!qobject_cast<QLabel *>(field))
            field->setAccessibleName(label->text());
        label->setBuddy(field);
    }
    // The template's group box stands behind the keypad it frames.
    for (QGroupBox *group : window.findChildren<QGroupBox *>())
        group->lower();
    return controls;
}

} // namespace dlg
