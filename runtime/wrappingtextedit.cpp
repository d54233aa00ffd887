#include "runtime/wrappingtextedit.h"

#include <QMimeData>

QTextOption::WrapMode WrappingTextEdit::wrapModeFor(const QString& text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > longestRunWrappedAtWords)
            return QTextOption::WrapAnywhere;
    }
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}

WrappingTextEdit::WrappingTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Typing and deleting change the runs a little at a time: the mode
    // follows after each change, before a run grows costly.
    connect(this, &QPlainTextEdit::textChanged, this,
            [this] { setWordWrapMode(wrapModeFor(toPlainText())); });
}

void WrappingTextEdit::setText(const QString& text)
{
    setWordWrapMode(wrapModeFor(text));
    setPlainText(text);
}

void WrappingTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText())
        return;
    // Read once: another program's clipboard may serve its text only once,
    // and Qt drops the data it no longer serves. A paste can bring a long
    // run at once.
    const QString pasted = source->text();
    if (wrapModeFor(pasted) == QTextOption::WrapAnywhere)
        setWordWrapMode(QTextOption::WrapAnywhere);
    insertPlainText(pasted);
}
