#pragma once

#include "platform/file_dialogs.h"

#include <QList>
#include <QQueue>

#include <functional>

// Scripted file dialogs: each kind of dialog answers from its own queue, in
// order, and answers none (the user cancelled) once its queue is empty. Every
// call is recorded.
class FakeFileDialogs : public FileDialogs {
public:
    enum class Kind { Save, Open, OpenImage };
    struct Call {
        Kind kind;
        QString title;
        QString suggestedName;  // Save only
        QString extension;      // Save and Open
    };

    void queueSave(std::optional<QString> path) { m_save.enqueue(std::move(path)); }
    void queueOpen(std::optional<QString> path) { m_open.enqueue(std::move(path)); }
    void queueOpenImage(std::optional<QString> path) { m_image.enqueue(std::move(path)); }
    // The next image dialog fails with this message instead of answering.
    void failNextOpenImage(QString message) { m_imageFailure = std::move(message); }

    const QList<Call>& calls() const { return m_calls; }
    // Called as each save dialog opens, before it answers.
    std::function<void()> onSave;

    QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                                 QString extension) override;
    QCoro::Task<std::optional<QString>> openFile(QString title, QString extension) override;
    QCoro::Task<std::optional<QString>> openImage(QString title) override;

private:
    static std::optional<QString> next(QQueue<std::optional<QString>>& queue);

    QQueue<std::optional<QString>> m_save;
    QQueue<std::optional<QString>> m_open;
    QQueue<std::optional<QString>> m_image;
    std::optional<QString> m_imageFailure;
    QList<Call> m_calls;
};
