#pragma once

#include <QPlainTextEdit>

// A text area of several lines that wraps at word boundaries, as people
// expect, and stays quick with any text. Qt lays out a run of characters
// with no blank in it anew for each line it fills, so a long enough run (a
// megabyte pasted on one line took over a minute) would stop the program:
// a text holding such a run wraps anywhere instead, in linear time. The run
// itself is broken anywhere either way.
class WrappingTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    // Longer runs than this cost more than a frame to lay out at word boundaries.
    static constexpr qsizetype longestRunWrappedAtWords = 1000;

    static QTextOption::WrapMode wrapModeFor(const QString& text);

    explicit WrappingTextEdit(QWidget* parent = nullptr);

    // Instead of setPlainText(), which would lay the text out before the
    // wrap mode could follow it.
    void setText(const QString& text);

    void insertFromMimeData(const QMimeData* source) override;
};
