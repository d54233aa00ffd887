#pragma once

#include "tests/support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

// The base of the tests about one file, pref.ini, in a folder of their own.
class ScratchFileTest : public QObject {
protected:
    QTemporaryDir dir;
    QString filePath() const { return dir.filePath(QStringLiteral("pref.ini")); }

    void writeFile(const QByteArray& content) const { writeFileBytes(filePath(), content); }
    QByteArray fileBytes() const { return ::fileBytes(filePath()); }

    // Called from each test's init(): nothing a test function left behind,
    // a folder in the file's place included, reaches the next.
    void emptyFolder() const
    {
        QDir(filePath()).removeRecursively();
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::System))
            QFile::remove(dir.filePath(name));
    }
};
