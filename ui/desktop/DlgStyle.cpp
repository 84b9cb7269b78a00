#include "ui/desktop/DlgStyle.h"

#include "ui/controls/DropDownList.h"
#include "ui/desktop/DeferredIconEngine.h"

#include <QApplication>
#include <QGroupBox>
#include <QImageReader>
#include <QPainter>
#include <QStyleOption>
#include <qdrawutil.h>

namespace {

// The drop-down lists' arrow, in pixels: still wider than Fusion's arrow
// picture and its separator.
constexpr int kDropDownArrowWidth = 13;

bool isFusion(const QStyle *style)
{
    return style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
// Fusion's frame picture, a resource of Qt's own, and how it is drawn:
// stretched between six-pixel corners, below the title by the taller of the
// title's line and a radio button, plus a small gap.
const char kFusionGroupBoxImage[] =
    ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";
constexpr int kFusionFrameCorner = 6;
constexpr int kFusionGroupBoxTopMargin = 3;
#endif

} // namespace

DlgStyle::DlgStyle() = default;

DlgStyle::DlgStyle(QStyle *base) : QProxyStyle(base) {}

QIcon DlgStyle::standardIcon(StandardPixmap icon, const QStyleOption *option,
                             const QWidget *widget) const
{
    // Made with every menu bar and shown only when its menus overflow it.
    if (icon == SP_ToolBarHorizontalExtensionButton && !option) {
        const QStyle *base = baseStyle();
        return QIcon(new DeferredIconEngine([base, icon] { return base->standardIcon(icon); }));
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

void DlgStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                             QPainter *painter, const QWidget *widget) const
{
    if (element == PE_FrameGroupBox && drawFusionGroupBoxFrame(option, painter, widget))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QRect DlgStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                               SubControl subControl, const QWidget *widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    // Only Fusion is known to draw the arrow where this places it.
    if (control != CC_ComboBox || !qobject_cast<const DropDownList *>(widget) ||
        !isFusion(baseStyle()) ||
        (subControl != SC_ComboBoxArrow && subControl != SC_ComboBoxEditField))
        return rect;
    const QRect arrow = QProxyStyle::subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
    const int saved = arrow.width() - kDropDownArrowWidth;
    if (saved <= 0)
        return rect;
    // The arrow keeps the outer edge; the field grows into what it gives up.
    const bool rightToLeft = option->direction == Qt::RightToLeft;
    if (subControl == SC_ComboBoxArrow)
        return rightToLeft ? rect.adjusted(0, 0, -saved, 0) : rect.adjusted(saved, 0, 0, 0);
    return rightToLeft ? rect.adjusted(-saved, 0, 0, 0) : rect.adjusted(0, 0, saved, 0);
}

// Newer Fusions keep the frame picture themselves and place it differently;
// they and every other style draw their own frame.
bool DlgStyle::drawFusionGroupBoxFrame(const QStyleOption *option, QPainter *painter,
                                       const QWidget *widget) const
{
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    const auto *box = qobject_cast<const QGroupBox *>(widget);
    if (!isFusion(baseStyle()) || !box || (box->title().isEmpty() && !box->isCheckable()))
        return false;
    if (m_groupBoxFrame.isNull()) {
        QImageReader reader(QString::fromLatin1(kFusionGroupBoxImage), "png");
        reader.setAutoDetectImageFormat(false);
        m_groupBoxFrame = QPixmap::fromImage(reader.read());
        if (m_groupBoxFrame.isNull())
            return false;
    }
    const int topMargin =
        qMax(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height()) +
        kFusionGroupBoxTopMargin;
    const QMargins corners(kFusionFrameCorner, kFusionFrameCorner, kFusionFrameCorner,
                           kFusionFrameCorner);
    qDrawBorderPixmap(painter, option->rect.adjusted(0, topMargin, 0, 0), corners, m_groupBoxFrame);
    return true;
#else
    Q_UNUSED(option);
    Q_UNUSED(painter);
    Q_UNUSED(widget);
    return false;
#endif
}

void useDlgStyle()
{
    QApplication::setStyle(new DlgStyle);
}
