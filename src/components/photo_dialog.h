#pragma once

#include "fluent/content_dialog.h"

#include <QCoroTask>

#include <optional>

class ImageCache;

class QLabel;

// A person's photo at a large size: a 400 px square with the photo fitted
// inside, or a person icon above "No photo available" while there is no
// readable image at the path. One "Close" button.
class PhotoDialog : public fluent::ContentDialog {
    Q_OBJECT
public:
    PhotoDialog(ImageCache& images, QWidget* parent, const QString& title,
                const std::optional<QString>& path);

    bool hasPhoto() const { return !m_photo.isNull(); }
    bool isLoading() const { return m_loading; }

    // Opens the dialog and waits until it is closed; the dialog deletes itself.
    static QCoro::Task<> show(ImageCache& images, QWidget* parent, QString title,
                              std::optional<QString> path);

private:
    class Frame;
    void setPhoto(const QImage& image);

    Frame* m_frame;
    QLabel* m_noPhoto;
    QImage m_photo;
    bool m_loading = false;
};
