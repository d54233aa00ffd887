/*
 * Checks UserFolders::base with a home of /home/ann and a default of .local/state. An unset or
 * relative variable falls back to the home joined with the default. An absolute variable is used
 * as it is, less its trailing slash.
 */
#include "desktop/userfolders.h"

#include <QTest>

class TestUserFolders : public QObject {
    Q_OBJECT

private slots:
    void baseFolder_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("folder");
        QTest::newRow("unset") << QString() << "/home/ann/.local/state";
        QTest::newRow("absolute") << "/var/ann/state/"
                                  << "/var/ann/state";
        QTest::newRow("relative is ignored") << "state"
                                             << "/home/ann/.local/state";
    }

    void baseFolder()
    {
        QFETCH(QString, variable);
        QFETCH(QString, folder);
        QCOMPARE(UserFolders::base(variable, QStringLiteral("/home/ann"), QStringLiteral(".local/state")),
                 folder);
    }
};

QTEST_APPLESS_MAIN(TestUserFolders)
#include "tst_userfolders.moc"
