/*
 * Checks how GraphicalButton draws under the desktop's own style and under fusion and windows. A
 * captioned button keeps its set face colour at rest, focused and pressed, turns slightly lighter
 * on hover, and shows its caption in the window's text colour; every look other than rest must
 * differ from the rest picture. A picture button with no face colour set shows the palette's
 * button colour, with its icon copied pixel for pixel into the middle. shot grabs a widget as
 * opaque RGB, and holdsColor searches it for one colour.
 */
#include "resources/pictures.h"
#include "runtime/form.h"
#include "runtime/graphicalbutton.h"
#include "settings/designcolors.h"

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <utility>

namespace {

// Each data row puts the button into one of these looks after the rest picture is taken.
enum class Look { Rest, Focused, Pressed, Hovered };

// A button as the clock window has it: 615 x 255 twips, caption "Font",
// face pale orange.
constexpr QSize captionButtonSize(41, 17);
// The face the button must show, compared by name so that only red, green and blue count.
const QColor paleOrange(255, 224, 192);
// Left and right of the caption, inside the focus mark, on the middle row.
constexpr QPoint faceSamples[] = {{4, 8}, {36, 8}};

// Both grabs use the same opaque format, so the later image == atRest comparison depends only on
// what was drawn.
QImage shot(QWidget& button)
{
    return button.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// An exact match on any pixel is enough; anti-aliased caption pixels that only come close do not
// count.
bool holdsColor(const QImage& image, QColor color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color)
                return true;
        }
    }
    return false;
}

} // namespace

class TestGraphicalButton : public QObject {
    Q_OBJECT

private slots:
    // The style Qt picks on this desktop, and the two it always has.
    void initTestCase()
    {
        // removeDuplicates keeps the rows unique when the desktop's style is already fusion or
        // windows.
        styles =
            QStringList{QApplication::style()->name(), QStringLiteral("fusion"), QStringLiteral("windows")};
        styles.removeDuplicates();
    }

    void captionButtonShowsItsFaceColour_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<Look>("look");
        for (const QString& style : std::as_const(styles)) {
            QTest::addRow("%s at rest", qPrintable(style)) << style << Look::Rest;
            QTest::addRow("%s focused", qPrintable(style)) << style << Look::Focused;
            QTest::addRow("%s pressed", qPrintable(style)) << style << Look::Pressed;
            QTest::addRow("%s hovered", qPrintable(style)) << style << Look::Hovered;
        }
    }

    void captionButtonShowsItsFaceColour()
    {
        QFETCH(QString, style);
        QFETCH(Look, look);
        QApplication::setStyle(QStyleFactory::create(style));
        QWidget window;
        window.resize(100, 40);
        // The window owns the button and deletes it when the test function ends.
        auto* button = new GraphicalButton(QStringLiteral("Font"), &window);
        button->setGeometry(QRect(QPoint(8, 8), captionButtonSize));
        Design::setButtonFace(*button, DesignColor::paleOrange);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Neither the focus nor the pointer is on the button at rest.
        button->clearFocus();
        button->setAttribute(Qt::WA_UnderMouse, false);
        const QImage atRest = shot(*button);

        switch (look) {
        case Look::Rest:
            break;
        case Look::Focused:
            button->setFocus();
            QVERIFY(button->hasFocus());
            break;
        case Look::Pressed:
            button->setDown(true);
            break;
        case Look::Hovered:
            button->setAttribute(Qt::WA_UnderMouse);
            break;
        }
        const QImage image = shot(*button);

        for (const QPoint sample : faceSamples) {
            const QColor shown = image.pixelColor(sample);
            if (look == Look::Hovered) {
                // A little lighter, never darker.
                QVERIFY2(shown != paleOrange && shown.red() >= paleOrange.red()
                             && shown.green() >= paleOrange.green() && shown.blue() >= paleOrange.blue()
                             && shown.blue() - paleOrange.blue() < 32,
                         qPrintable(shown.name()));
            } else {
                QCOMPARE(shown.name(), paleOrange.name());
            }
        }
        // The caption in the window's text colour.
        QVERIFY(holdsColor(image, window.palette().color(QPalette::WindowText)));
        // Focus and the pressed state show.
        QCOMPARE(image == atRest, look == Look::Rest);
    }

    void pictureButtonShowsTheDefaultButtonFace_data()
    {
        QTest::addColumn<QString>("style");
        for (const QString& style : std::as_const(styles))
            QTest::newRow(qPrintable(style)) << style;
    }

    void pictureButtonShowsTheDefaultButtonFace()
    {
        QFETCH(QString, style);
        QApplication::setStyle(QStyleFactory::create(style));
        // With no parent and never shown, the button is still rendered by grab.
        GraphicalButton button(QString(), nullptr);
        button.setIcon(Pictures::go());
        button.setIconSize(QSize(32, 32));
        button.resize(41, 41);
        const QImage image = shot(button);
        // Pixel (3, 20) lies left of the picture on the middle row, so it shows the bare face.
        QCOMPARE(image.pixelColor(3, 20).name(), QApplication::palette().color(QPalette::Button).name());
        // The picture centred on the face, pixel for pixel where it is opaque.
        const QImage picture = Pictures::go().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
        // The picture starts at (41 - 32) / 2 = 4 on each axis; only fully opaque pixels are
        // compared, because translucent ones blend with the face.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (qAlpha(picture.pixel(x, y)) == 255)
                    QCOMPARE(image.pixel(x + 4, y + 4), picture.pixel(x, y));
            }
        }
    }

private:
    // initTestCase fills this list before any data function runs, so every row sees all the
    // styles.
    QStringList styles;
};

QTEST_MAIN(TestGraphicalButton)
#include "tst_graphicalbutton.moc"
