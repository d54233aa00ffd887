/*
 * Checks a Bell that plays its sound through one callback away from the user interface thread and,
 * when that callback reports the sound unheard or no answer comes within a wait, runs a second
 * callback on the user interface thread. Each test builds a Bell from the two callbacks, rings it
 * and then polls with the QTRY macros, which keep the event loop turning while they wait. The
 * sound comes asynchronously, so counters that its callback touches are atomic.
 */
#include "desktop/bell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <future>

class TestBell : public QObject {
    Q_OBJECT

private slots:
    // Three rings are either all heard, with no fallback, or all unheard, with one fallback for
    // each.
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
            // The bell lives only in this block, so the thread checks below run after it is
            // destroyed.
            Bell bell(
                [&] {
                    // Or-ing keeps the flag set once any single call has run on the user interface
                    // thread.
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
        // A fallback still queued when the bell went away would run here and raise the count,
        // which must stay as it was.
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
        // Both rings have returned although the first sound is still waiting for the server.
        QCOMPARE(sounds.load(), 0);
        serverAnswers.set_value();
        QTRY_COMPARE(sounds.load(), 2);
    }

    // A sound server that takes the connection and never answers: each ring
    // gets the fallback once its wait for a confirmation is over, and what
    // the server plays after all comes too late to count.
    void hungServerLosesNoRing()
    {
        constexpr std::chrono::milliseconds wait{100};
        std::promise<void> serverAnswers;
        std::shared_future<void> answer = serverAnswers.get_future().share();
        std::atomic<int> sounds = 0;
        int fallbacksRun = 0;
        QElapsedTimer rung;
        qint64 firstFallbackAfter = -1;
        Bell bell(
            [&] {
                answer.wait();
                ++sounds;
                return true;
            },
            [&] {
                if (++fallbacksRun == 1)
                    firstFallbackAfter = rung.elapsed();
            },
            wait);
        rung.start();
        bell.ring();
        bell.ring();
        // Each of the two rings falls back while the first sound is still blocked, and the first
        // fallback comes no sooner than the 100 ms wait.
        QTRY_COMPARE(fallbacksRun, 2);
        QVERIFY(firstFallbackAfter >= wait.count());
        serverAnswers.set_value();
        // Only one sound follows the release: the second ring, already answered by its fallback,
        // adds none, while a third ring still sounds.
        QTRY_COMPARE(sounds.load(), 1);
        bell.ring();
        QTRY_COMPARE(sounds.load(), 2);
        // Three times the wait gives any late fallback or extra sound time to show up before the
        // counts are checked.
        QTest::qWait(3 * int(wait.count()));
        QCOMPARE(fallbacksRun, 2);
        QCOMPARE(sounds.load(), 2);
    }

    // Most runs never beep: they must not pay for the bell's thread.
    void startsItsThreadAtTheFirstRing()
    {
        const qsizetype threadsBefore = threadCount();
        Bell bell([] { return true; }, [] {});
        QCOMPARE(threadCount(), threadsBefore);
        bell.ring();
        // The first ring starts exactly one thread.
        QCOMPARE(threadCount(), threadsBefore + 1);
    }

private:
    static qsizetype threadCount()
    {
        // Counts this process's threads through /proc/self/task, which holds one directory per
        // thread, so this check works only on Linux.
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    }
};

QTEST_GUILESS_MAIN(TestBell)
#include "tst_bell.moc"
