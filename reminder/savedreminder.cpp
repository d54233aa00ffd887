/*
 * Reads, checks, writes and removes the JSON file that keeps one reminder between runs. encode and
 * decode turn a SavedReminder into tagged, versioned JSON and back. read, write, remove and
 * setAsideMessage wrap them with the small-file calls. Each failure becomes a RuntimeError whose
 * message names the native file path, the verb and the reason.
 */
#include "reminder/savedreminder.h"

#include "files/runtimeerror.h"
#include "files/smallfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace ReminderFile {

namespace {

// Checked first on reading: a JSON file without this tag is refused before any field is looked at.
const QString formatName = QStringLiteral("tesvorclock-reminder");
constexpr int formatVersion = 1;
// The message has no length limit of its own; a file beyond this one is no
// reminder the program wrote.
constexpr qsizetype readLimit = 64 * 1024 * 1024;

// Builds for example "Cannot read the reminder file <path>: <reason>." with the path in the
// platform's separators.
RuntimeError fileError(const QString& verb, const QString& filePath, const QString& reason)
{
    return RuntimeError(QStringLiteral("Cannot %1 the reminder file %2: %3.")
                            .arg(verb, QDir::toNativeSeparators(filePath), reason));
}

// Written in UTC with milliseconds, so the text reads back to the same ms since the epoch whatever
// the local zone.
QString momentText(qint64 moment)
{
    return QDateTime::fromMSecsSinceEpoch(moment, QTimeZone::utc()).toString(Qt::ISODateWithMs);
}

// ms since the epoch; `fallback` when the field is missing, as in files
// written before it was kept.
qint64 momentField(const QJsonObject& object, const QString& key, const QString& what,
                   std::optional<qint64> fallback)
{
    // Only a missing key takes the fallback; a key that is present but not a string, or not a
    // date, still throws.
    if (fallback && !object.contains(key))
        return *fallback;
    const QJsonValue value = object.value(key);
    if (!value.isString())
        throw RuntimeError(QStringLiteral("its %1 is missing").arg(what));
    // Parsed with the same format momentText writes; text that is no valid ISO date and time is
    // refused, not read as zero.
    const QDateTime moment = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!moment.isValid())
        throw RuntimeError(QStringLiteral("its %1 is no date and time").arg(what));
    return moment.toMSecsSinceEpoch();
}

QString textField(const QJsonObject& object, const QString& key, const QString& what)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        throw RuntimeError(QStringLiteral("its %1 is missing").arg(what));
    return value.toString();
}

} // namespace

QString path(const QString& stateFolder)
{
    return QDir(stateFolder).filePath(QStringLiteral("reminder.json"));
}

QByteArray encode(const SavedReminder& reminder)
{
    const QJsonObject object{
        {QStringLiteral("format"), formatName},
        {QStringLiteral("version"), formatVersion},
        {QStringLiteral("alarmTime"), reminder.alarmTime},
        {QStringLiteral("message"), reminder.message},
        {QStringLiteral("due"), momentText(reminder.due)},
        {QStringLiteral("armed"), momentText(reminder.armed)},
        {QStringLiteral("since"), momentText(reminder.since)},
    };
    return QJsonDocument(object).toJson();
}

SavedReminder decode(QByteArrayView content)
{
    QJsonParseError error{};
    // The bytes are copied into a QByteArray for the parser; a syntax error reports Qt's reason
    // and the byte offset.
    const QJsonDocument document = QJsonDocument::fromJson(content.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        throw RuntimeError(QStringLiteral("it is no reminder of TesvorClock (%1 at byte %2)")
                               .arg(error.errorString())
                               .arg(error.offset));
    // A document whose top level is an array yields an empty object here, which then fails the
    // format check.
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("format")).toString() != formatName)
        throw RuntimeError(QStringLiteral("it is no reminder of TesvorClock"));
    // A missing or non-numeric version reads as 0, so the message then says "another version (0)".
    const int version = object.value(QStringLiteral("version")).toInt();
    if (version != formatVersion)
        throw RuntimeError(
            QStringLiteral("it is a reminder of another version of TesvorClock (%1)").arg(version));
    SavedReminder reminder;
    reminder.alarmTime = textField(object, QStringLiteral("alarmTime"), QStringLiteral("alarm time"));
    reminder.message = textField(object, QStringLiteral("message"), QStringLiteral("message"));
    // The fallbacks chain: a file with only "due" gets armed = due and since = due; one with
    // "armed" but no "since" gets since = armed.
    reminder.due = momentField(object, QStringLiteral("due"), QStringLiteral("due moment"), std::nullopt);
    reminder.armed = momentField(object, QStringLiteral("armed"), QStringLiteral("arming moment"), reminder.due);
    reminder.since = momentField(object, QStringLiteral("since"), QStringLiteral("counting moment"), reminder.armed);
    return reminder;
}

QString readFailure(const QString& filePath, const QString& reason)
{
    return fileError(QStringLiteral("read"), filePath, reason).message();
}

std::optional<SavedReminder> read(const QString& filePath)
{
    // A dangling symbolic link reports exists() false, so isSymLink() is also asked: it goes on to
    // be read and fails there instead of counting as no file.
    if (!QFileInfo(filePath).exists() && !QFileInfo(filePath).isSymLink())
        return std::nullopt;
    QByteArray content;
    try {
        content = SmallFile::readBeginning(filePath, readLimit);
    } catch (const SmallFile::Failure& failure) {
        throw fileError(QStringLiteral("read"), filePath, failure.reason());
    }
    // The limit is reported in MiB: 64 * 1024 * 1024 / (1024 * 1024) gives "longer than 64 MiB".
    if (content.size() > readLimit)
        throw fileError(QStringLiteral("read"), filePath,
                        QStringLiteral("it is longer than %1 MiB").arg(readLimit / (1024 * 1024)));
    try {
        // decode's reasons carry no file name; here they are wrapped with the path and the verb
        // "read".
        return decode(content);
    } catch (const RuntimeError& error) {
        throw fileError(QStringLiteral("read"), filePath, error.message());
    }
}

void write(const QString& filePath, const SavedReminder& reminder)
{
    try {
        // The state folder is made first, so a first save in a fresh profile does not fail for a
        // missing folder.
        SmallFile::makeFolder(QFileInfo(filePath).absolutePath());
        SmallFile::save(filePath, encode(reminder));
    } catch (const SmallFile::Failure& failure) {
        throw fileError(QStringLiteral("save"), filePath, failure.reason());
    }
}

void remove(const QString& filePath)
{
    try {
        SmallFile::remove(filePath);
    } catch (const SmallFile::Failure& failure) {
        throw fileError(QStringLiteral("remove"), filePath, failure.reason());
    }
}

// Returns a message in both outcomes instead of throwing, so the caller always has something to
// show.
QString setAsideMessage(const QString& filePath, const QString& readFailure)
{
    try {
        const QString aside = SmallFile::setAside(filePath);
        return QStringLiteral("%1\nIt has been set aside as %2; the reminder it held is not armed.")
            .arg(readFailure, QDir::toNativeSeparators(aside));
    } catch (const SmallFile::Failure& failure) {
        return QStringLiteral("%1\nIt could not be set aside either: %2.").arg(readFailure, failure.reason());
    }
}

} // namespace ReminderFile
