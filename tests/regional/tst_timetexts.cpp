/*
 * Checks that TimeTexts formats times and dates according to a QLocale, and that TimeFormat
 * derives a time-of-day format and an hour-minute separator from a locale's long and short time
 * formats. Each data function supplies rows that its test of the same name checks. The
 * format-language test renders the derived format in the C locale, so only the pattern decides the
 * result. initTestCase fixes the process zone before any test runs. The last test sweeps every
 * locale Qt lists and checks that none shows a zone name or has an empty separator.
 */
#include "regional/timeformat.h"
#include "regional/timetexts.h"

#include <QTest>

#include <ctime>

class TestTimeTexts : public QObject {
    Q_OBJECT

private slots:
    // The zone check below needs a zone whose name it knows.
    void initTestCase()
    {
        // qputenv only changes the environment; tzset makes the C runtime read TZ again, so both
        // must run before any time is formatted.
        qputenv("TZ", "UTC");
        tzset();
    }

    void followsTheRegionalSettings_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("timeOfDay");
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("hoursMinutes");
        // The UK row shows a four-digit year and the German row a two-digit one, so the short date
        // follows each locale. Across the rows, 07:05:59 becomes "07:05": the seconds are dropped,
        // not rounded.
        QTest::newRow("24-hour, colon") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "15:45:07"
                                        << "13/12/2026"
                                        << "07:05";
        QTest::newRow("24-hour, dot") << QLocale(QLocale::Finnish, QLocale::Finland) << "15.45.07"
                                      << "13.12.2026"
                                      << "07.05";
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
        // 15:45 is an afternoon time, so a twelve-hour locale would show 3 here; all three rows
        // expect the 24-hour reading.
        QCOMPARE(texts.timeOfDay(QTime(15, 45, 7)), timeOfDay);
        QCOMPARE(texts.shortDate(QDate(2026, 12, 13)), shortDate);
        // The alarm pattern is always 24-hour, with two digits each.
        QCOMPARE(texts.hoursMinutes(QTime(7, 5, 59)), hoursMinutes);
    }

    void twelveHourClockCarriesTheMarker()
    {
        // US English uses a twelve-hour clock. timeOfDay follows it, but hoursMinutes stays
        // 24-hour.
        const TimeTexts texts(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString afternoon = texts.timeOfDay(QTime(15, 45, 7));
        // Only the start and the end are checked, so the characters between the seconds and the
        // marker are left to the locale.
        QVERIFY2(afternoon.startsWith(QStringLiteral("3:45:07")), qPrintable(afternoon));
        QVERIFY2(afternoon.endsWith(QStringLiteral("PM")), qPrintable(afternoon));
        // 00:05 is in the first hour of the day, so on a twelve-hour clock it carries AM.
        QVERIFY(texts.timeOfDay(QTime(0, 5, 0)).endsWith(QStringLiteral("AM")));
        QCOMPARE(texts.hoursMinutes(QTime(15, 45)), QStringLiteral("15:45"));
        // Midnight comes out as 00:00, not 12:00.
        QCOMPARE(texts.hoursMinutes(QTime(0, 0)), QStringLiteral("00:00"));
    }

    // Read as formats, shown at 15:45:07 in the C locale.
    void readsTheFormatLanguage_data()
    {
        QTest::addColumn<QString>("longFormat");
        QTest::addColumn<QString>("shortFormat");
        QTest::addColumn<QString>("timeOfDay");
        // In each row the zone field t is removed along with the blank, comma or brackets that
        // surround it. The quoted literals and the other fields stay.
        QTest::newRow("zone after a blank") << "HH:mm:ss t"
                                            << "HH:mm"
                                            << "15:45:07";
        QTest::newRow("zone in brackets") << "APh:mm:ss [t]"
                                          << "APh:mm"
                                          << "PM3:45:07";
        QTest::newRow("zone after a comma") << "HH:mm:ss, t"
                                            << "HH:mm"
                                            << "15:45:07";
        QTest::newRow("zone first") << "t HH:mm:ss"
                                    << "HH:mm"
                                    << "15:45:07";
        QTest::newRow("zone between two fields") << "h:mm:ss (t) AP"
                                                 << "h:mm AP"
                                                 << "3:45:07 PM";
        // A quoted t is literal text, not a zone field, so it stays in the output next to the
        // quoted word.
        QTest::newRow("quoted t is no zone") << "H:mm:ss 't' 'ч'."
                                             << "H:mm"
                                             << "15:45:07 t ч.";
        // The B day-period field ends up as the AM/PM marker, which the C locale shows as PM.
        QTest::newRow("CLDR day period") << "Bh:mm:ss [t]"
                                         << "Bh:mm"
                                         << "PM3:45:07";
        QTest::newRow("word of the time stays") << "H:mm:ss 'ч'. t"
                                                << "H:mm 'ч'."
                                                << "15:45:07 ч.";
        QTest::newRow("quoted pattern letters") << "'Klock' H.mm:ss (t)"
                                                << "'Kl'. H.mm"
                                                << "Klock 15.45:07";
        QTest::newRow("escaped quote") << "HH 'o''clock' mm:ss t"
                                       << "HH:mm"
                                       << "15 o'clock 45:07";
        // The long format has no seconds, so the result adds them using the short format's
        // hour-minute separator: "h.mm" gives "3.45.07 PM".
        QTest::newRow("seconds from the short format") << "h:mm a t"
                                                       << "h.mm a"
                                                       << "3.45.07 PM";
    }

    void readsTheFormatLanguage()
    {
        QFETCH(QString, longFormat);
        QFETCH(QString, shortFormat);
        QFETCH(QString, timeOfDay);
        const QString format = TimeFormat::timeOfDay(longFormat, shortFormat);
        // The C locale fixes the marker text to PM and the digits to ASCII, so only the derived
        // pattern can change the result.
        QCOMPARE(QLocale::c().toString(QTime(15, 45, 7), format), timeOfDay);
    }

    void separatorIsOneCharacterBetweenHourAndMinute_data()
    {
        QTest::addColumn<QString>("shortFormat");
        QTest::addColumn<QChar>("separator");
        // Only a single unquoted character between the hour and minute fields counts. A quoted
        // letter, a blank, two characters or no character at all fall back to ':'. A quoted word
        // before the hour does not block the dot.
        QTest::newRow("colon") << "HH:mm" << QChar(u':');
        QTest::newRow("dot after a word") << "'Kl'. H.mm" << QChar(u'.');
        QTest::newRow("quoted letter") << "HH 'h' mm" << QChar(u':');
        QTest::newRow("blank") << "H mm" << QChar(u':');
        QTest::newRow("two characters") << "H.'-'mm" << QChar(u':');
        QTest::newRow("no separator") << "HHmm" << QChar(u':');
    }

    void separatorIsOneCharacterBetweenHourAndMinute()
    {
        QFETCH(QString, shortFormat);
        QFETCH(QChar, separator);
        QCOMPARE(TimeFormat::separator(shortFormat), separator);
    }

    void noTimeZoneInAnyLocale()
    {
        const QTime time(15, 45, 7);
        // With Any for language, script and territory, matchingLocales returns every locale Qt
        // knows. With TZ set to UTC, "UTC" or "GMT" is what a zone field would print.
        for (const QLocale& locale :
             QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            const TimeTexts texts(locale);
            const QString text = texts.timeOfDay(time);
            QVERIFY2(!text.contains(QStringLiteral("UTC")) && !text.contains(QStringLiteral("GMT")),
                     qPrintable(locale.name() + QLatin1Char(' ') + text));
            // Every locale must give a non-empty time separator.
            QVERIFY2(!texts.timeSeparator().isEmpty(), qPrintable(locale.name()));
        }
    }
};

QTEST_GUILESS_MAIN(TestTimeTexts)
#include "tst_timetexts.moc"
