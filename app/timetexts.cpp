#include "app/timetexts.h"

#include <QRegularExpression>

namespace {

bool isFieldLetter(QChar c)
{
    return c.isLetter() && c.unicode() < 0x80;
}

// The long time format carries the seconds but also a time-zone field,
// which a wall clock does not show.
QString withoutTimeZone(const QString& format)
{
    QString result;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't')
            result += c;
    }
    result.remove(QStringLiteral("()"));
    return result.trimmed();
}

// The text between the hour field and the minute field of the short time
// format, with quoting removed: ":" for most locales, "." for some.
QString separatorOf(const QString& format)
{
    const auto hour = format.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    if (hour < 0)
        return QStringLiteral(":");
    qsizetype start = hour;
    while (start < format.size() && (format[start] == u'h' || format[start] == u'H'))
        ++start;
    QString separator;
    for (qsizetype i = start; i < format.size() && !isFieldLetter(format[i]); ++i) {
        if (format[i] != u'\'')
            separator += format[i];
    }
    return separator.isEmpty() ? QStringLiteral(":") : separator;
}

} // namespace

TimeTexts::TimeTexts(const QLocale& locale)
    : locale(locale)
    , timeOfDayFormat(withoutTimeZone(locale.timeFormat(QLocale::LongFormat)))
    , separator(separatorOf(locale.timeFormat(QLocale::ShortFormat)))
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
