#pragma once

#include "files/errorinwords.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Small files that the program keeps between runs, read with care and
// saved whole or not at all.
namespace SmallFile {

// Why a read or a save failed, in words that name no file: the caller
// catches it apart from finished messages, to say which file it was and
// what it was doing.
class Failure : public ErrorInWords {
public:
    using ErrorInWords::ErrorInWords;

    const QString& reason() const { return words(); }
};

// The system's words for an errno value, begun in lower case so that they
// go on a sentence: "no such file or directory".
QString systemMessage(int error);

// The file's first `limit` bytes and, if there is more, one byte more, so
// that the caller can tell a whole file from the beginning of a longer one.
// Anything but a regular file (or a link to one) is refused before it is
// opened, since opening a FIFO or a device can block.
QByteArray readBeginning(const QString& filePath, qsizetype limit);

// Writes the content aside and renames it into place, so that a failed save
// leaves the old file whole; a link is saved through, and the replaced
// file's owner and mode are kept. A file-size limit fails the save with a
// reason of its own, in a program that ignores SIGXFSZ, as this one does
// for its whole life.
void save(const QString& filePath, QByteArrayView content);

// Makes the folder, and the folders above it that are missing, readable by
// the user alone; a folder already there is left as it is.
void makeFolder(const QString& folderPath);

// Deletes the file for good, the folder's entry included; a file that is
// not there is no failure.
void remove(const QString& filePath);

// Renames the file, which the program cannot use, to a free name beside it
// that says so and when; returns that name.
QString setAside(const QString& filePath);

} // namespace SmallFile
