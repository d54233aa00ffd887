#pragma once

#include "files/runtimeerror.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

// pref.ini beside the program: one line "<background>,<text>" CR LF, both
// colour values in plain decimal. Where the user may not write the
// program's folder (an install for all users), the user's own pref.ini in
// the user's configuration folder takes its place once it exists.
namespace Preferences {

// Whose file it is: the one beside the program, or the user's own.
enum class Owner { Program, User };

// The file the clock reads its colours from, and the one it saves them to.
struct Location {
    QString readFrom;
    Owner readOwner;
    QString saveTo;
    Owner saveOwner;

    bool operator==(const Location&) const = default;
};

// Beside the program where the user may write its folder; otherwise the
// user's own file, read when it exists and made by the first save.
Location locate(const QString& programDirectory, const QString& userFolder, bool programFolderWritable,
                bool userFileExists);
Location locate(const QString& programDirectory, const QString& userFolder);
// Whether this user may replace a file in the folder: the save writes a new
// file beside it and renames it into place.
bool mayWriteFolder(const QString& folder);

struct DisplayColors {
    qint32 background;
    qint32 text;

    bool operator==(const DisplayColors&) const = default;
};

// What is wrong with the content, without the file's name.
class FormatError : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
};

QString path(const QString& programDirectory);

// The first two items of the content, the whole file, as colour values;
// throws FormatError unless both are. An item ends at a comma or a line
// end, so the values may stand on two lines. Whatever follows the second
// item is not read, as the clock has always done, and the next save leaves
// it out. A leading UTF-8 byte-order mark is skipped.
DisplayColors parse(QByteArrayView content);

// The line that write() puts in the file.
QByteArray line(const QVariant& background, const QVariant& text);

// Only the beginning of the file is read; values that run past it are
// refused rather than used cut.
constexpr qsizetype readLimit = 64 * 1024;

// Throw RuntimeError with a message naming the file and what is wrong;
// the file itself is read and saved with the care of SmallFile. The user's
// own file is saved with its folder made where it is missing.
DisplayColors read(const QString& filePath, Owner owner = Owner::Program);
void write(const QString& filePath, const QVariant& background, const QVariant& text,
           Owner owner = Owner::Program);

} // namespace Preferences
