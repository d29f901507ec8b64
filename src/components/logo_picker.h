#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class FileDialogs;
class ImageCache;
class QLabel;

namespace fluent {
class Button;
class IconView;
}  // namespace fluent

// A square with a grey rounded border showing the school's logo, cropped to fill it, or
// a placeholder icon (when it has one) while there is no readable image.
class LogoBox : public QWidget {
    Q_OBJECT
public:
    LogoBox(ImageCache& images, int side, int radius, bool placeholder, QWidget* parent = nullptr);
    void setPath(const std::optional<QString>& path);
    bool showsImage() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void show(const QImage& image);

    ImageCache& m_images;
    int m_side;
    int m_radius;
    int m_request = 0;
    QLabel* m_image;
    fluent::IconView* m_placeholder = nullptr;
};

// The logo of a school form: the 60-unit logo box and "Choose Logo", which asks for an
// image file. A failed dialog is answered with an "Error" dialog; a cancelled one changes
// nothing. The file is referred to where it lies.
class LogoPicker : public QWidget {
    Q_OBJECT
public:
    LogoPicker(FileDialogs& dialogs, ImageCache& images, QWidget* parent = nullptr);
    const std::optional<QString>& path() const { return m_path; }
    void setPath(std::optional<QString> path);

private:
    QCoro::Task<> pick();

    FileDialogs& m_dialogs;
    LogoBox* m_box;
    std::optional<QString> m_path;
};
