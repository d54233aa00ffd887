// libFuzzer target for pref.ini: the writer's line reads back exactly, an
// accepted content reads the same once rewritten, and reading the content
// from a real file accepts it only as reading it whole does, wherever the
// read limit falls in it.

#include "settings/colorvalue.h"
#include "settings/preferences.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using Preferences::DisplayColors;

void require(bool holds)
{
    if (!holds)
        std::abort();
}

std::optional<DisplayColors> parsed(QByteArrayView content)
{
    try {
        const DisplayColors colors = Preferences::parse(content);
        require(ColorValue::isValid(colors.background) && ColorValue::isValid(colors.text));
        return colors;
    } catch (const Preferences::FormatError& error) {
        require(!error.message().isEmpty());
        return std::nullopt;
    }
}

// Any of the values that the colour dialog or a system colour gives.
qint32 colorValue(std::uint32_t bits)
{
    if (bits & 0x80000000u)
        return ColorValue::systemColor(int((bits & 0xFFFF) % ColorValue::systemColorCount));
    return qint32(bits & ColorValue::maxRgb);
}

void writerLineReadsBack(const DisplayColors& colors)
{
    require(parsed(Preferences::line(colors.background, colors.text)) == colors);
}

// A file in memory, reached by a path like any other: a file on disk would
// take thirty times as long per run.
class ScratchFile {
public:
    ScratchFile()
        : descriptor(memfd_create("pref.ini", MFD_CLOEXEC))
        , path(QStringLiteral("/proc/self/fd/%1").arg(descriptor))
    {
        require(descriptor >= 0);
    }

    // The path of the file, holding just the content.
    const QString& holding(const QByteArray& content) const
    {
        require(ftruncate(descriptor, 0) == 0
                && pwrite(descriptor, content.constData(), size_t(content.size()), 0) == content.size());
        return path;
    }

private:
    int descriptor;
    QString path;
};

// The content stretched across the read limit: a run of one of its bytes,
// inserted where the input says, long enough to end just before or after
// the limit.
QByteArray acrossTheReadLimit(QByteArrayView input)
{
    if (input.size() < 3)
        return input.toByteArray();
    const auto shift = qsizetype(static_cast<unsigned char>(input[0])) - 128;
    const QByteArrayView rest = input.sliced(2);
    const qsizetype at = static_cast<unsigned char>(input[1]) % rest.size();
    const qsizetype runLength = qMax<qsizetype>(0, Preferences::readLimit - at + shift);
    return rest.first(at).toByteArray() + QByteArray(runLength, rest[at]) + rest.sliced(at).toByteArray();
}

// Reading from the file agrees with parsing the whole content, except that
// a value cut by the read limit is refused.
void fileReadsAsTheWholeContent(const QByteArray& content)
{
    static const ScratchFile file;
    const QString& path = file.holding(content);
    const std::optional<DisplayColors> whole = parsed(content);
    try {
        const DisplayColors colors = Preferences::read(path);
        require(whole == colors);
    } catch (const RuntimeError& error) {
        require(!whole || (content.size() > Preferences::readLimit && error.message().contains(u"too long")));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(data, qsizetype(size));
    if (const std::optional<DisplayColors> colors = parsed(input))
        writerLineReadsBack(*colors);
    if (size >= 8) {
        std::uint32_t bits[2];
        std::memcpy(bits, data, sizeof bits);
        writerLineReadsBack({colorValue(bits[0]), colorValue(bits[1])});
    }
    // Stretched contents cost a thousand times more: one run in sixteen.
    fileReadsAsTheWholeContent(size % 16 == 1 ? acrossTheReadLimit(input) : input.toByteArray());
    return 0;
}
