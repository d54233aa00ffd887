/*
 * Checks that TimeTexts formats times of day, short dates and hour-minute alarm texts according to
 * a given QLocale. A data-driven test compares fixed outputs for three locales, and a second test
 * covers the twelve-hour marker. A last test walks every locale Qt knows to confirm that no zone
 * name appears and that a time separator exists. The process zone is pinned to UTC first so that
 * those names are predictable.
 */
#include "app/timetexts.h"

#include <QTest>

#include <ctime>

class TestTimeTexts : public QObject {
    Q_OBJECT

private slots:
    // The zone check below needs a zone whose name it knows.
    void initTestCase()
    {
        // Setting TZ and then calling tzset makes the C library pick up UTC, so a leaked zone
        // would show as UTC or GMT.
        qputenv("TZ", "UTC");
        tzset();
    }

    void followsTheRegionalSettings_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("timeOfDay");
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("hoursMinutes");
        QTest::newRow("24-hour, colon") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "15:45:07"
                                        << "13/12/2026"
                                        << "07:05";
        QTest::newRow("24-hour, dot") << QLocale(QLocale::Finnish, QLocale::Finland) << "15.45.07"
                                      << "13.12.2026"
                                      << "07.05";
        // German differs from the colon row only in its short date, which uses a two-digit year.
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "15:45:07"
                                << "13.12.26"
                                << "07:05";
    }

    void followsTheRegionalSettings()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, timeOfDay);
        QFETCH(QString, shortDate);
        QFETCH(QString, hoursMinutes);
        const TimeTexts texts(locale);
        QCOMPARE(texts.timeOfDay(QTime(15, 45, 7)), timeOfDay);
        QCOMPARE(texts.shortDate(QDate(2026, 12, 13)), shortDate);
        // The alarm pattern is always 24-hour, with two digits each.
        QCOMPARE(texts.hoursMinutes(QTime(7, 5, 59)), hoursMinutes);
    }

    void twelveHourClockCarriesTheMarker()
    {
        const TimeTexts texts(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString afternoon = texts.timeOfDay(QTime(15, 45, 7));
        QVERIFY2(afternoon.startsWith(QStringLiteral("3:45:07")), qPrintable(afternoon));
        QVERIFY2(afternoon.endsWith(QStringLiteral("PM")), qPrintable(afternoon));
        // Five past midnight must carry AM rather than show as a bare zero hour.
        QVERIFY(texts.timeOfDay(QTime(0, 5, 0)).endsWith(QStringLiteral("AM")));
        // Even under the twelve-hour clock, hoursMinutes stays 24-hour, so 15:45 and midnight as
        // 00:00 carry no marker.
        QCOMPARE(texts.hoursMinutes(QTime(15, 45)), QStringLiteral("15:45"));
        QCOMPARE(texts.hoursMinutes(QTime(0, 0)), QStringLiteral("00:00"));
    }

    void noTimeZoneInAnyLocale()
    {
        const QTime time(15, 45, 7);
        for (const QLocale& locale :
             QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            const TimeTexts texts(locale);
            const QString text = texts.timeOfDay(time);
            QVERIFY2(!text.contains(QStringLiteral("UTC")) && !text.contains(QStringLiteral("GMT")),
                     qPrintable(locale.name() + QLatin1Char(' ') + text));
            // Every locale must also supply a non-empty separator for the time parts.
            QVERIFY2(!texts.timeSeparator().isEmpty(), qPrintable(locale.name()));
        }
    }
};

QTEST_GUILESS_MAIN(TestTimeTexts)
#include "tst_timetexts.moc"
