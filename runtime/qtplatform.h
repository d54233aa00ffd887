#pragma once

#include "desktop/bell.h"
#include "runtime/platform.h"

// The real desktop, through Qt's own widgets.
class QtPlatform final : public Platform {
public:
    QDateTime now() const override;
    void messageBox(const QString& prompt, const QString& title, BoxIcon icon) override;
    void beep() override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial, bool withHelpButton) override;
    void popupMenu(QMenu& menu, std::optional<QPoint> position) override;

private:
    void addHelpButton(QWidget& dialog);

    Bell bell;
};
