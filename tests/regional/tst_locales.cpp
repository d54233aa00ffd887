/*
 * Checks TimeTexts, the display font and the reminder form across every locale Qt knows, with the
 * zone set to UTC. Each time of day must show only its hour, minute and second, in the locale's
 * digits and clock. The display must fit its times and dates at the largest size up to the
 * design's 13.5 points. Alarm times typed in native or ASCII digits are completed and fire only
 * within their minute, while bad ones are refused with a box. Every hour-minute separator is a
 * single character that is not a letter, digit or space.
 */
#include "clock/form1.h"
#include "regional/displayfont.h"
#include "regional/timetexts.h"
#include "reminder/form2.h"
#include "tests/support/desk.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTimer>

#include <ctime>

namespace {

// Midnight, a morning time with one-digit minutes and seconds, a time just after noon and the last
// second of the day, which covers the 12 and 24-hour edges.
const QList<QTime> handfulOfTimes = {QTime(0, 0, 0), QTime(9, 5, 7), QTime(12, 48, 54), QTime(23, 59, 59)};

QList<QLocale> everyLocale()
{
    // Any language, script and territory together match every locale for which Qt has data.
    return QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
}

// Locale names repeat (en_US, en_US_POSIX); the row names must not.
QString rowName(const QLocale& locale, int index)
{
    return QStringLiteral("%1 #%2").arg(locale.name()).arg(index);
}

QString withoutQuoted(const QString& format)
{
    // Quoted runs in a format are literal text; removing them leaves only pattern letters, so a
    // quoted h is not taken for an hour.
    return QString(format).remove(QRegularExpression(QStringLiteral("'[^']*'")));
}

// Longest first, so that no word is cut by removing a shorter one.
QStringList quotedLiterals(const QString& format)
{
    QStringList literals;
    for (const auto& match : QRegularExpression(QStringLiteral("'([^']+)'")).globalMatch(format))
        literals.append(match.captured(1));
    // Sorted longest first so that removing a short literal cannot break up a longer one that
    // contains it.
    std::sort(literals.begin(), literals.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return literals;
}

bool keepsTwelveHourClock(const QLocale& locale)
{
    // In Qt's formats h is the 12-hour hour and H the 24-hour one.
    return withoutQuoted(locale.timeFormat(QLocale::ShortFormat)).contains(u'h');
}

// The values of the runs of decimal digits, in the order of the text.
QList<int> numbersIn(const QString& text)
{
    QList<int> numbers;
    bool inNumber = false;
    for (const char32_t code : text.toUcs4()) {
        if (QChar::isDigit(code)) {
            // A digit after a non-digit starts a new number at 0; "09:05:07" gives 9, 5, 7, and
            // digitValue also reads Arabic-Indic or other Unicode decimal digits.
            if (!inNumber)
                numbers.append(0);
            numbers.back() = numbers.back() * 10 + QChar::digitValue(code);
        }
        inNumber = QChar::isDigit(code);
    }
    return numbers;
}

bool allDigitsFrom(const QString& text, char32_t zero)
{
    const QList<uint> codes = text.toUcs4();
    return std::all_of(codes.begin(), codes.end(), [zero](char32_t code) {
        // A digit in the same script as zero has the code zero plus its value; for example U+0665
        // minus 5 is U+0660, so only digits of that script pass.
        return !QChar::isDigit(code) || code - QChar::digitValue(code) == zero;
    });
}

// The characters of the text that no font on the machine can draw.
QString undrawable(const QString& text, const QFont& font)
{
    // One laid-out line lets font fallback choose a real font for each run of the text.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QString missing;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        // Glyph index 0 is the font's missing glyph, so a run holding one is reported by the name
        // of its font.
        if (std::find(glyphs.begin(), glyphs.end(), 0u) != glyphs.end())
            missing += QStringLiteral("[%1]").arg(run.rawFont().familyName());
    }
    return missing;
}

// The pixels of the label's inside that its text lights, as one rectangle.
QRect litArea(QLabel& label, const QString& text)
{
    label.setText(text);
    // Every pixel inside the contents rectangle that differs from the window colour counts as lit;
    // the union is empty if the text drew nothing.
    const QImage image = label.grab().toImage();
    const QRgb background = label.palette().color(QPalette::Window).rgb();
    const QRect inside = label.contentsRect();
    QRect lit;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixel(x, y) != background)
                lit |= QRect(x, y, 1, 1);
        }
    }
    return lit;
}

void insertTyped(QLineEdit& box, const QString& typed)
{
    // Each character goes through insert on its own, as typed keys would.
    for (const QChar c : typed)
        box.insert(c);
}

void checkFitsAsLargeAsItMay(QLabel& display, const TimeTexts& texts, const QFont& font,
                             const QStringList& shown, DisplayFont::Content content)
{
    display.setFont(font);
    const QRect inside = display.contentsRect();
    // What the text lights must stay at least one pixel clear of the contents rectangle.
    const QRect clear = inside.adjusted(1, 1, -1, -1);
    for (const QString& text : shown) {
        const QRect lit = litArea(display, text);
        QVERIFY2(!lit.isEmpty() && clear.contains(lit),
                 qPrintable(QStringLiteral("%1 at %2 pt lights %3,%4 to %5,%6 of %7,%8 to %9,%10")
                                .arg(text)
                                .arg(font.pointSizeF())
                                .arg(lit.left())
                                .arg(lit.top())
                                .arg(lit.right())
                                .arg(lit.bottom())
                                .arg(clear.left())
                                .arg(clear.top())
                                .arg(clear.right())
                                .arg(clear.bottom())));
    }
    const qreal design = 13.5;
    QVERIFY(font.pointSizeF() <= design);
    if (font.pointSizeF() < design) {
        // Shrunk no further than needed: one point more would cut a text.
        QFont larger = font;
        larger.setPointSizeF(font.pointSizeF() + 1);
        // Only the widest texts at one point larger are tried; at least one must fail to fit, or
        // the font could have been larger.
        const QStringList widest = DisplayFont::widestTexts(texts, larger, content);
        const auto cut = std::find_if(widest.begin(), widest.end(), [&](const QString& text) {
            return !DisplayFont::fitsInside(larger, inside.size(), text);
        });
        QVERIFY(cut != widest.end());
        qInfo("%s needs %g pt for its %s, %g pt below the design's %g pt (cut at %g pt: %s)",
              qPrintable(texts.localeName()), font.pointSizeF(),
              content == DisplayFont::Content::TimeOfDay ? "times" : "dates", design - font.pointSizeF(),
              design, larger.pointSizeF(), qPrintable(*cut));
    }
}

} // namespace

class TestLocales : public QObject {
    Q_OBJECT

private slots:
    // The zone checks need a zone whose name they know.
    void initTestCase()
    {
        // With TZ set and tzset called, the C library's zone is UTC, so any zone name a time text
        // could carry would read UTC.
        qputenv("TZ", "UTC");
        tzset();
    }

    void timeOfDayHoldsTheTimeAndNothingElse_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QTime>("time");
        int index = 0;
        for (const QLocale& locale : everyLocale()) {
            for (const QTime time : handfulOfTimes)
                QTest::newRow(qPrintable(rowName(locale, index) + time.toString(QStringLiteral(" HH:mm:ss"))))
                    << locale << time;
            ++index;
        }
    }

    void timeOfDayHoldsTheTimeAndNothingElse()
    {
        QFETCH(QLocale, locale);
        QFETCH(QTime, time);
        const QString text = TimeTexts(locale).timeOfDay(time);
        const QByteArray shown = text.toUtf8();

        const bool twelveHour = keepsTwelveHourClock(locale);
        // Maps 0 to 12, 9 to 9, 12 to 12 and 23 to 11: (23 + 11) % 12 + 1 = 11.
        const int hour = twelveHour ? (time.hour() + 11) % 12 + 1 : time.hour();
        QCOMPARE(numbersIn(text), (QList<int>{hour, time.minute(), time.second()}));
        // The first UCS-4 code of zeroDigit is the zero, even when the QString holds a surrogate
        // pair.
        QVERIFY2(allDigitsFrom(text, locale.zeroDigit().toUcs4().front()), shown);

        const QString marker = time.hour() < 12 ? locale.amText() : locale.pmText();
        if (twelveHour)
            QVERIFY2(text.contains(marker), shown);

        QVERIFY2(!text.contains(QStringLiteral("UTC")), shown);
        // No bracket may appear, as around a zone name.
        for (const QChar c : text)
            QVERIFY2(c.category() != QChar::Punctuation_Open && c.category() != QChar::Punctuation_Close,
                     shown);
        QCOMPARE(text, text.trimmed());
        // No separator or comma may dangle at either end.
        for (const QChar end : {text.front(), text.back()})
            QVERIFY2(!QStringLiteral(",،;:-").contains(end), shown);

        // Latin letters may only come from the marker or the format's own
        // quoted words, never from a pattern letter Qt left unformatted.
        QString rest = text;
        if (twelveHour)
            rest.remove(marker);
        // The quoted words of the long format are removed longest first, in the order
        // quotedLiterals returns.
        for (const QString& literal : quotedLiterals(locale.timeFormat(QLocale::LongFormat)))
            rest.remove(literal);
        QVERIFY2(!rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), shown);
    }

    void displayFitsItsTexts_data()
    {
        QTest::addColumn<QLocale>("locale");
        int index = 0;
        for (const QLocale& locale : everyLocale())
            QTest::newRow(qPrintable(rowName(locale, index++))) << locale;
    }

    // Each mode's texts in the largest font, up to the design's, that keeps
    // what the display draws a pixel clear of its frame.
    void displayFitsItsTexts()
    {
        QFETCH(QLocale, locale);
        Desk desk(Desk::designColors, locale);
        auto& form = desk.runtime->load<Form1>();
        const TimeTexts& texts = desk.runtime->timeTexts();
        const QRect inside = form.Label1->contentsRect();
        // The font is fitted to a display inside of 143 by 23 pixels.
        QCOMPARE(inside.size(), QSize(143, 23));

        QStringList times;
        for (const QTime time : handfulOfTimes)
            times.append(texts.timeOfDay(time));
        QStringList dates;
        for (int month = 1; month <= 12; ++month)
            dates.append(texts.shortDate(QDate(2026, month, 28)));
        // The font read after each call is the one the form chose for that mode: times after the
        // timer tick, dates after Command3.
        form.Timer1_Timer();
        const QFont timeFont = form.Label1->font();
        form.Command3_Click();
        const QFont dateFont = form.Label1->font();
        const QString missing =
            undrawable(times.join(QString()), timeFont) + undrawable(dates.join(QString()), dateFont);
        // Locales with characters that no installed font draws are skipped, since their pixels
        // would come from missing-glyph boxes.
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no font draws all of %1 %2: %3")
                                 .arg(times.join(u' '), dates.join(u' '), missing)));
        checkFitsAsLargeAsItMay(*form.Label1, texts, timeFont, times, DisplayFont::Content::TimeOfDay);
        // Failures in the helper return only from the helper, so without this the date check would
        // still run after a failed time check.
        if (QTest::currentTestFailed())
            return;
        checkFitsAsLargeAsItMay(*form.Label1, texts, dateFont, dates, DisplayFont::Content::Date);
    }

    void alarmInNativeDigitsFires_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("completed");
        const QLocale egypt(QLocale::Arabic, QLocale::Egypt);
        const QLocale iran(QLocale::Persian, QLocale::Iran);
        // A one-digit hour gains a leading zero in the digits it was typed in, while the mixed and
        // already full entries stay as typed.
        QTest::newRow("ar_EG digits") << egypt << QStringLiteral("١:٥٧") << QStringLiteral("٠١:٥٧");
        QTest::newRow("ar_EG ASCII") << egypt << QStringLiteral("1:57") << QStringLiteral("01:57");
        QTest::newRow("ar_EG mixed") << egypt << QStringLiteral("٠1:5٧") << QStringLiteral("٠1:5٧");
        QTest::newRow("fa_IR digits") << iran << QStringLiteral("۱:۵۷") << QStringLiteral("۰۱:۵۷");
        QTest::newRow("fa_IR full") << iran << QStringLiteral("۰۱:۵۷") << QStringLiteral("۰۱:۵۷");
        QTest::newRow("fr_CA") << QLocale(QLocale::French, QLocale::Canada) << QStringLiteral("1:57")
                               << QStringLiteral("01:57");
        QTest::newRow("fi_FI") << QLocale(QLocale::Finnish, QLocale::Finland) << QStringLiteral("01.57")
                               << QStringLiteral("01.57");
    }

    void alarmInNativeDigitsFires()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(QString, completed);
        Desk desk(Desk::designColors, locale);
        auto& form = desk.runtime->show<Form2>();
        insertTyped(*form.Text1, typed);
        QCOMPARE(form.Text1->text(), completed);

        // Go with a valid time shows no box and starts the timer.
        form.Command1_Click();
        QVERIFY2(desk.platform.boxes.isEmpty(), qPrintable(desk.platform.boxes.value(0).prompt));
        QVERIFY(form.Timer1->isEnabled());
        // 1:56:59 and 1:58:00 fall either side of the minute, and 13:57 has the same digits twelve
        // hours later; none of them may fire.
        for (const QTime before : {QTime(1, 56, 59), QTime(13, 57, 0), QTime(1, 58, 0)}) {
            desk.platform.clock.setTime(before);
            form.Timer1_Timer();
        }
        QVERIFY(desk.platform.boxes.isEmpty());
        // A second inside 1:57 fires exactly one reminder box.
        desk.platform.clock.setTime(QTime(1, 57, 30));
        form.Timer1_Timer();
        QCOMPARE(desk.platform.boxes.size(), 1);
        QCOMPARE(desk.platform.boxes[0].title, Form2::reminderTitle);
    }

    void goButtonRefusesWhatNeverFires_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        const QLocale egypt(QLocale::Arabic, QLocale::Egypt);
        // Refused are hour 24, the Arabic comma as separator, a one-digit minute, a blank, and a
        // colon where the Finnish separator is a dot.
        QTest::newRow("ar_EG hour 24") << egypt << QStringLiteral("٢٤:٠٠");
        QTest::newRow("ar_EG Arabic comma") << egypt << QStringLiteral("٠١،٥٧");
        QTest::newRow("ar_EG one minute digit") << egypt << QStringLiteral("٠١:٥");
        QTest::newRow("fr_CA blank") << QLocale(QLocale::French, QLocale::Canada) << QStringLiteral("01 57");
        QTest::newRow("fi_FI colon") << QLocale(QLocale::Finnish, QLocale::Finland)
                                     << QStringLiteral("01:57");
    }

    void goButtonRefusesWhatNeverFires()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        Desk desk(Desk::designColors, locale);
        auto& form = desk.runtime->show<Form2>();
        insertTyped(*form.Text1, typed);
        form.Command1_Click();
        // The refusal shows one box, leaves the timer off and keeps the form open.
        QCOMPARE(desk.platform.boxes.size(), 1);
        QVERIFY(!form.Timer1->isEnabled());
        QVERIFY(form.isVisible());
    }

    void separatorOfHoursAndMinutes_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("separator");
        // Where the row names say the locale's format joins hours and minutes with a letter or
        // words, the expected separator is a colon.
        QTest::newRow("fr_CA 'h'") << QLocale(QLocale::French, QLocale::Canada) << ":";
        QTest::newRow("fi_FI dot") << QLocale(QLocale::Finnish, QLocale::Finland) << ".";
        QTest::newRow("ar_EG") << QLocale(QLocale::Arabic, QLocale::Egypt) << ":";
        QTest::newRow("dz_BT words") << QLocale(QLocale::Dzongkha, QLocale::Bhutan) << ":";
        QTest::newRow("nds_DE dot") << QLocale(QLocale::LowGerman, QLocale::Germany) << ".";
    }

    void separatorOfHoursAndMinutes()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, separator);
        const TimeTexts texts(locale);
        QCOMPARE(texts.timeSeparator(), separator);
        // Both parts are padded to two ASCII digits in every row, ar_EG included: 7:05 becomes 07,
        // the separator and 05.
        QCOMPARE(texts.hoursMinutes(QTime(7, 5)), QStringLiteral("07") + separator + QStringLiteral("05"));
    }

    void everySeparatorIsOneCharacter()
    {
        for (const QLocale& locale : everyLocale()) {
            const QString separator = TimeTexts(locale).timeSeparator();
            // Every locale's separator must be one character that is neither letter, digit nor
            // space.
            QVERIFY2(separator.size() == 1 && !separator.front().isLetterOrNumber()
                         && !separator.front().isSpace(),
                     qPrintable(locale.name() + QLatin1Char(' ') + separator));
        }
    }
};

QTEST_MAIN(TestLocales)
#include "tst_locales.moc"
