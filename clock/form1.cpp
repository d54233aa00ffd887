#include "clock/form1.h"

#include "desktop/accessibility.h"
#include "info/form3.h"
#include "info/frmabout.h"
#include "regional/displayfont.h"
#include "reminder/form2.h"
#include "resources/pictures.h"
#include "runtime/graphicalbutton.h"
#include "runtime/labelfocus.h"
#include "runtime/runtime.h"
#include "settings/designcolors.h"
#include "settings/preferences.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace {

constexpr int buttonTop = 600;
constexpr int buttonHeight = 255;

} // namespace

Form1::Form1(Runtime& runtime)
    : Form(runtime, {windowName, QStringLiteral("TesvorClock"), 2415, 930, Taskbar::Shown,
                     DesignColor::darkOrange, Pictures::clock()})
    , CommonDialog1(runtime.platform(), this)
{
    buildDisplay();
    Command1 = buildButton(QStringLiteral("Digits"), QStringLiteral("Change the Fore Color"), 1680, 615,
                           DesignColor::orange);
    Command2 = buildButton(QStringLiteral("Font"), QStringLiteral("Change the Background Color"), 120, 615,
                           DesignColor::paleOrange);
    Command3 = buildButton(timeModeCaption, QStringLiteral("Change between Time/Date"), 840, 735,
                           DesignColor::lightOrange);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    // The display comes last: a screen reader reads the time or date there.
    setTabOrder(Command3, displayFocus);
    Command1->setFocus();
    showOnDisplay(QString());

    buildMenu();

    Timer1 = new SecondTimer(runtime.secondPulse(), this);
    connect(Timer1, &SecondTimer::timeout, this, &Form1::Timer1_Timer);
    Timer1->setEnabled(true);
}

void Form1::buildDisplay()
{
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Design::place(*Label1, 120, 120, 2175, 375);
    Label1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label1->setLineWidth(1);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(Design::font(QStringLiteral("MS Serif"), 13.5, true, QFont::Serif));
    Label1->setToolTip(QStringLiteral("Right-Click for Tesvor"));
    Design::setBackground(*Label1, DesignColor::darkGrey);
    Design::setForeground(*Label1, DesignColor::red);
    Label1->installEventFilter(this);
    designFont = Label1->font();
    displayFocus = new LabelFocus(*Label1);
    modeAnnouncer = new Accessibility::Announcer(*this);
}

QPushButton* Form1::buildButton(const QString& caption, const QString& tooltip, int left, int width,
                                qint32 face)
{
    auto* button = new GraphicalButton(caption, this);
    Design::place(*button, left, buttonTop, width, buttonHeight);
    button->setToolTip(tooltip);
    button->setAutoDefault(false);
    Design::setButtonFace(*button, face);
    return button;
}

void Form1::buildMenu()
{
    mnuPopUp = new QMenu(QStringLiteral("PopUp"), this);
    mnuTesvorItem = mnuPopUp->addAction(QStringLiteral("T&esvor"), this, &Form1::mnuTesvorItem_Click);
    mnuHelpItem = mnuPopUp->addAction(QStringLiteral("&Help"), this, &Form1::mnuHelpItem_Click);
    mnuAboutItem = mnuPopUp->addAction(QStringLiteral("&About"), this, &Form1::mnuAboutItem_Click);
}

void Form1::Form_Load()
{
    const Folders& folders = runtime().folders();
    preferences = Preferences::locate(folders.program, folders.config);
    const Preferences::DisplayColors saved = readPreferences();
    BackClr = saved.background;
    ForeClr = saved.text;
    Design::setBackground(*Label1, BackClr.toInt());
    Design::setForeground(*Label1, ForeClr.toInt());
}

Preferences::DisplayColors Form1::readPreferences() const
{
    try {
        return Preferences::read(preferences.readFrom, preferences.readOwner);
    } catch (const RuntimeError& error) {
        if (preferences.readOwner == Preferences::Owner::Program)
            throw;
        // The colours of the program's own file are still there to go back to.
        throw RuntimeError(
            error.message()
            + QStringLiteral(" Correct it, or delete it to use the colours of %1.")
                  .arg(QDir::toNativeSeparators(Preferences::path(runtime().folders().program))));
    }
}

QString Form1::currentTimeText() const
{
    return runtime().timeTexts().timeOfDay(runtime().now().time());
}

void Form1::Timer1_Timer()
{
    if (Command3->text() == timeModeCaption)
        showOnDisplay(currentTimeText());
}

void Form1::Command3_Click()
{
    if (Command3->text() == dateModeCaption) {
        Command3->setText(timeModeCaption);
        showOnDisplay(currentTimeText());
    } else if (Command3->text() == timeModeCaption) {
        Command3->setText(dateModeCaption);
        showOnDisplay(runtime().timeTexts().shortDate(runtime().now().date()));
    }
    // The focus stays on the button: a screen reader is told what the
    // display shows now.
    modeAnnouncer->announce(Label1->accessibleName());
}

void Form1::showOnDisplay(const QString& text)
{
    const auto content =
        Command3->text() == timeModeCaption ? DisplayFont::Content::TimeOfDay : DisplayFont::Content::Date;
    // Fitted to the locale at the first text of each kind, not at start:
    // the display stays empty for its first second anyway, and measuring the
    // locale's widest texts would hold up the window's first appearance.
    std::optional<QFont>& font = content == DisplayFont::Content::TimeOfDay ? timeFont : dateFont;
    if (!text.isEmpty() && !font)
        font =
            DisplayFont::fitting(designFont, Label1->contentsRect().size(), runtime().timeTexts(), content);
    if (font)
        Label1->setFont(*font);
    Label1->setText(text);
    // A screen reader hears whether the display holds the time or the date.
    const QString shown =
        Command3->text() == timeModeCaption ? QStringLiteral("Time") : QStringLiteral("Date");
    Label1->setAccessibleName(text.isEmpty() ? shown : shown + QStringLiteral(": ") + text);
}

void Form1::Command1_Click()
{
    chooseDisplayColor(ForeClr, QPalette::WindowText);
}

void Form1::Command2_Click()
{
    chooseDisplayColor(BackClr, QPalette::Window);
}

void Form1::chooseDisplayColor(QVariant& stored, QPalette::ColorRole role)
{
    CommonDialog1.Flags = CommonDialog::cdlCCRGBInit | CommonDialog::cdlCCShowHelp;
    // A cancelled dialog keeps the colour the display has.
    if (CommonDialog1.ShowColor() && CommonDialog1.Color != stored.toLongLong()) {
        Design::setPaletteColor(*Label1, role, CommonDialog1.Color);
        stored = CommonDialog1.Color;
    }
    CommonDialog1.Color = 0;
    savePreferences();
}

void Form1::savePreferences()
{
    // A failed save must not end the program: an armed reminder would be
    // lost with it.
    try {
        Preferences::write(preferences.saveTo, BackClr, ForeClr, preferences.saveOwner);
    } catch (const RuntimeError& error) {
        runtime().reportFailure(error.message());
    }
}

void Form1::Form_MouseDown(Qt::MouseButton Button)
{
    showPopupOnRightButton(Button);
}

void Form1::Label1_MouseDown(Qt::MouseButton Button)
{
    showPopupOnRightButton(Button);
}

void Form1::showPopupOnRightButton(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        runtime().platform().popupMenu(*mnuPopUp, std::nullopt);
}

void Form1::showPopupAtDisplay()
{
    // Opened from the keyboard there is no pointer to place the menu at, and
    // its first item is highlighted, so that a screen reader says it.
    mnuPopUp->setActiveAction(mnuPopUp->actions().constFirst());
    runtime().platform().popupMenu(*mnuPopUp, Label1->mapToGlobal(Label1->rect().bottomLeft()));
}

void Form1::contextMenuEvent(QContextMenuEvent* event)
{
    // The Menu key; a right-click has been handled as it was pressed.
    if (event->reason() == QContextMenuEvent::Keyboard)
        showPopupAtDisplay();
    else
        event->ignore();
}

void Form1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)
        showPopupAtDisplay();
    else
        Form::keyPressEvent(event);
}

void Form1::mousePressEvent(QMouseEvent* event)
{
    // Presses that a button passed on to its window open no menu.
    if (!childAt(event->position().toPoint()))
        Form_MouseDown(event->button());
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label1 && event->type() == QEvent::MouseButtonPress) {
        Label1_MouseDown(static_cast<QMouseEvent*>(event)->button());
        return true;
    }
    return Form::eventFilter(watched, event);
}

void Form1::mnuTesvorItem_Click()
{
    runtime().show<Form2>();
}

void Form1::mnuHelpItem_Click()
{
    runtime().show<Form3>();
}

void Form1::mnuAboutItem_Click()
{
    runtime().show<frmAbout>();
}
