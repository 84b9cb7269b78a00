#pragma once

#include <QPixmap>
#include <QProxyStyle>

// The desktop's own style, drawn without image files the first paint does not
// need. Qt 6.4 reads any image file only after every image-format plugin is
// loaded and asked whether the file is theirs; the window's start paid that
// (here three plugins and the JPEG library) for two pictures: the menu bar's
// overflow arrow, which the fixed-width window never shows, and Fusion's
// group-box frame. The arrow is looked up when first drawn; the frame is read
// with the built-in PNG reader and drawn where Fusion draws it.
//
// Fusion's drop-down arrow takes 19 pixels, which leaves the template's
// drop-down lists a few pixels short of their longest item ("F
// (Continuation)", "D (Diameter)"): there the arrow is narrower and the text
// field wider by as much.
class DlgStyle : public QProxyStyle
{
public:
    // Over the desktop's style (or the one named by -style); a given base
    // style is owned, as QProxyStyle owns it.
    DlgStyle();
    explicit DlgStyle(QStyle *base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option,
                       const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget) const override;

private:
    bool drawFusionGroupBoxFrame(const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const;

    mutable QPixmap m_groupBoxFrame;
};

// Makes DlgStyle the application's style; before the first window, so no
// widget is polished twice.
void useDlgStyle();
