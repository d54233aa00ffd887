#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

#include <optional>

// Time and date as text in the user's regional formats.
class TimeTexts {
public:
    explicit TimeTexts(const QLocale& locale);

    // Hours, minutes and seconds in the locale's own order, digits and
    // 12- or 24-hour form, with nothing else of its long time format.
    QString timeOfDay(QTime time) const;
    QString shortDate(QDate date) const;
    // Two ASCII digits each of the 24-hour hour and the minute, joined by
    // the regional time separator.
    QString hoursMinutes(QTime time) const;
    // The time of day that an hoursMinutes() text names, typed in the
    // digits of any script; nothing for a text that no time gives.
    std::optional<QTime> fromHoursMinutes(const QString& text) const;
    // Hours and minutes in the locale's short time format.
    QString shortTime(QTime time) const;
    const QString& timeSeparator() const { return separator; }
    QString localeName() const { return locale.name(); }

private:
    QLocale locale;
    QString timeOfDayFormat;
    QString separator;
};
