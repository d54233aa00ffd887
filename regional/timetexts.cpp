#include "regional/timetexts.h"

#include "regional/timeformat.h"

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
    return QStringLiteral("%1%2%3")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(separator)
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}
