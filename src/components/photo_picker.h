#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class Avatar;
class FileDialogs;
class ImageCache;

namespace fluent {
class Button;
}

// Asks for one image file. A dialog that fails is answered with an "Error"
// dialog ("Failed to pick image: " and the failure). None when cancelled or
// failed, or once `owner` is gone.
QCoro::Task<std::optional<QString>> pickImageFile(QWidget* owner, FileDialogs& dialogs,
                                                  QString title);

// The photo of a person form: the 80-unit frame with rounded corners showing
// the picked image (cropped to fill it) or a person icon, "Choose Photo" and,
// while a photo is set, "Remove". The file is referred to where it lies; a path
// whose file has gone stays set.
class PhotoPicker : public QWidget {
    Q_OBJECT
public:
    // Where the buttons stand: beside the frame, or in a row below it.
    enum class Buttons { Beside, Below };
    PhotoPicker(FileDialogs& dialogs, ImageCache& images, QWidget* parent = nullptr,
                Buttons buttons = Buttons::Beside);

    const std::optional<QString>& path() const { return m_path; }
    void setPath(std::optional<QString> path);
    Avatar* frame() const { return m_frame; }

private:
    QCoro::Task<> pick();

    FileDialogs& m_dialogs;
    std::optional<QString> m_path;
    Avatar* m_frame;
    fluent::Button* m_remove;
};
