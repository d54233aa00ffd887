#include "desktop/bell.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <future>

class TestBell : public QObject {
    Q_OBJECT

private slots:
    void fallsBackOnTheUserInterfaceThreadForEachSoundNotHeard_data()
    {
        QTest::addColumn<bool>("heard");
        QTest::addColumn<int>("rings");
        QTest::addColumn<int>("fallbacks");
        QTest::newRow("heard") << true << 3 << 0;
        QTest::newRow("no sound server") << false << 3 << 3;
    }

    void fallsBackOnTheUserInterfaceThreadForEachSoundNotHeard()
    {
        QFETCH(bool, heard);
        QFETCH(int, rings);
        QFETCH(int, fallbacks);
        std::atomic<int> sounds = 0;
        std::atomic<bool> soundOnUiThread = false;
        int fallbacksRun = 0;
        bool fallbackElsewhere = false;
        {
            Bell bell(
                [&] {
                    soundOnUiThread =
                        soundOnUiThread || QThread::currentThread() == QCoreApplication::instance()->thread();
                    ++sounds;
                    return heard;
                },
                [&] {
                    fallbackElsewhere = fallbackElsewhere
                                        || QThread::currentThread() != QCoreApplication::instance()->thread();
                    ++fallbacksRun;
                });
            for (int ring = 0; ring < rings; ++ring)
                bell.ring();
            QTRY_COMPARE(sounds.load(), rings);
            QTRY_COMPARE(fallbacksRun, fallbacks);
        }
        QVERIFY(!soundOnUiThread);
        QVERIFY(!fallbackElsewhere);
        QCoreApplication::processEvents();
        QCOMPARE(fallbacksRun, fallbacks);
    }

    void ringReturnsWhileTheSoundServerIsStillBusy()
    {
        std::promise<void> serverAnswers;
        std::shared_future<void> answer = serverAnswers.get_future().share();
        std::atomic<int> sounds = 0;
        Bell bell(
            [&] {
                answer.wait();
                ++sounds;
                return true;
            },
            [] {});
        bell.ring();
        bell.ring();
        QCOMPARE(sounds.load(), 0);
        serverAnswers.set_value();
        QTRY_COMPARE(sounds.load(), 2);
    }

    // Most runs never beep: they must not pay for the bell's thread.
    void startsItsThreadAtTheFirstRing()
    {
        const qsizetype threadsBefore = threadCount();
        Bell bell([] { return true; }, [] {});
        QCOMPARE(threadCount(), threadsBefore);
        bell.ring();
        QCOMPARE(threadCount(), threadsBefore + 1);
    }

private:
    static qsizetype threadCount()
    {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    }
};

QTEST_GUILESS_MAIN(TestBell)
#include "tst_bell.moc"
