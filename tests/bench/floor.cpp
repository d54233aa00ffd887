// The toolkit's floor for scripts/bench: the least a Qt clock can be, one
// label that shows the time in the display's font from the start and is
// rewritten by a one-second timer.

#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label;
    label.setWindowTitle(QStringLiteral("Floor"));
    label.resize(161, 62);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSizeF(13.5);
    font.setBold(true);
    label.setFont(font);
    const auto showTime = [&label] { label.setText(QTime::currentTime().toString()); };
    showTime();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &label, showTime);
    timer.start(1000);
    label.show();
    return QApplication::exec();
}
