#include "runtime/wrappingtextedit.h"

#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>

class TestWrappingTextEdit : public QObject {
    Q_OBJECT

private slots:
    void wrapsAnywhereOnlyWithALongRun_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTextOption::WrapMode>("mode");
        const QTextOption::WrapMode words = QTextOption::WrapAtWordBoundaryOrAnywhere;
        const qsizetype longest = WrappingTextEdit::longestRunWrappedAtWords;
        QTest::newRow("empty") << QString() << words;
        QTest::newRow("sentences") << QStringLiteral("Call Anna\nabout Friday") << words;
        QTest::newRow("longest run at words") << QString(longest, u'x') << words;
        QTest::newRow("a run too long") << QString(longest + 1, u'x') << QTextOption::WrapAnywhere;
        QTest::newRow("long, blanks between") << QStringLiteral("word ").repeated(10000) << words;
        QTest::newRow("line breaks end runs") << QStringLiteral("x\n").repeated(2000) << words;
    }

    void wrapsAnywhereOnlyWithALongRun()
    {
        QFETCH(QString, text);
        QFETCH(QTextOption::WrapMode, mode);
        QCOMPARE(WrappingTextEdit::wrapModeFor(text), mode);
        WrappingTextEdit edit;
        edit.setText(text);
        QCOMPARE(edit.wordWrapMode(), mode);
    }

    // A paste is laid out as it is inserted: the mode must change before.
    // The time is no figure of merit, only a bound many times the expected
    // few hundred milliseconds that the layout at word boundaries exceeded
    // by far (a megabyte took over a minute).
    void pastedMegabyteOnOneLineIsLaidOutAtOnce()
    {
        WrappingTextEdit edit;
        edit.resize(153, 49);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QMimeData pasted;
        pasted.setText(QString(1024 * 1024, u'x'));
        QElapsedTimer took;
        took.start();
        edit.insertFromMimeData(&pasted);
        QCoreApplication::processEvents();
        QVERIFY2(took.elapsed() < 20000, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(edit.wordWrapMode(), QTextOption::WrapAnywhere);
        edit.clear();
        QCOMPARE(edit.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
};

QTEST_MAIN(TestWrappingTextEdit)
#include "tst_wrappingtextedit.moc"
