/*
 * Reads and saves the clock's preferences file. locate() picks the file to read and the file to
 * save, read() takes the file's beginning through SmallFile and hands it to parseItems(), which
 * skips a byte-order mark, pulls two items with ItemReader and turns each into a colour value with
 * colorValue(). Format problems are thrown as FormatError, and read() wraps their text with the
 * file's path and owner through readError(). write() saves the one line that line() builds.
 * quoted() and escaped() turn a refused item into a short, printable quotation for the messages.
 */
#include "settings/preferences.h"

#include "files/runtimeerror.h"
#include "files/smallfile.h"
#include "settings/colorvalue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <optional>

#include <unistd.h>

namespace Preferences {

namespace {

// Characters of an item quoted in a message; the rest is cut.
constexpr qsizetype quotedItemLimit = 24;
// The UTF-8 byte-order mark is skipped before the items are read; the two UTF-16 marks after it
// are refused outright in parseItems().
const QByteArray byteOrderMark("\xEF\xBB\xBF");
const QByteArray littleEndianUtf16Mark("\xFF\xFE");
const QByteArray bigEndianUtf16Mark("\xFE\xFF");
// Only space and tab count as blanks. Line ends are tested apart so that they can also end an
// item.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Comma-separated items; an item also ends at a line end, so the two
// values may stand on two lines.
class ItemReader {
public:
    // Content that is only the beginning of the file may cut an item: an
    // item that reaches its end is refused.
    ItemReader(QByteArrayView content, bool wholeFile)
        : content(content)
        , wholeFile(wholeFile)
    {
    }

    // The next item with its surrounding blanks trimmed; empty when the
    // content has ended or the item itself is empty.
    std::optional<QByteArrayView> next()
    {
        // Blanks and line ends before an item are passed over, so empty lines before or between
        // the values do no harm.
        skipWhile([](char c) { return isBlank(c) || isLineEnd(c); });
        // Content that ends in these blanks may have been cut just before an item, so it is
        // refused when only the file's beginning is held.
        refuseCutItem();
        if (atEnd())
            return std::nullopt;
        const qsizetype start = position;
        // An item runs up to a comma or a line end, whichever comes first.
        skipWhile([](char c) { return c != ',' && !isLineEnd(c); });
        // An item that reaches the end of cut content may go on past the cut. For example, "123"
        // may be cut from "1234", so the item is refused rather than read short.
        refuseCutItem();
        QByteArrayView item = content.sliced(start, position - start).trimmed();
        // Only a comma is consumed here; a line end is left for the next call to skip. So
        // "1,\r\n2" gives "1" and then "2", while "1,,2" gives "1" and then an empty item, which
        // colorValue() reports as missing.
        if (position < content.size() && content[position] == ',')
            ++position;
        return item;
    }

private:
    template <class Predicate> void skipWhile(Predicate keepGoing)
    {
        while (position < content.size() && keepGoing(content[position]))
            ++position;
    }

    bool atEnd() const { return position == content.size(); }

    // Where the beginning of a file ends, the item read so far may go on
    // in the rest of it.
    void refuseCutItem() const
    {
        // A whole file may end anywhere. Only content cut at readLimit is refused.
        if (atEnd() && !wholeFile)
            throw FormatError(
                QStringLiteral("the file is too long: its values do not end within the first %1 KiB")
                    .arg(readLimit / 1024));
    }

    QByteArrayView content;
    bool wholeFile;
    qsizetype position = 0;
};

// Tab, CR, LF, quote and backslash get named escapes. Any other byte is written as \x and two
// upper-case hex digits, padded with a zero, so byte 7 gives "\x07" and a lone byte 0xC3 gives
// "\xC3".
QString escaped(unsigned char byte)
{
    switch (byte) {
    case '\t':
        return QStringLiteral("\\t");
    case '\r':
        return QStringLiteral("\\r");
    case '\n':
        return QStringLiteral("\\n");
    case '"':
        return QStringLiteral("\\\"");
    case '\\':
        return QStringLiteral("\\\\");
    default:
        return QStringLiteral("\\x") + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
    }
}

// The visible character that the UTF-8 sequence at the start of the bytes
// encodes, with its length; nothing for control and format characters,
// blanks other than the space, and invalid sequences.
std::optional<std::pair<QString, qsizetype>> visibleCharacter(QByteArrayView bytes)
{
    // The sequence length is judged from the lead byte alone. A stray continuation byte (0x80 to
    // 0xBF) counts as a two-byte lead, and the checks below then refuse it.
    const auto lead = static_cast<unsigned char>(bytes.front());
    const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // A sequence cut short by the item's end is not decoded, so its lead byte is escaped on its
    // own.
    if (length > bytes.size())
        return std::nullopt;
    const QString decoded = QString::fromUtf8(bytes.first(length));
    const QList<uint> codePoints = decoded.toUcs4();
    // Invalid bytes decode to replacement characters, possibly followed by the next byte as a
    // character of its own. A sequence is taken only when it yields exactly one code point.
    if (codePoints.size() != 1)
        return std::nullopt;
    const char32_t codePoint = codePoints.front();
    // Quote and backslash are left to escaped() so that the quotation's own quotes stay
    // unambiguous. Tabs and other non-space blanks are escaped byte by byte.
    const bool visible = codePoint != QChar::ReplacementCharacter && QChar::isPrint(codePoint)
                         && (codePoint == u' ' || !QChar::isSpace(codePoint)) && codePoint != u'"'
                         && codePoint != u'\\';
    return visible ? std::optional(std::pair(decoded, length)) : std::nullopt;
}

// The item in quotes, short, with every byte that would not show as a
// character of its own written as an escape.
QString quoted(QByteArrayView item)
{
    QString text;
    qsizetype shown = 0;
    // shown counts characters and escapes, not bytes. At most quotedItemLimit of them are written,
    // so a 30-digit item shows 24 digits followed by "...".
    while (!item.isEmpty() && shown < quotedItemLimit) {
        if (const auto character = visibleCharacter(item)) {
            text += character->first;
            item = item.sliced(character->second);
        } else {
            text += escaped(static_cast<unsigned char>(item.front()));
            item = item.sliced(1);
        }
        ++shown;
    }
    if (!item.isEmpty())
        text += QStringLiteral("...");
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Parses one item as a decimal qint64 with from_chars, which accepts no '+', no blanks and no hex
// prefix. digitsOnly holds only when the whole item was consumed. So "12abc" is reported as not a
// whole number, while a run of 25 digits is reported as out of range, because from_chars then
// still consumes all of it.
qint32 colorValue(QByteArrayView item, const char* which)
{
    if (item.isEmpty())
        throw FormatError(QStringLiteral("the %1 value is missing").arg(QLatin1String(which)));
    const char* first = item.data();
    const char* last = first + item.size();
    qint64 value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    const bool digitsOnly = end == last && first != last && (*first != '-' || item.size() > 1);
    if (error == std::errc::result_out_of_range && digitsOnly)
        throw FormatError(
            QStringLiteral("the %1 value %2 is out of range").arg(QLatin1String(which), quoted(item)));
    if (error != std::errc() || !digitsOnly)
        throw FormatError(
            QStringLiteral("the %1 value %2 is not a whole number").arg(QLatin1String(which), quoted(item)));
    // The valid values are 0 to 0xFFFFFF for a colour, or systemFlag minus 0 to 24 for a system
    // colour. For example, -2147483624 plus 0x80000000 gives index 24, the tooltip background.
    if (!ColorValue::isValid(value))
        throw FormatError(QStringLiteral("the %1 value %2 is out of range: a colour is 0 to 16777215, "
                                         "or a system colour -2147483648 to -2147483624")
                              .arg(QLatin1String(which), quoted(item)));
    // The cast is exact because both valid ranges fit in 32 bits.
    return static_cast<qint32>(value);
}

DisplayColors parseItems(QByteArrayView content, bool wholeFile)
{
    // Notepad's "Unicode"; its bytes would be refused one by one, which
    // tells no user what to do.
    if (content.startsWith(littleEndianUtf16Mark) || content.startsWith(bigEndianUtf16Mark))
        throw FormatError(QStringLiteral("the file is UTF-16 text; save it as plain text (ASCII or UTF-8)"));
    // The mark is sliced off only after the UTF-16 check, so the first item starts at the digits.
    if (content.startsWith(byteOrderMark))
        content = content.sliced(byteOrderMark.size());
    ItemReader items(content, wholeFile);
    const auto background = items.next();
    // No first item at all. Empty content and content of only blanks and line ends get different
    // messages.
    if (!background)
        throw FormatError(content.isEmpty()
                              ? QStringLiteral("the file is empty")
                              : QStringLiteral("the file holds no values, only blanks and line ends"));
    // The first item is the background and the second is the text colour. Anything after the
    // second item is never looked at.
    const qint32 backgroundValue = colorValue(*background, "first");
    // A missing second item becomes an empty view, so colorValue() reports it as missing rather
    // than this function ending in a different error.
    const qint32 textValue = colorValue(items.next().value_or(QByteArrayView()), "second");
    return {backgroundValue, textValue};
}

// Builds a message such as "Cannot save the preferences file <path>: <reason>.", using "your" for
// the user's own file and native separators in the path.
RuntimeError fileError(const QString& verb, const QString& filePath, Owner owner, const QString& reason)
{
    const QString whose = owner == Owner::User ? QStringLiteral("your") : QStringLiteral("the");
    return RuntimeError(QStringLiteral("Cannot %1 %2 preferences file %3: %4.")
                            .arg(verb, whose, QDir::toNativeSeparators(filePath), reason));
}

RuntimeError readError(const QString& filePath, Owner owner, const QString& reason)
{
    return fileError(QStringLiteral("read"), filePath, owner, reason);
}

RuntimeError saveError(const QString& filePath, Owner owner, const QString& reason)
{
    return fileError(QStringLiteral("save"), filePath, owner, reason);
}

} // namespace

QString path(const QString& programDirectory)
{
    return QDir(programDirectory).filePath(QStringLiteral("pref.ini"));
}

// access() checks write and search permission together, since the save creates a new file in the
// folder and renames it there.
bool mayWriteFolder(const QString& folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// There are three cases. A writable program folder means reading and saving beside the program.
// Otherwise an existing user file is both read and saved. Otherwise the file beside the program is
// read and the user's file is saved, so the first save creates the user's file and later starts
// read it.
Location locate(const QString& programDirectory, const QString& userFolder, bool programFolderWritable,
                bool userFileExists)
{
    const QString beside = path(programDirectory);
    if (programFolderWritable)
        return {beside, Owner::Program, beside, Owner::Program};
    const QString own = path(userFolder);
    if (userFileExists)
        return {own, Owner::User, own, Owner::User};
    return {beside, Owner::Program, own, Owner::User};
}

Location locate(const QString& programDirectory, const QString& userFolder)
{
    // exists() follows links and is false for a dangling one; isSymLink() is not. A broken link
    // therefore still selects the user's file, and it shows up later as a read error.
    const QFileInfo own(path(userFolder));
    return locate(programDirectory, userFolder, mayWriteFolder(programDirectory),
                  own.exists() || own.isSymLink());
}

DisplayColors parse(QByteArrayView content)
{
    return parseItems(content, true);
}

// Each QVariant is written as a decimal integer, then a comma and CR LF. For example, 4210752 and
// 255 give "4210752,255\r\n".
QByteArray line(const QVariant& background, const QVariant& text)
{
    return QByteArray::number(background.toLongLong()) + ',' + QByteArray::number(text.toLongLong()) + "\r\n";
}

DisplayColors read(const QString& filePath, Owner owner)
{
    QByteArray content;
    try {
        content = SmallFile::readBeginning(filePath, readLimit);
    } catch (const SmallFile::Failure& failure) {
        throw readError(filePath, owner, failure.reason());
    }
    try {
        // When more than readLimit bytes came back, the content is cut at readLimit and parsed as
        // a beginning, so values that reach the cut are refused. Content of readLimit bytes or
        // fewer is parsed as the whole file.
        return parseItems(QByteArrayView(content).first(qMin(content.size(), readLimit)),
                          content.size() <= readLimit);
    } catch (const FormatError& error) {
        // FormatError carries no file name; it is added here.
        throw readError(filePath, owner, error.message());
    }
}

void write(const QString& filePath, const QVariant& background, const QVariant& text, Owner owner)
{
    try {
        // Only the user's folder may be missing; the program's own folder is where the program
        // already is.
        if (owner == Owner::User)
            SmallFile::makeFolder(QFileInfo(filePath).absolutePath());
        SmallFile::save(filePath, line(background, text));
    } catch (const SmallFile::Failure& failure) {
        throw saveError(filePath, owner, failure.reason());
    }
}

} // namespace Preferences
