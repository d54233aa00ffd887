/*
 * Tests CommandLine's parsing and the texts it prints. parse() turns the argument list into a
 * Request holding an action, a problem text, an optional display and a reminderOnly flag, and
 * table rows check each of these. Qt's own options must pass through as Run, while an option
 * written with "=" is refused with a reason. Further tests check the wording and width of usage(),
 * the two-line refusal() text and version().
 */
#include "app/commandline.h"

#include <QTest>

using CommandLine::Action;

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        // An empty problem or display string stands for none, since parse() compares the display
        // through value_or.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("display");
        QTest::newRow("nothing") << QStringList{} << Action::Run << QString() << QString();
        QTest::newRow("--help") << QStringList{"--help"} << Action::Help << QString() << QString();
        QTest::newRow("-h") << QStringList{"-h"} << Action::Help << QString() << QString();
        QTest::newRow("--version") << QStringList{"--version"} << Action::Version << QString() << QString();
        QTest::newRow("-v") << QStringList{"-v"} << Action::Version << QString() << QString();
        // Qt's options placed before --help do not hide it.
        QTest::newRow("help after Qt's options")
            << QStringList{"-style", "fusion", "--help"} << Action::Help << QString() << QString();
        // One-dash options with values, flags and the "--style=fusion" form are all left for Qt
        // and leave the program to run.
        QTest::newRow("Qt's options")
            << QStringList{"-platform", "xcb", "-reverse", "--style=fusion", "-sync"} << Action::Run
            << QString() << QString();
        // The value after -display is kept on the request, here ":3".
        QTest::newRow("-display") << QStringList{"-display", ":3"} << Action::Run << QString() << ":3";
        // Qt would ignore it and open the window on $DISPLAY.
        QTest::newRow("--display=") << QStringList{"--display=:4"} << Action::Refuse
                                    << "option '--display' takes its value as the next argument" << QString();
        // Like --display=, -platform written with "=" is refused and told its value goes in the
        // next argument.
        QTest::newRow("-platform=") << QStringList{"-platform=xcb"} << Action::Refuse
                                    << "option '-platform' takes its value as the next argument" << QString();
        QTest::newRow("unknown option")
            << QStringList{"--frobnicate"} << Action::Refuse << "unknown option '--frobnicate'" << QString();
        QTest::newRow("a word") << QStringList{"foo"} << Action::Refuse << "unexpected argument 'foo'"
                                << QString();
        // A lone dash is not taken as an option, so it is refused as an argument.
        QTest::newRow("a lone dash") << QStringList{"-"} << Action::Refuse << "unexpected argument '-'"
                                     << QString();
        QTest::newRow("value missing")
            << QStringList{"-display"} << Action::Refuse << "option '-display' needs a value" << QString();
        // A flag that takes no value is refused as unknown when written with "=", rather than
        // being told how to give a value.
        QTest::newRow("a flag with a value")
            << QStringList{"-reverse=yes"} << Action::Refuse << "unknown option '-reverse=yes'" << QString();
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, problem);
        QFETCH(QString, display);
        const CommandLine::Request request = CommandLine::parse(arguments);
        QCOMPARE(request.action, action);
        QCOMPARE(request.problem, problem);
        // value_or(QString()) lets the rows with an empty display match a request that has no
        // display.
        QCOMPARE(request.display.value_or(QString()), display);
    }

    // The usage is the man page's source: it must say what the man page
    // promises to say.
    void usageSaysWhereFilesAreAndHowTheProgramEnds()
    {
        const QString usage = CommandLine::usage();
        // The first line follows the usual "Usage: NAME [OPTION]..." form.
        QVERIFY(usage.startsWith(QStringLiteral("Usage: tesvorclock [OPTION]...\n")));
        for (const char* part :
             {"--help", "--version", "pref.ini", "~/.config/tesvorclock/pref.ini",
              "~/.local/state/tesvorclock/", "/etc/tesvorclock/pref.ini", "graphical session",
              "when the last one is closed", "\nOptions:\n  -h, --help ", "Report bugs to <"})
            QVERIFY2(usage.contains(QLatin1String(part)), part);
        // Every line of the usage must fit within 80 columns.
        for (const QString& line : usage.split(u'\n'))
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }

    // A refused command line gets the problem and a pointer to --help, not
    // the whole help.
    void refusalSaysWhatAndWhereToLook_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("printed");
        // The refusal names the program, then the problem, then a second line pointing to --help,
        // each line ending with a newline.
        QTest::newRow("unknown option")
            << QStringList{"--frobnicate"}
            << "tesvorclock: unknown option '--frobnicate'\nTry 'tesvorclock --help' for more information.\n";
        // -style is one of Qt's options that takes a value, so a missing value is refused here
        // just as one is for -display.
        QTest::newRow("value missing")
            << QStringList{"-style"}
            << "tesvorclock: option '-style' needs a value\nTry 'tesvorclock --help' for more information.\n";
    }

    void refusalSaysWhatAndWhereToLook()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, printed);
        const CommandLine::Request request = CommandLine::parse(arguments);
        QCOMPARE(request.action, Action::Refuse);
        QCOMPARE(CommandLine::refusal(request.problem), printed);
    }

    // The start at login while a reminder is kept: the program's own
    // option, among Qt's anywhere, and said in the usage.
    void restoreReminderOption()
    {
        // The option is accepted alone, after a Qt option that takes a value, and before one. Each
        // time it sets reminderOnly and leaves the action as Run.
        for (const QStringList& arguments :
             {QStringList{"--restore-reminder"}, QStringList{"-display", ":2", "--restore-reminder"},
              QStringList{"--restore-reminder", "-platform", "xcb"}}) {
            const CommandLine::Request request = CommandLine::parse(arguments);
            QCOMPARE(request.action, Action::Run);
            QVERIFY(request.reminderOnly);
        }
        QVERIFY(!CommandLine::parse({}).reminderOnly);
        // The option takes no value, so "=1" is refused.
        QCOMPARE(CommandLine::parse({"--restore-reminder=1"}).action, Action::Refuse);
        const QString usage = CommandLine::usage();
        QVERIFY(usage.contains(QStringLiteral("--restore-reminder")));
        // The usage must name the autostart file that starts the reminder at login.
        QVERIFY(usage.contains(QStringLiteral("autostart/org.example.tesvorclock.reminder.desktop")));
    }

    void versionNamesTheProgram()
    {
        // The version text is compared exactly, including its trailing newline.
        QCOMPARE(CommandLine::version(), QStringLiteral("tesvorclock (TesvorClock) 1.0\n"));
    }
};

// No application object is made, since parse(), usage(), refusal() and version() work on plain
// strings.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
