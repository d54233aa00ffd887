#include "reminder/form2.h"

#include "desktop/accessibility.h"
#include "regional/digits.h"
#include "reminder/reminder.h"
#include "resources/pictures.h"
#include "runtime/graphicalbutton.h"
#include "runtime/runtime.h"
#include "runtime/wrappingtextedit.h"
#include "settings/colorvalue.h"
#include "settings/designcolors.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int pictureButtonSize = 615;
constexpr int pictureButtonTop = 1920;

Reminder::Places places(const Folders& folders)
{
    return {folders.state, folders.autostart, folders.executable};
}

} // namespace

Form2::Form2(Runtime& runtime)
    : Form(runtime, {windowName, QStringLiteral(" Tesvor"), 4455, 2565, Taskbar::Hidden, DesignColor::teal,
                     Pictures::alarmClock()})
{
    Label1 = buildLabel(QStringLiteral("Rendezvous Reminder"), 720, 0, 3015, 255);
    Label1->setFont(Design::font(QStringLiteral("Arial"), 9.75, true, QFont::SansSerif));
    Image1 = Design::image(*this, Pictures::clock(), 720, 240);
    Image2 = Design::image(*this, Pictures::memo(), 2760, 240);
    Label3 = buildLabel(QStringLiteral("Message :"), 2280, 840, 1575, 255);
    Label3->setFont(Design::font(QStringLiteral("MS Sans Serif"), 9.75, true, QFont::SansSerif));
    Label2 = buildLabel(QStringLiteral("Set Alarm Time 00:00 to 23:59"), 480, 1080, 1215, 375);
    buildTexts();
    buildButtons();
    nameForScreenReaders();

    Timer1 = new SecondTimer(runtime.secondPulse(), this);
    connect(Timer1, &SecondTimer::timeout, this, &Form2::Timer1_Timer);
    follow(new Reminder(runtime.timeTexts(), places(runtime.folders()), this));
    connect(Text2, &QPlainTextEdit::textChanged, this, [this] { model->setMessage(Text2->toPlainText()); });
    // Cancelled, closed or unloaded, the reminder is gone for good; the
    // program's end unloads nothing, and the kept copy stays.
    connect(this, &Form::unloaded, this, [this] { model->forget(); });

    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    Text1->setFocus();
}

QLabel* Form2::buildLabel(const QString& caption, int left, int top, int width, int height)
{
    QLabel* label = Design::label(*this, caption, left, top, width, height);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void Form2::buildTexts()
{
    Text2 = new WrappingTextEdit(this);
    Design::place(*Text2, 1920, 1080, 2295, 735);
    Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text2->setTabChangesFocus(true);
    Design::setPaletteColor(*Text2, QPalette::Base, ColorValue::tooltipBackground);

    Text1 = new QLineEdit(this);
    Design::place(*Text1, 480, 1560, 1095, 285);
    Text1->setMaxLength(5);
    Text1->setAlignment(Qt::AlignCenter);
    Design::setPaletteColor(*Text1, QPalette::Base, ColorValue::tooltipBackground);
    connect(Text1, &QLineEdit::textChanged, this, &Form2::Text1_Change);
}

QPushButton* Form2::buildPictureButton(const QIcon& picture, int left, int top, int width, int height)
{
    auto* button = new GraphicalButton(QString(), this);
    Design::place(*button, left, top, width, height);
    button->setIcon(picture);
    button->setIconSize(QSize(32, 32));
    button->setAutoDefault(false);
    return button;
}

void Form2::buildButtons()
{
    // Two hidden, disabled buttons only hold the pictures the go button
    // takes turns to show.
    Command4 = buildPictureButton(Pictures::go(), 120, 120, 375, 495);
    Command5 = buildPictureButton(Pictures::stop(), 120, 2040, 375, 495);
    for (QPushButton* store : {Command4, Command5}) {
        store->setEnabled(false);
        store->setFocusPolicy(Qt::NoFocus);
        store->hide();
    }

    Command1 =
        buildPictureButton(Command5->icon(), 720, pictureButtonTop, pictureButtonSize, pictureButtonSize);
    Command1->setToolTip(QStringLiteral("Go !!"));
    Command1->setFont(Design::font(QStringLiteral("MS Sans Serif"), 8.25, true, QFont::SansSerif));
    Command3 =
        buildPictureButton(Pictures::reset(), 1920, pictureButtonTop, pictureButtonSize, pictureButtonSize);
    Command3->setToolTip(QStringLiteral("Reset"));
    Command2 =
        buildPictureButton(Pictures::cancel(), 3600, pictureButtonTop, pictureButtonSize, pictureButtonSize);
    Command2->setToolTip(QStringLiteral("Cancel & Hide"));

    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form2::Command3_Click);
}

void Form2::nameForScreenReaders()
{
    // The labels beside the text boxes name them.
    Label2->setBuddy(Text1);
    Label3->setBuddy(Text2);
    // The picture buttons show no caption to read.
    Command1->setAccessibleName(QStringLiteral("Arm the reminder and hide the window"));
    Command3->setAccessibleName(QStringLiteral("Clear the alarm time and the message"));
    Command2->setAccessibleName(QStringLiteral("Close the reminder window"));
    Command4->setAccessibleName(QStringLiteral("Go picture store"));
    Command5->setAccessibleName(QStringLiteral("Stop picture store"));
    Image1->setAccessibleName(QStringLiteral("Clock picture"));
    Image2->setAccessibleName(QStringLiteral("Memo picture"));
}

void Form2::follow(Reminder* reminder)
{
    delete model;
    model = reminder;
    model->setParent(this);
    connect(model, &Reminder::failed, this, [this](const QString& message) { runtime().reportFailure(message); });
}

void Form2::Text1_Change()
{
    if (!Text1->text().isEmpty())
        Command1->setIcon(Command4->icon());
    // Armed, the watch reads the alarm time afresh: an edit counts from now.
    model->setAlarmText(Text1->text(), runtime().now());
    // "9:30" becomes "09:30", "٩:٣٠" becomes "٠٩:٣٠"; the assignment comes
    // back here once, with five characters, and changes nothing more.
    const QString text = Text1->text();
    const qsizetype firstColon = text.indexOf(u':') + 1;
    if (firstColon == 2 && text.size() == 4)
        Text1->setText(Digits::zeroLike(text.front()) + text);
}

void Form2::Command1_Click()
{
    const QString alarmTime = Text1->text();
    if (alarmTime.isEmpty()) {
        warnAlarmTimeNotSet(Text2->toPlainText());
        return;
    }
    // Armed with a time the watch can never match, the hidden window would
    // keep the program running unseen for ever.
    if (!model->canMatch(alarmTime)) {
        warnAlarmTimeNotSet(alarmTimeHint());
        return;
    }
    hide();
    Timer1->setEnabled(true);
    model->arm(runtime().now());
    // The window is gone: a screen reader says what was armed.
    Accessibility::announceOnHiding(
        *this, QStringLiteral("Reminder set for %1.")
                   .arg(runtime().timeTexts().shortTime(*runtime().timeTexts().fromHoursMinutes(alarmTime))));
}

QString Form2::alarmTimeHint() const
{
    const QString& separator = runtime().timeTexts().timeSeparator();
    return QStringLiteral("Type the alarm time as hh%1mm, from 00%1%2 to 23%1%3.")
        .arg(separator, QStringLiteral("00"), QStringLiteral("59"));
}

void Form2::warnAlarmTimeNotSet(const QString& prompt)
{
    runtime().messageBox(prompt, warningTitle);
    // Back in the window, the user fixes the alarm time.
    Text1->setFocus();
    runtime().platform().beep();
}

void Form2::Command2_Click()
{
    runtime().unload(*this);
}

void Form2::Command3_Click()
{
    Text1->setText(QString());
    Text2->setPlainText(QString());
    Command1->setIcon(Command5->icon());
}

void Form2::Timer1_Timer()
{
    // Ticks go on while the reminder box is open; the model fires once.
    const QDateTime now = runtime().now();
    if (!model->firesAt(now))
        return;
    runtime().platform().beep();
    // A window closed while the box was open is deleted only once the box
    // is gone, and unloading it again does nothing.
    runtime().messageBox(model->prompt(now), reminderTitle, BoxArrival::Unasked);
    model->forget();
    Timer1->setEnabled(false);
    runtime().unload(*this);
}

void Form2::restoreSaved(Runtime& runtime)
{
    std::unique_ptr<Reminder> kept;
    try {
        kept = Reminder::restore(runtime.timeTexts(), places(runtime.folders()), runtime.now());
    } catch (const RuntimeError& error) {
        runtime.reportFailure(error.message());
        return;
    }
    if (!kept)
        return;
    auto& form = runtime.load<Form2>();
    form.follow(kept.release());
    // The texts are the model's already: showing them changes nothing in it.
    form.Text1->setText(form.model->alarmText());
    form.Text2->setPlainText(form.model->message());
    form.Timer1->setEnabled(true);
}
