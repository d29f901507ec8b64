/*
 * Plays the user's part in file dialogs: each call is recorded first and then answered from the
 * front of its queue, so even a cancelled or failing call is on record.
 */
#include "support/fake_file_dialogs.h"

#include <stdexcept>
#include <utility>

std::optional<QString> FakeFileDialogs::next(QQueue<std::optional<QString>>& queue) {
    return queue.isEmpty() ? std::nullopt : queue.dequeue();
}

QCoro::Task<std::optional<QString>> FakeFileDialogs::saveFile(QString title, QString suggestedName,
                                                              QString extension) {
    m_calls.append({Kind::Save, title, suggestedName, extension});
    // Runs before the queue is read, so the hook can still queue this dialog's answer.
    if (onSave)
        onSave();
    co_return next(m_save);
}

QCoro::Task<std::optional<QString>> FakeFileDialogs::openFile(QString title, QString extension) {
    m_calls.append({Kind::Open, title, {}, extension});
    co_return next(m_open);
}

QCoro::Task<std::optional<QString>> FakeFileDialogs::openImage(QString title) {
    m_calls.append({Kind::OpenImage, title, {}, {}});
    if (m_imageFailure) {
        // Taking the message clears it, so one call fails and the queued images stay for later
        // calls.
        const QString message = *std::exchange(m_imageFailure, std::nullopt);
        throw std::runtime_error(message.toStdString());
    }
    co_return next(m_image);
}
