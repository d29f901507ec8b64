#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class Avatar;
class ImageCache;
class QLabel;

// The colours of a header's chip: a tenth of `tone` behind, a border of it,
// and the text in a tone that reads on the light or the dark card.
struct ChipColors {
    QColor tone;
    QColor lightText;
    QColor darkText;

    static ChipColors blue();
    static ChipColors orange();
};

// The card at the top of a person's details: the 80-unit round avatar with
// its shadow, and the view badge while a photo shows; beside it the name, the
// id line in grey and a chip. A click on the avatar opens the photo large
// (or "No photo available"). Texts are plain.
class PersonHeader : public QWidget {
    Q_OBJECT
public:
    PersonHeader(ImageCache& images, ChipColors chip, QWidget* parent = nullptr);

    // `photoTitle` is the title of the large photo's dialog.
    void setPerson(const std::optional<QString>& photoPath, const QString& name,
                   const QString& idLine, const QString& chip, const QString& photoTitle);

    Avatar* avatar() const { return m_avatar; }
    QLabel* chip() const { return m_chip; }

private:
    void showPhoto();

    ImageCache& m_images;
    Avatar* m_avatar;
    QLabel* m_name;
    QLabel* m_id;
    QLabel* m_chip;
    std::optional<QString> m_photoPath;
    QString m_photoTitle;
};
