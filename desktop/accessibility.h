#pragma once

#include <QMetaObject>
#include <QString>
#include <QWidget>

// What the program's windows tell a screen reader.
namespace Accessibility {

// Exposes every window of the given class, and of classes derived from it,
// as a frame named by its title, rather than as a nameless filler, and an
// open popup menu among the application's children; while a popup menu is
// open, no window tells the screen reader it became active. Installing it
// again does nothing.
void install(const QMetaObject& windowClass);

// A window that only shows texts is read whole as it opens, as a dialog is:
// before the window is first shown.
void readWholeOnOpening(QWidget& window);

// A screen reader reads the stand-in as the original, by its role and its
// name as they are when it asks; before the stand-in is first shown.
void readAs(QWidget& standIn, QWidget& original);

// Says a text once, through the screen reader, where the focus does not
// go: the display's new content after the mode button, say. It is a
// notification of no size: nothing shows, and a text set without announce()
// is not said.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget& window);

    // Said also from a hidden window, which it leaves hidden.
    void announce(const QString& text);
    const QString& text() const { return said; }

private:
    QString said;
};

// Says a text once through the screen reader for a window that has just
// hidden itself: once the focus has gone to the window that takes its
// place, if any, so that what the screen reader says of that window does
// not cut the text short. Nothing shows.
void announceOnHiding(QWidget& window, const QString& text);

} // namespace Accessibility
