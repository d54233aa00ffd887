/*
 * Turns times and dates into text and back through one QLocale, whose long and short time formats
 * the constructor reads once for the time-of-day format and the separator. hoursMinutes writes the
 * text that fromHoursMinutes reads back.
 */
#include "regional/timetexts.h"

#include "regional/digits.h"
#include "regional/timeformat.h"

#include <QRegularExpression>

TimeTexts::TimeTexts(const QLocale& locale)
    : locale(locale)
    , timeOfDayFormat(TimeFormat::timeOfDay(locale.timeFormat(QLocale::LongFormat),
                                            locale.timeFormat(QLocale::ShortFormat)))
    , separator(TimeFormat::separator(locale.timeFormat(QLocale::ShortFormat)))
{
}

QString TimeTexts::timeOfDay(QTime time) const
{
    return locale.toString(time, timeOfDayFormat);
}

QString TimeTexts::shortDate(QDate date) const
{
    return locale.toString(date, QLocale::ShortFormat);
}

QString TimeTexts::hoursMinutes(QTime time) const
{
    // Each field is padded to two base-10 digits whatever the locale's digits, so 9:05 with ':'
    // gives "09:05".
    return QStringLiteral("%1%2%3")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(separator)
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

std::optional<QTime> TimeTexts::fromHoursMinutes(const QString& text) const
{
    // \A and \z anchor the whole text and the separator is escaped, so "24:00" and "9:30" match
    // nothing, and a "." separator matches only a dot.
    static const QString hoursAndMinutes = QStringLiteral("\\A([01][0-9]|2[0-3])%1([0-5][0-9])\\z");
    const QRegularExpressionMatch match =
        QRegularExpression(hoursAndMinutes.arg(QRegularExpression::escape(separator)))
            .match(Digits::toAscii(text));
    if (!match.hasMatch())
        return std::nullopt;
    return QTime(match.captured(1).toInt(), match.captured(2).toInt());
}

QString TimeTexts::shortTime(QTime time) const
{
    return locale.toString(time, QLocale::ShortFormat);
}
