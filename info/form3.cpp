#include "info/form3.h"

#include "desktop/accessibility.h"
#include "info/helptext.h"
#include "resources/pictures.h"
#include "settings/colorvalue.h"
#include "settings/designcolors.h"

#include <QApplication>
#include <QLabel>

Form3::Form3(Runtime& runtime)
    : Form(runtime, {windowName, QStringLiteral(" Help "), 4905, 3105, Taskbar::Shown,
                     ColorValue::tooltipBackground, Pictures::help()})
{
    Design::setForeground(*this, DesignColor::black);
    // Nothing here takes the focus: a screen reader reads it all as it opens.
    Accessibility::readWholeOnOpening(*this);

    Label2 = Design::label(*this, HelpText::helpTitle(), 120, 0, 2415, 375);
    Label2->setFont(Design::font(QStringLiteral("MS Sans Serif"), 12, true, QFont::SansSerif));
    Design::setForeground(*Label2, DesignColor::darkRed);

    Label3 = Design::label(*this, HelpText::helpAuthorLine(), 120, 360, 2295, 375);
    Design::setForeground(*Label3, ColorValue::highlight);

    Image1 = Design::image(*this, Pictures::clock(), 3480, 120);
    Image1->setAccessibleName(QStringLiteral("Clock picture"));

    Label1 = Design::label(*this, HelpText::helpText(), 120, 1080, 4695, 2055);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Design::setForeground(*Label1, DesignColor::darkGreen);
    // Disabled, the help text is drawn greyed rather than in its own colour:
    // the desktop's disabled grey, darkened enough to be read as a paragraph
    // on the pale tooltip background.
    constexpr int readableDarkening = 160;
    QPalette palette = Label1->palette();
    palette.setColor(
        QPalette::Disabled, QPalette::WindowText,
        QApplication::palette().color(QPalette::Disabled, QPalette::WindowText).darker(readableDarkening));
    Label1->setPalette(palette);
    Label1->setEnabled(false);
}
