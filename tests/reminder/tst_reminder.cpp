#include "files/runtimeerror.h"
#include "regional/timetexts.h"
#include "reminder/autostartentry.h"
#include "reminder/reminder.h"
#include "reminder/savedreminder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>

#include <ctime>

namespace {

// The zone the local clock follows, as a new /etc/localtime would change it
// for the whole process.
void useZone(const QByteArray& zone)
{
    qputenv("TZ", zone);
    tzset();
}

// The reading of the local wall clock at the moment, as the platform gives it.
QDateTime wall(qint64 moment)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(moment);
    return local.toOffsetFromUtc(local.offsetFromUtc());
}

// ms since the epoch of a reading of the local wall clock.
qint64 at(const QDate& date, const QTime& time)
{
    return QDateTime(date, time).toMSecsSinceEpoch();
}

const QDate today(2026, 12, 13);
constexpr qint64 minute = 60 * 1000;

} // namespace

// The reminder's life without a window: arming, the due moment on the wall
// clock, firing once, the copy kept for the next run and its one holder.
class TestReminder : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    TimeTexts texts{QLocale(QLocale::English, QLocale::UnitedKingdom)};
    QByteArray savedZone;
    bool hadZone = false;

    QString stateFolder() const { return dir.filePath(QStringLiteral("state/tesvorclock")); }
    Reminder::Places places() const { return {stateFolder(), autostartFolder(), program()}; }
    QString autostartFolder() const { return dir.filePath(QStringLiteral("config/autostart")); }
    QString program() const { return dir.filePath(QStringLiteral("bin/tesvorclock")); }
    QString keptPath() const { return ReminderFile::path(stateFolder()); }
    std::optional<SavedReminder> kept() const { return ReminderFile::read(keptPath()); }

    std::unique_ptr<Reminder> armedAt(qint64 moment, const QString& alarmTime,
                                      const QString& message = QStringLiteral("Tea"))
    {
        auto reminder = std::make_unique<Reminder>(texts, places());
        reminder->setAlarmText(alarmTime, wall(moment));
        reminder->setMessage(message);
        reminder->arm(wall(moment));
        return reminder;
    }

    // The first moment, a second apart from `from` on, at which it fires.
    static std::optional<qint64> firstFiring(Reminder& reminder, qint64 from, qint64 until)
    {
        for (qint64 moment = from; moment <= until; moment += 1000) {
            if (reminder.firesAt(wall(moment)))
                return moment;
        }
        return std::nullopt;
    }

private slots:
    // Each case, its table included, begins in Berlin.
    void initTestCase()
    {
        hadZone = qEnvironmentVariableIsSet("TZ");
        savedZone = qgetenv("TZ");
        // Without the zone files the C library falls back to UTC unasked.
        for (const char* zone : {"Europe/Berlin", "Europe/London", "Europe/Paris", "Asia/Tokyo"})
            QVERIFY2(QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QLatin1String(zone)), zone);
        useZone("Europe/Berlin");
    }

    void init()
    {
        QDir(dir.filePath(QStringLiteral("state"))).removeRecursively();
        QDir(dir.filePath(QStringLiteral("config"))).removeRecursively();
    }
    void cleanup() { useZone("Europe/Berlin"); }

    void cleanupTestCase()
    {
        hadZone ? qputenv("TZ", savedZone) : qunsetenv("TZ");
        tzset();
    }

    void armedKeptFiredOnceAndForgotten()
    {
        auto reminder = std::make_unique<Reminder>(texts, places());
        QCOMPARE(reminder->state(), Reminder::State::None);
        reminder->setAlarmText(QStringLiteral("10:15"), wall(at(today, QTime(9, 0))));
        QVERIFY(!QFile::exists(keptPath()));
        const qint64 armed = at(today, QTime(10, 0, 30));
        reminder->setMessage(QStringLiteral("Stand up"));
        reminder->arm(wall(armed));
        QCOMPARE(reminder->state(), Reminder::State::Armed);
        QCOMPARE(reminder->dueMoment(), at(today, QTime(10, 15)));
        QCOMPARE(kept(), std::optional(SavedReminder{QStringLiteral("10:15"), QStringLiteral("Stand up"),
                                                     at(today, QTime(10, 15)), armed, armed}));

        QCOMPARE(firstFiring(*reminder, armed, at(today, QTime(11, 0))), at(today, QTime(10, 15)));
        QCOMPARE(reminder->state(), Reminder::State::Showing);
        // Kept while its box shows; never a second firing meanwhile.
        QVERIFY(QFile::exists(keptPath()));
        QVERIFY(!reminder->firesAt(wall(at(today, QTime(10, 15, 1)))));
        QCOMPARE(reminder->prompt(wall(at(today, QTime(10, 15)))), QStringLiteral("Stand up"));
        reminder->forget();
        QCOMPARE(reminder->state(), Reminder::State::None);
        QVERIFY(!QFile::exists(keptPath()));
        QVERIFY(!reminder->firesAt(wall(at(today.addDays(1), QTime(10, 15)))));
    }

    // Edits while armed count from the edit; a time the clock never reads
    // is kept no more, at once.
    void editsWhileArmed()
    {
        auto reminder = armedAt(at(today, QTime(10, 0)), QStringLiteral("10:15"));
        reminder->setAlarmText(QStringLiteral("09:45"), wall(at(today, QTime(10, 5))));
        QCOMPARE(reminder->dueMoment(), at(today.addDays(1), QTime(9, 45)));
        QCOMPARE(reminder->armedMoment(), at(today, QTime(10, 5)));
        QTRY_COMPARE(kept()->due, at(today.addDays(1), QTime(9, 45)));
        reminder->setAlarmText(QString(), wall(at(today, QTime(10, 6))));
        QVERIFY(!QFile::exists(keptPath()));
        QCOMPARE(reminder->state(), Reminder::State::Armed);
        QVERIFY(!reminder->firesAt(wall(at(today.addDays(1), QTime(9, 45)))));
    }

    // The box says when the reminder was due only when it comes more than a
    // minute after both that moment and the arming.
    void lateMeansLate_data()
    {
        QTest::addColumn<QTime>("armedAt");
        QTest::addColumn<qint64>("firedAfterDue"); // ms
        QTest::addColumn<bool>("late");
        QTest::newRow("on time") << QTime(10, 0) << qint64(0) << false;
        QTest::newRow("a minute after the due moment") << QTime(10, 0) << minute << false;
        QTest::newRow("just over a minute after it") << QTime(10, 0) << minute + 1 << true;
        QTest::newRow("armed in the last second of its minute") << QTime(10, 15, 59) << minute + 1000 << false;
        QTest::newRow("armed so, and fired over a minute later") << QTime(10, 15, 59) << 2 * minute << true;
    }

    void lateMeansLate()
    {
        QFETCH(QTime, armedAt);
        QFETCH(qint64, firedAfterDue);
        QFETCH(bool, late);
        auto reminder = this->armedAt(at(today, armedAt), QStringLiteral("10:15"));
        const qint64 fired = *reminder->dueMoment() + firedAfterDue;
        QVERIFY(reminder->firesAt(wall(fired)));
        QCOMPARE(reminder->prompt(wall(fired)),
                 late ? QStringLiteral("Tea\n\nThis reminder was due at 10:15.") : QStringLiteral("Tea"));
    }

    void restoredArmed()
    {
        const qint64 armed = at(today, QTime(10, 0));
        {
            auto first = armedAt(armed, QStringLiteral("10:15"), QStringLiteral("Kept"));
            // The program ends: nothing forgets it.
        }
        QVERIFY(QFile::exists(keptPath()));
        auto restored = Reminder::restore(texts, places(), wall(at(today, QTime(10, 10))));
        QVERIFY(restored);
        QCOMPARE(restored->state(), Reminder::State::Armed);
        QCOMPARE(restored->alarmText(), QStringLiteral("10:15"));
        QCOMPARE(restored->message(), QStringLiteral("Kept"));
        QCOMPARE(restored->dueMoment(), at(today, QTime(10, 15)));
        QCOMPARE(restored->armedMoment(), armed);
        QVERIFY(restored->holdsKeptCopy());
        QVERIFY(!restored->firesAt(wall(at(today, QTime(10, 14, 59)))));
        QVERIFY(restored->firesAt(wall(at(today, QTime(10, 15)))));
    }

    void nothingKeptNothingRestored()
    {
        QVERIFY(!Reminder::restore(texts, places(), wall(at(today, QTime(10, 0)))));
        // Nothing made either: no folder, no lock.
        QVERIFY(!QFileInfo::exists(stateFolder()));
    }

    // A kept alarm time is checked as a typed one is.
    void neverMatchingKeptTimeIsRefused_data()
    {
        QTest::addColumn<QString>("alarmTime");
        QTest::newRow("25:99") << "25:99";
        QTest::newRow("24:00") << "24:00";
        QTest::newRow("empty") << "";
        QTest::newRow("7:5") << "7:5";
    }

    void neverMatchingKeptTimeIsRefused()
    {
        QFETCH(QString, alarmTime);
        const qint64 due = at(today, QTime(10, 15));
        ReminderFile::write(keptPath(), {alarmTime, QStringLiteral("x"), due});
        QString message;
        try {
            Reminder::restore(texts, places(), wall(at(today, QTime(10, 0))));
        } catch (const RuntimeError& error) {
            message = error.message();
        }
        QVERIFY2(message.startsWith(QStringLiteral("Cannot read the reminder file %1: its alarm time \"%2\" is "
                                                   "no time the clock ever reads.")
                                        .arg(keptPath(), alarmTime))
                     && message.contains(QStringLiteral("It has been set aside as %1.damaged-").arg(keptPath()))
                     && message.contains(QStringLiteral("not armed")),
                 qPrintable(message));
        QVERIFY(!QFile::exists(keptPath()));
        // Let go of: the next start finds nothing.
        QVERIFY(!Reminder::restore(texts, places(), wall(at(today, QTime(10, 0)))));
    }

    // The alarm time is a time on the wall clock: a new zone before the due
    // moment moves it to the new clock's reading; after it, it fires late.
    void newZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("changedAt"); // the first tick under the new zone
        QTest::addColumn<qint64>("firedAt");
        QTest::addColumn<QString>("prompt");
        const qint64 armed = at(today, QTime(16, 37)); // in Berlin, for 16:39
        // Berlin 16:38 is Tokyo 00:38 the next day.
        QTest::newRow("Tokyo before the due moment")
            << QByteArray("Asia/Tokyo") << armed + minute
            << QDateTime(today.addDays(1), QTime(16, 39), QTimeZone("Asia/Tokyo")).toMSecsSinceEpoch()
            << "Tea";
        QTest::newRow("London before the due moment")
            << QByteArray("Europe/London") << armed + minute
            << QDateTime(today, QTime(16, 39), QTimeZone("Europe/London")).toMSecsSinceEpoch() << "Tea";
        QTest::newRow("Tokyo after the due moment, missed by a suspend")
            << QByteArray("Asia/Tokyo") << armed + 10 * minute << armed + 10 * minute
            << "Tea\n\nThis reminder was due at 00:39.";
        QTest::newRow("Paris, the same clock")
            << QByteArray("Europe/Paris") << armed + minute << armed + 2 * minute << "Tea";
    }

    void newZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, changedAt);
        QFETCH(qint64, firedAt);
        QFETCH(QString, prompt);
        const qint64 armed = at(today, QTime(16, 37));
        auto reminder = armedAt(armed, QStringLiteral("16:39"));
        QVERIFY(!reminder->firesAt(wall(armed + 30 * 1000)));
        useZone(zone);
        QCOMPARE(firstFiring(*reminder, changedAt, firedAt + minute), firedAt);
        QCOMPARE(reminder->prompt(wall(firedAt)), prompt);
    }

    void newZoneIsKept()
    {
        const qint64 armed = at(today, QTime(16, 37));
        auto reminder = armedAt(armed, QStringLiteral("16:39"));
        useZone("Asia/Tokyo");
        QVERIFY(!reminder->firesAt(wall(armed + minute)));
        const qint64 due = at(today.addDays(1), QTime(16, 39));
        QCOMPARE(reminder->dueMoment(), due);
        QCOMPARE(kept(), std::optional(SavedReminder{QStringLiteral("16:39"), QStringLiteral("Tea"), due, armed,
                                                     armed + minute}));
    }

    // An alarm for 07:00 armed the evening before a flight from Berlin to
    // London, the computer off meanwhile: 07:00 on the London clock.
    void zoneChangedWhileNothingRan_data()
    {
        QTest::addColumn<QTime>("startedAt"); // in London
        QTest::addColumn<QTime>("firedAt");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("started before the old due moment") << QTime(5, 30) << QTime(7, 0) << "Flight";
        QTest::newRow("started after it") << QTime(6, 30) << QTime(6, 30)
                                          << "Flight\n\nThis reminder was due at 06:00.";
    }

    void zoneChangedWhileNothingRan()
    {
        QFETCH(QTime, startedAt);
        QFETCH(QTime, firedAt);
        QFETCH(QString, prompt);
        armedAt(at(today, QTime(20, 0)), QStringLiteral("07:00"), QStringLiteral("Flight"));
        useZone("Europe/London");
        const QDate tomorrow = today.addDays(1);
        auto restored = Reminder::restore(texts, places(), wall(at(tomorrow, startedAt)));
        QVERIFY(restored);
        QCOMPARE(firstFiring(*restored, at(tomorrow, startedAt), at(tomorrow, QTime(8, 0))),
                 at(tomorrow, firedAt));
        QCOMPARE(restored->prompt(wall(at(tomorrow, firedAt))), prompt);
    }

    // Daylight saving, a clock set forward or back and a suspend keep the
    // due moment counted at arming.
    void sameZoneKeepsItsDueMoment_data()
    {
        QTest::addColumn<QDateTime>("armedAt");
        QTest::addColumn<QString>("alarmTime");
        QTest::addColumn<int>("tickAfter"); // seconds after arming
        QTest::addColumn<bool>("fires");
        const QDateTime spring(QDate(2026, 3, 29), QTime(1, 30));
        const QDateTime autumn(QDate(2026, 10, 25), QTime(1, 30));
        const QDateTime morning(today, QTime(10, 0));
        QTest::newRow("summer time skips the alarm's hour") << spring << "02:30" << 30 * 60 + 1 << true;
        QTest::newRow("winter time, before the first 02:30") << autumn << "02:30" << 59 * 60 << false;
        QTest::newRow("winter time, the first 02:30") << autumn << "02:30" << 60 * 60 << true;
        QTest::newRow("clock set forward past it") << morning << "10:15" << 2 * 3600 << true;
        QTest::newRow("clock set back before arming") << morning << "10:15" << -3600 << false;
    }

    void sameZoneKeepsItsDueMoment()
    {
        QFETCH(QDateTime, armedAt);
        QFETCH(QString, alarmTime);
        QFETCH(int, tickAfter);
        QFETCH(bool, fires);
        const qint64 armed = armedAt.toMSecsSinceEpoch();
        auto reminder = this->armedAt(armed, alarmTime);
        const std::optional<qint64> due = reminder->dueMoment();
        QCOMPARE(reminder->firesAt(wall(armed + tickAfter * qint64(1000))), fires);
        QCOMPARE(reminder->dueMoment(), due);
    }

    // While a reminder is kept, an entry of its own starts the program at
    // login, unless the user's own entry for the clock does.
    void autostartEntryWhileKept_data()
    {
        QTest::addColumn<QByteArray>("usersOwn"); // empty: none
        QTest::addColumn<bool>("written");
        const QByteArray entry = "[Desktop Entry]\nType=Application\nName=TesvorClock\nExec=tesvorclock\n";
        QTest::newRow("no entry of the user's") << QByteArray() << true;
        QTest::newRow("the user's own, enabled") << entry << false;
        QTest::newRow("the user's own, hidden") << entry + "Hidden=true\n" << true;
        QTest::newRow("the user's own, disabled for GNOME") << entry + "X-GNOME-Autostart-enabled=false\n" << true;
        QTest::newRow("Hidden in another group") << entry + "[Desktop Action x]\nHidden=true\n" << false;
    }

    void autostartEntryWhileKept()
    {
        QFETCH(QByteArray, usersOwn);
        QFETCH(bool, written);
        QDir(autostartFolder()).removeRecursively();
        if (!usersOwn.isEmpty()) {
            QVERIFY(QDir().mkpath(autostartFolder()));
            QFile own(QDir(autostartFolder()).filePath(QStringLiteral("org.example.tesvorclock.desktop")));
            QVERIFY(own.open(QIODevice::WriteOnly));
            own.write(usersOwn);
        }
        const QString entry = QDir(autostartFolder()).filePath(QStringLiteral("org.example.tesvorclock.reminder.desktop"));
        auto reminder = armedAt(at(today, QTime(10, 0)), QStringLiteral("10:15"));
        QCOMPARE(QFile::exists(entry), written);
        if (written) {
            QFile file(entry);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray content = file.readAll();
            QVERIFY2(content.contains("\nExec=" + QFile::encodeName(program()) + " --restore-reminder\n"),
                     content.constData());
        }
        reminder->forget();
        QVERIFY(!QFile::exists(entry));
        QCOMPARE(QFile::exists(QDir(autostartFolder()).filePath(QStringLiteral("org.example.tesvorclock.desktop"))),
                 !usersOwn.isEmpty());
    }

    // The start at login looks before it reaches a display: an entry left
    // without a reminder goes; a damaged file is left for the start that
    // can say so.
    void noneKeptAtLogin()
    {
        const QString entry =
            QDir(autostartFolder()).filePath(QStringLiteral("org.example.tesvorclock.reminder.desktop"));
        QVERIFY(Reminder::noneKept(places()));
        QVERIFY(QDir().mkpath(autostartFolder()));
        QFile left(entry);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.close();
        QVERIFY(Reminder::noneKept(places()));
        QVERIFY(!QFile::exists(entry));

        QVERIFY(QDir().mkpath(stateFolder()));
        QFile damaged(keptPath());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("{");
        damaged.close();
        QVERIFY(!Reminder::noneKept(places()));
        QVERIFY(QFile::exists(keptPath()));
    }

    // Exec names the program so that a desktop's launcher finds it again.
    void execQuotesThePath_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/tc/tesvorclock" << "/opt/tc/tesvorclock";
        QTest::newRow("a blank") << "/home/a b/tesvorclock" << "\"/home/a b/tesvorclock\"";
        QTest::newRow("quote, dollar, backslash and percent")
            << "/x/\"$\\%/tesvorclock" << "\"/x/\\\\\"\\\\$\\\\\\\\%%/tesvorclock\"";
    }

    void execQuotesThePath()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        const AutostartEntry entry(autostartFolder(), program);
        QVERIFY2(entry.content().contains(("\nExec=" + exec + " --restore-reminder\n").toUtf8()),
                 entry.content().constData());
    }

    // One kept reminder, one holder: a second program neither restores,
    // overwrites nor deletes it, and its own reminder fires all the same.
    void twoHolders()
    {
        const qint64 armed = at(today, QTime(10, 0));
        auto first = armedAt(armed, QStringLiteral("10:15"), QStringLiteral("First"));
        QVERIFY(first->holdsKeptCopy());
        QVERIFY(!Reminder::restore(texts, places(), wall(armed)));

        auto second = std::make_unique<Reminder>(texts, places());
        QSignalSpy failures(second.get(), &Reminder::failed);
        second->setAlarmText(QStringLiteral("10:20"), wall(armed));
        second->setMessage(QStringLiteral("Second"));
        second->arm(wall(armed));
        QCOMPARE(failures.size(), 1);
        const QString message = failures[0][0].toString();
        QVERIFY2(message.contains(QStringLiteral("held by another TesvorClock"))
                     && message.contains(QStringLiteral("The reminder is armed, but if the program ends")),
                 qPrintable(message));
        QCOMPARE(kept()->message, QStringLiteral("First"));
        QVERIFY(second->firesAt(wall(at(today, QTime(10, 20)))));
        second->forget();
        QCOMPARE(kept()->message, QStringLiteral("First"));

        // Its holder ends without dismissing it: another running program
        // leaves it for the next start, which restores it.
        first.reset();
        auto third = std::make_unique<Reminder>(texts, places());
        QSignalSpy leftFailures(third.get(), &Reminder::failed);
        third->setAlarmText(QStringLiteral("11:00"), wall(armed));
        third->arm(wall(armed));
        QCOMPARE(leftFailures.size(), 1);
        QVERIFY2(leftFailures[0][0].toString().contains(QStringLiteral("the next start of TesvorClock restores it")),
                 qPrintable(leftFailures[0][0].toString()));
        QVERIFY(!third->holdsKeptCopy());
        third->forget();
        auto next = Reminder::restore(texts, places(), wall(at(today, QTime(10, 5))));
        QVERIFY(next);
        QCOMPARE(next->message(), QStringLiteral("First"));
        // Dismissed there, it is gone, and the first free program keeps its own.
        QVERIFY(next->firesAt(wall(at(today, QTime(10, 15)))));
        next->forget();
        QVERIFY(!QFile::exists(keptPath()));
        third->arm(wall(at(today, QTime(10, 16))));
        QVERIFY(third->holdsKeptCopy());
        QCOMPARE(kept()->due, at(today, QTime(11, 0)));
    }
};

QTEST_GUILESS_MAIN(TestReminder)
#include "tst_reminder.moc"
