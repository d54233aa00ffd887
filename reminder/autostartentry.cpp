/*
 * Writes, checks and removes the autostart desktop entry that starts the program with the restore
 * option. content builds the entry's text, quoting the command through execArgument. Before
 * writing, write asks userStartsClock, which reads the user's own clock entry with entryValue, and
 * removes ours instead where that entry is enabled. An empty folder makes write and remove do
 * nothing.
 */
#include "reminder/autostartentry.h"

#include "files/smallfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

namespace {

// An autostart entry is a few lines; anything longer is none of ours to read.
constexpr qsizetype entryReadLimit = 64 * 1024;

// An argument of Exec, quoted where it holds more than the plain characters;
// inside the quotes '"', '`', '$' and '\' take a backslash, and the key's
// value escapes each backslash once more.
QString execArgument(const QString& argument)
{
    static const QString plain = QStringLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/-_.+,:@=");
    // An empty argument is quoted too, so that it stays an argument as ""; any character outside
    // plain, such as a blank, forces quotes.
    const bool needsQuotes = argument.isEmpty() || std::any_of(argument.begin(), argument.end(), [](QChar c) {
                                 return !plain.contains(c);
                             });
    if (!needsQuotes)
        return argument;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        // For example, a$b becomes "a\\$b", a backslash becomes four, and '%' is doubled, as
        // Exec's field codes require.
        if (c == u'"' || c == u'`' || c == u'$')
            quoted += QStringLiteral("\\\\");
        else if (c == u'\\')
            quoted += QStringLiteral("\\\\\\");
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return quoted + u'"';
}

// The entry's value of the key in its [Desktop Entry] group.
QString entryValue(const QByteArray& content, const QString& key)
{
    // The group changes at each '[' line, so only keys under [Desktop Entry] count; the first
    // match wins, and a missing key gives an empty string.
    bool inGroup = false;
    for (const QByteArray& rawLine : content.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(u'['))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.section(u'=', 0, 0).trimmed() == key)
            return line.section(u'=', 1).trimmed();
    }
    return QString();
}

} // namespace

AutostartEntry::AutostartEntry(const QString& autostartFolder, const QString& executable)
    : folder(autostartFolder)
    , program(executable)
{
}

QString AutostartEntry::filePath() const
{
    return QDir(folder).filePath(fileName);
}

QByteArray AutostartEntry::content() const
{
    const QString name = QFileInfo(program).fileName();
    const QString onPath = QStandardPaths::findExecutable(name);
    // Canonical paths are compared, so a link on the PATH that resolves to this program counts as
    // reaching it by name.
    const bool reachedByName = !onPath.isEmpty()
                               && QFileInfo(onPath).canonicalFilePath() == QFileInfo(program).canonicalFilePath();
    const QString command = execArgument(reachedByName ? name : program) + u' ' + restoreOption;
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=TesvorClock reminder\n"
                          "Comment=Brings back the reminder armed in TesvorClock before the session ended\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(command)
        .toUtf8();
}

bool AutostartEntry::userStartsClock() const
{
    const QString own = QDir(folder).filePath(clockFileName);
    if (!QFileInfo(own).isFile())
        return false;
    QByteArray content;
    try {
        content = SmallFile::readBeginning(own, entryReadLimit);
    } catch (const SmallFile::Failure&) {
        return false;
    }
    // The entry is enabled unless Hidden is exactly "true" or the GNOME key is exactly "false"; a
    // missing key leaves it enabled.
    return entryValue(content, QStringLiteral("Hidden")) != QLatin1String("true")
           && entryValue(content, QStringLiteral("X-GNOME-Autostart-enabled")) != QLatin1String("false");
}

void AutostartEntry::write() const
{
    if (folder.isEmpty())
        return;
    // The user's enabled entry already starts the program at login, so ours is removed rather than
    // written.
    if (userStartsClock()) {
        remove();
        return;
    }
    SmallFile::makeFolder(folder);
    SmallFile::save(filePath(), content());
}

void AutostartEntry::remove() const
{
    if (!folder.isEmpty())
        SmallFile::remove(filePath());
}
