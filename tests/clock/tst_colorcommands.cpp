/*
 * Tests Form1's two colour buttons against a Desk. The Desk's fake platform hands out queued
 * colour-dialog answers and records the requests and message boxes, and the Desk keeps a
 * preferences file in a folder of its own. A confirmed colour changes one palette role of Label1
 * and keeps the other. Every click, even a cancelled or unchanged one, saves both colours as a
 * single line. A failed save is checked in a child process, and a restart checks that the saved
 * colours come back.
 */
#include "clock/form1.h"
#include "tests/support/desk.h"
#include "tests/support/savefailure.h"

#include <QDataStream>
#include <QLabel>
#include <QPushButton>

namespace {

// Green is 0x00FF00 both as RGB and as a 0x00BBGGRR value, because green is the middle byte; the
// form stores Qt::green as 65280.
constexpr qint32 green = 0x00FF00;

struct Command {
    QPushButton* button;
    QPalette::ColorRole changed;
    QPalette::ColorRole kept;
};

// "Digits" changes the text colour and keeps the background; the other button does the opposite.
Command command(Form1& form, const QString& caption)
{
    if (caption == QLatin1String("Digits"))
        return {form.Command1, QPalette::WindowText, QPalette::Window};
    return {form.Command2, QPalette::Window, QPalette::WindowText};
}

} // namespace

class TestColorCommands : public QObject {
    Q_OBJECT

private slots:
    void buttonsAndTheirTooltips()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form1>();
        QCOMPARE(form.Command1->text(), QStringLiteral("Digits"));
        QCOMPARE(form.Command1->toolTip(), QStringLiteral("Change the Fore Color"));
        QCOMPARE(form.Command2->text(), QStringLiteral("Font"));
        QCOMPARE(form.Command2->toolTip(), QStringLiteral("Change the Background Color"));
        QCOMPARE(form.CommonDialog1.Color, 0);
    }

    void confirmedColorChangesOnlyItsPartAndIsSaved_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QByteArray>("saved");
        // The file starts with background 4210752 and text 255. Digits saves green (65280) as the
        // text, and Font saves it as the background.
        QTest::newRow("Digits") << "Digits" << QByteArray("4210752,65280\r\n");
        QTest::newRow("Font") << "Font" << QByteArray("65280,255\r\n");
    }

    void confirmedColorChangesOnlyItsPartAndIsSaved()
    {
        QFETCH(QString, caption);
        QFETCH(QByteArray, saved);
        // The save writes only the two values, so the text after them and the second line are
        // dropped.
        Desk desk("4210752,255,left over\r\nsecond line\r\n");
        auto& form = desk.runtime->show<Form1>();
        const Command used = command(form, caption);
        const QColor kept = form.Label1->palette().color(used.kept);
        desk.platform.colorAnswers.push_back(QColor(Qt::green));
        QTest::mouseClick(used.button, Qt::LeftButton);
        QCOMPARE(form.Label1->palette().color(used.changed), QColor(Qt::green));
        QCOMPARE(form.Label1->palette().color(used.kept), kept);
        QCOMPARE(desk.preferences(), saved);
    }

    void unchangedOrCancelledChangesNothingButRewritesTheFile_data()
    {
        QTest::addColumn<std::optional<QColor>>("answer");
        // 255 is red as a 0x00BBGGRR value, so choosing red leaves the digits as they were.
        QTest::newRow("same colour") << std::optional<QColor>(QColor(Qt::red));
        QTest::newRow("cancelled") << std::optional<QColor>();
    }

    void unchangedOrCancelledChangesNothingButRewritesTheFile()
    {
        QFETCH(std::optional<QColor>, answer);
        Desk desk("4210752,255,old\r\n");
        auto& form = desk.runtime->show<Form1>();
        desk.platform.colorAnswers.push_back(answer);
        QTest::mouseClick(form.Command1, Qt::LeftButton);
        QCOMPARE(form.Label1->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(form.ForeClr.toInt(), 255);
        // The file is rewritten even so, and "old" is dropped.
        QCOMPARE(desk.preferences(), QByteArray("4210752,255\r\n"));
    }

    void dialogOpensWithBlackAndHelpEveryTime()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form1>();
        // One answer for each of the three clicks, in order; the second click is cancelled.
        desk.platform.colorAnswers = {QColor(Qt::green), std::nullopt, QColor(Qt::blue)};
        form.Command1_Click();
        form.Command2_Click();
        form.Command1_Click();
        QCOMPARE(desk.platform.colorRequests.size(), 3);
        for (const auto& request : desk.platform.colorRequests) {
            QCOMPARE(request.initial, QColor(Qt::black));
            QVERIFY(request.withHelpButton);
        }
        QCOMPARE(form.CommonDialog1.Flags, 9);
        QCOMPARE(form.CommonDialog1.Color, 0);
    }

    // The click runs in a child process where the disk is full; it sends
    // back what the clock showed then, and the file is checked here.
    void failedSaveIsReportedAndTheProgramGoesOn()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form1>();
        desk.platform.colorAnswers.push_back(QColor(Qt::green));
        const SaveFailure diskFull(DiskFull, desk.dir.path(), desk.preferencesPath());
        QByteArray seen = diskFull.resultOf([&] {
            form.Command1_Click();
            QByteArray facts;
            QDataStream out(&facts, QIODevice::WriteOnly);
            // Written in the order it is read back below: the box count, each box's icon and
            // prompt, then whether Form1 is loaded, whether Timer1 runs, and the digits' colour.
            out << qint64(desk.platform.boxes.size());
            for (const FakePlatform::Box& box : desk.platform.boxes)
                out << int(box.icon) << box.prompt;
            out << desk.runtime->isLoaded(QStringLiteral("Form1")) << form.Timer1->isEnabled()
                << form.Label1->palette().color(QPalette::WindowText);
            return facts;
        });
        // A reply starting with '<' is shown as the failure message instead of being read as a
        // stream.
        QVERIFY2(!seen.startsWith('<'), seen.constData());
        QDataStream in(&seen, QIODevice::ReadOnly);
        qint64 boxCount = 0;
        in >> boxCount;
        QCOMPARE(boxCount, 1);
        int icon = 0;
        QString prompt;
        in >> icon >> prompt;
        QCOMPARE(BoxIcon(icon), BoxIcon::Critical);
        QVERIFY2(prompt.contains(desk.preferencesPath()), qPrintable(prompt));
        bool loaded = false;
        bool ticking = false;
        QColor digits;
        in >> loaded >> ticking >> digits;
        // The stream held all the values expected, with none running short.
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(loaded);
        QVERIFY(ticking);
        QCOMPARE(digits, QColor(Qt::green));
        // The file still holds the design colours, since the failed save did not replace it.
        QCOMPARE(desk.preferences(), Desk::designColors);
    }

    void deletedFileIsWrittenAnew()
    {
        Desk desk;
        auto& form = desk.runtime->show<Form1>();
        // With the file gone, even a cancelled dialog writes it again with the colours in use.
        QFile::remove(desk.preferencesPath());
        desk.platform.colorAnswers.push_back(std::nullopt);
        form.Command2_Click();
        QCOMPARE(desk.preferences(), Desk::designColors);
    }

    void savedColorsComeBackAtTheNextStart()
    {
        Desk desk;
        desk.runtime->show<Form1>();
        desk.platform.colorAnswers.push_back(QColor(Qt::green));
        desk.runtime->find<Form1>()->Command1_Click();
        // Ending the first runtime and starting a new one over the same folders makes Form1 read
        // the saved file.
        desk.runtime.reset();

        desk.runtime = std::make_unique<Runtime>(desk.platform, QLocale::c(), desk.folders());
        QVERIFY(desk.runtime->start<Form1>());
        auto& restarted = *desk.runtime->find<Form1>();
        QCOMPARE(restarted.Label1->palette().color(QPalette::WindowText), QColor(Qt::green));
        // ForeClr holds the colour value, 65280, rather than a QColor.
        QCOMPARE(restarted.ForeClr.toInt(), green);
    }
};

QTEST_MAIN(TestColorCommands)
#include "tst_colorcommands.moc"
