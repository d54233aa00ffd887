#include "info/frmabout.h"

#include "desktop/accessibility.h"
#include "info/helptext.h"
#include "resources/pictures.h"
#include "settings/designcolors.h"

#include <QLabel>

namespace {

constexpr int designLeft = 2340;
constexpr int designTop = 1935;

} // namespace

frmAbout::frmAbout(Runtime& runtime)
    : Form(runtime, {windowName, QStringLiteral(" About TesvorClock ..."), 2715, 975, Taskbar::Hidden,
                     DesignColor::paleOrange, Pictures::about()})
{
    Accessibility::readWholeOnOpening(*this);
    // The client area opens at its design position on the screen, every time.
    setGeometry(twips(designLeft), twips(designTop), width(), height());

    // A sunken frame around the picture, sized to it: 32 pixels and a
    // 2-pixel border each side make the design's 540 twips.
    picIcon = new QLabel(this);
    picIcon->setPixmap(Pictures::clock().pixmap(32));
    picIcon->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picIcon->setLineWidth(2);
    picIcon->move(twips(240), twips(120));
    picIcon->adjustSize();
    picIcon->setFocusPolicy(Qt::StrongFocus);
    picIcon->setFocus();

    lblTitle = Design::label(*this, QStringLiteral("TesvorClock"), 960, 120, 1515, 360);
    lblTitle->setFont(Design::font(QStringLiteral("MS Sans Serif"), 12, true, QFont::SansSerif));
    Design::setForeground(*lblTitle, DesignColor::darkRed);

    lblVersion = Design::label(*this, HelpText::aboutVersion(), 960, 480, 885, 225);
    Design::setForeground(*lblVersion, DesignColor::darkBlue);

    // The focus sits on the picture, so a screen reader reads its name as the
    // window opens: it carries the title and the version, which as texts of
    // their own are too short for a screen reader to read unasked.
    picIcon->setAccessibleName(
        QStringLiteral("%1, %2, clock picture").arg(lblTitle->text(), lblVersion->text()));

    Label1 = Design::label(*this, HelpText::aboutAuthorLine(), 240, 720, 2415, 255);
    Design::setForeground(*Label1, DesignColor::grey);
}
