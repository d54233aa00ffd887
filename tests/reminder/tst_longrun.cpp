#include "clock/form1.h"
#include "reminder/form2.h"
#include "runtime/wrappingtextedit.h"
#include "tests/support/desk.h"
#include "tests/support/pulsedriver.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int secondsPerHour = 3600;

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

} // namespace

// Two simulated days of one-second wake-ups, midnight twice, with a reminder
// armed for just after the first midnight.
class TestLongRun : public QObject {
    Q_OBJECT

private slots:
    void twoDaysOfTicks()
    {
        Desk desk;
        const QDateTime start(QDate(2026, 12, 13), QTime(12, 0, 0));
        desk.platform.clock = start;
        QVERIFY(desk.runtime->start<Form1>());
        auto& clock = *desk.runtime->find<Form1>();
        auto& reminder = desk.runtime->show<Form2>();
        QTest::keyClicks(reminder.Text1, QStringLiteral("0:15"));
        reminder.Text2->setPlainText(QStringLiteral("after midnight"));
        reminder.Command1_Click();

        QList<QDateTime> firings;
        desk.platform.whileBoxOpen = [&] { firings.append(desk.platform.clock); };

        // The shared wake-up comes when it set its alarm for: one interval
        // after the start for the first ticks, then on each turn, and both
        // windows tick on it.
        SecondPulse& pulse = desk.runtime->secondPulse();
        const TimeTexts& texts = desk.runtime->timeTexts();
        qint64 residentAfterFirstHour = 0;
        for (int second = 1; second <= 48 * secondsPerHour; ++second) {
            wakeWhenDue(desk.platform, pulse);
            const QDateTime turn = start.addSecs(second);
            if (desk.platform.clock != turn)
                QFAIL(qPrintable(
                    QStringLiteral("woken at %1").arg(desk.platform.clock.toString(Qt::ISODateWithMs))));
            const QString expected = texts.timeOfDay(desk.platform.clock.time());
            if (clock.Label1->text() != expected)
                QFAIL(qPrintable(QStringLiteral("%1 shown at %2").arg(clock.Label1->text(), expected)));
            if (second % 600 == 0)
                Desk::settle();
            if (second == secondsPerHour)
                residentAfterFirstHour = residentKiB();
        }
        QVERIFY(pulse.isRunning());

        QCOMPARE(firings.size(), 1);
        QCOMPARE(firings[0].date(), QDate(2026, 12, 14));
        QCOMPARE(firings[0].time().hour(), 0);
        QCOMPARE(firings[0].time().minute(), 15);
        QVERIFY(!desk.runtime->isLoaded(QStringLiteral("Form2")));
#ifndef __SANITIZE_ADDRESS__
        // AddressSanitizer holds freed memory back on purpose; elsewhere a
        // steady tick must not grow the process.
        const qint64 growth = residentKiB() - residentAfterFirstHour;
        QVERIFY2(growth < 2048, qPrintable(QStringLiteral("resident memory grew by %1 KiB").arg(growth)));
#else
        Q_UNUSED(residentAfterFirstHour);
#endif
    }
};

QTEST_MAIN(TestLongRun)
#include "tst_longrun.moc"
