#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QPointer>
#include <QWidget>

// While a modal box or dialog is open, Qt drops the window manager's request
// to close any window it blocks (a taskbar's close, a pager's): the request
// is kept here instead, to be carried out once the box is gone. Only X11
// windows are served; elsewhere nothing is kept.
class DeferredClose final : public QAbstractNativeEventFilter {
public:
    DeferredClose();
    ~DeferredClose() override;
    DeferredClose(const DeferredClose&) = delete;
    DeferredClose& operator=(const DeferredClose&) = delete;

    // The windows whose close was asked for meanwhile, oldest first.
    QList<QPointer<QWidget>> take();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    quint32 protocols = 0; // X atoms; none is 0
    quint32 deleteWindow = 0;
    QList<QPointer<QWidget>> requests;
};
