#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// The native file dialogs, behind an interface so tests can script the answers.
// A dialog never blocks in a nested event loop: the caller awaits the answer.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // A save dialog with a suggested file name that allows one extension
    // ("pdf", "csv", "db"). None when the user cancels.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                                         QString extension) = 0;
    // An open dialog for one file of an extension ("db").
    virtual QCoro::Task<std::optional<QString>> openFile(QString title, QString extension) = 0;
    // An open dialog for one image file.
    virtual QCoro::Task<std::optional<QString>> openImage(QString title) = 0;
};
