#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <optional>

class ImageCache;

class QPainter;

// The look of a person's picture: a circle (or a rounded square) with a fill
// and a border, holding the photo cropped to the shape, or a person icon.
struct AvatarLook {
    enum class Shape { Circle, RoundedSquare };
    Shape shape = Shape::Circle;
    qreal cornerRadius = 8;  // rounded square only
    QColor background{};     // none: the theme's secondary card colour
    QColor border{};         // none: no border
    qreal borderWidth = 0;
    QColor iconColor{};     // none: the theme's secondary text colour
    qreal iconScale = 0.5;  // the icon's share of the width
};

// Paints the picture into `box`; a null photo gives the icon.
void paintAvatar(QPainter& painter, const QRectF& box, const AvatarLook& look, const QImage& photo);
// The picture as a pixmap `size` wide (for list icons), at the screen's pixel ratio.
QPixmap avatarPixmap(int size, const AvatarLook& look, const QImage& photo);

// A person's picture as a widget: the photo at a path, read off the UI thread,
// or the person icon while there is no readable image there. Optionally a view
// badge at the lower right while a photo shows, and clickable.
class Avatar : public QWidget {
    Q_OBJECT
public:
    Avatar(ImageCache& images, int size, QWidget* parent = nullptr);

    void setLook(const AvatarLook& look);
    const AvatarLook& look() const { return m_look; }
    void setPhotoPath(const std::optional<QString>& path);
    const std::optional<QString>& photoPath() const { return m_path; }
    // A soft shadow around the shape; the widget grows to hold it.
    void setShadow(bool shown);
    // A small blue circle with a view icon, shown while a photo shows.
    void setBadgeShown(bool shown);
    // A pointing-hand cursor, and clicked() on a click.
    void setClickable(bool clickable);

    bool hasPhoto() const { return !m_photo.isNull(); }
    bool isBadgeVisible() const { return m_badge && hasPhoto(); }
    // Until the file at the path was checked.
    bool isLoading() const { return m_loading; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    ImageCache& m_images;
    void reload();
    int margin() const { return m_shadow ? 6 : 0; }

    int m_size;
    AvatarLook m_look;
    std::optional<QString> m_path;
    QImage m_photo;
    bool m_shadow = false;
    bool m_badge = false;
    bool m_clickable = false;
    bool m_loading = false;
    int m_request = 0;
};
