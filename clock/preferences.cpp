#include "clock/preferences.h"

#include "app/colorvalue.h"
#include "app/runtimeerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <charconv>
#include <optional>

namespace Preferences {

namespace {

// The line is a few dozen bytes; anything past this cannot hold the two
// values that the reader is after.
constexpr qint64 readLimit = 64 * 1024;
constexpr qsizetype quotedItemLimit = 24;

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
    explicit ItemReader(QByteArrayView content)
        : content(content)
    {
    }

    // The next item with its surrounding blanks trimmed; empty when the
    // content has ended or the item itself is empty.
    std::optional<QByteArrayView> next()
    {
        skipWhile([](char c) { return isBlank(c) || isLineEnd(c); });
        if (position == content.size())
            return std::nullopt;
        const qsizetype start = position;
        skipWhile([](char c) { return c != ',' && !isLineEnd(c); });
        QByteArrayView item = content.sliced(start, position - start).trimmed();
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

    QByteArrayView content;
    qsizetype position = 0;
};

QString quoted(QByteArrayView item)
{
    QString text = QString::fromUtf8(item);
    if (text.size() > quotedItemLimit)
        text = text.left(quotedItemLimit) + QStringLiteral("...");
    return QLatin1Char('"') + text + QLatin1Char('"');
}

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
    if (!ColorValue::isValid(value))
        throw FormatError(QStringLiteral("the %1 value %2 is out of range: a colour is 0 to 16777215")
                              .arg(QLatin1String(which), quoted(item)));
    return static_cast<qint32>(value);
}

bool writeAll(QIODevice& device, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qint64 written = device.write(bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

RuntimeError fileError(const QString& verb, const QString& filePath, const QString& reason)
{
    return RuntimeError(QStringLiteral("Cannot %1 the preferences file %2: %3.")
                            .arg(verb, QDir::toNativeSeparators(filePath), reason));
}

} // namespace

QString path(const QString& programDirectory)
{
    return QDir(programDirectory).filePath(QStringLiteral("pref.ini"));
}

DisplayColors parse(QByteArrayView content)
{
    ItemReader items(content);
    const auto background = items.next();
    if (!background)
        throw FormatError(QStringLiteral("the file is empty"));
    const qint32 backgroundValue = colorValue(*background, "first");
    const qint32 textValue = colorValue(items.next().value_or(QByteArrayView()), "second");
    return {backgroundValue, textValue};
}

DisplayColors read(const QString& filePath)
{
    QFile file(filePath);
    if (!file.exists())
        throw fileError(QStringLiteral("read"), filePath, QStringLiteral("the file does not exist"));
    if (!file.open(QIODevice::ReadOnly))
        throw fileError(QStringLiteral("read"), filePath, file.errorString());
    try {
        return parse(file.read(readLimit));
    } catch (const FormatError& error) {
        throw fileError(QStringLiteral("read"), filePath, error.message());
    }
}

void write(const QString& filePath, const QVariant& background, const QVariant& text)
{
    const QByteArray line =
        QByteArray::number(background.toLongLong()) + ',' + QByteArray::number(text.toLongLong()) + "\r\n";
    // Replacing the file would slip past its read-only mark.
    const QFileInfo existing(filePath);
    if (existing.exists() && !existing.isWritable())
        throw fileError(QStringLiteral("save"), filePath, QStringLiteral("the file is read-only"));
    // Written aside and renamed into place, so a failure leaves the old line
    // whole. Unbuffered, so that a write failing on a full disk is seen here:
    // commit() would not notice it and would put a truncated file in place.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeAll(file, line) || !file.commit())
        throw fileError(QStringLiteral("save"), filePath, file.errorString());
}

} // namespace Preferences
