#pragma once

#include "runtime/runtime.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/filebytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A program directory of its own with a pref.ini, a fake desktop and a
// runtime over both.
class Desk {
public:
    static inline const QByteArray designColors = "4210752,255\r\n";

    explicit Desk(const QByteArray& preferences = designColors,
                  const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedKingdom))
    {
        if (!preferences.isNull())
            writePreferences(preferences);
        runtime = std::make_unique<Runtime>(platform, locale, folders());
    }

    // The program's folder holds pref.ini; the user's folders are made by
    // the program when it needs them.
    Folders folders() const
    {
        return {dir.path(), dir.filePath(QStringLiteral("config/tesvorclock")),
                dir.filePath(QStringLiteral("state/tesvorclock")), dir.filePath(QStringLiteral("config/autostart")),
                dir.filePath(QStringLiteral("tesvorclock"))};
    }

    QString preferencesPath() const { return dir.filePath(QStringLiteral("pref.ini")); }

    void writePreferences(const QByteArray& content) const { writeFileBytes(preferencesPath(), content); }
    QByteArray preferences() const { return fileBytes(preferencesPath()); }

    // Lets unloaded windows be deleted, as the event loop would.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QTemporaryDir dir;
    FakePlatform platform;
    std::unique_ptr<Runtime> runtime;
};
