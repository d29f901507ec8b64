#pragma once

#include "platform/file_dialogs.h"

#include <QPointer>

class QWidget;

// The system's file dialogs, opened window-modal and awaited (no nested loop).
class NativeFileDialogs : public FileDialogs {
public:
    // Dialogs are parented to the window of `anchor` when one is given.
    void setAnchor(QWidget* anchor);

    QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                                 QString extension) override;
    QCoro::Task<std::optional<QString>> openFile(QString title, QString extension) override;
    QCoro::Task<std::optional<QString>> openImage(QString title) override;

private:
    QPointer<QWidget> m_anchor;
};
