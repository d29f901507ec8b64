#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class FileDialogs;
class ImageCache;
class LogoPicker;
struct SchoolModel;

namespace fluent {
class TextFormBox;
}

// The school's details as the set-up and settings forms ask for them: "School Logo" with
// its picker, then school name, email address, address (three lines), and phone number
// beside established year, with their checks. The checks run only when asked.
class SchoolFields : public QWidget {
    Q_OBJECT
public:
    SchoolFields(FileDialogs& dialogs, ImageCache& images, QWidget* parent = nullptr);

    // Runs every check, so each box shows its message; true when all pass.
    bool validate();
    // Name, address, phone and email trimmed; the year trimmed, or none when blank; the
    // logo path.
    void writeTo(SchoolModel& school) const;
    // The record's values, an absent one as an empty box, and its logo path.
    void readFrom(const SchoolModel& school);

    const std::optional<QString>& logoPath() const;
    LogoPicker* logo() const { return m_logo; }

private:
    LogoPicker* m_logo;
    fluent::TextFormBox* m_name;
    fluent::TextFormBox* m_email;
    fluent::TextFormBox* m_address;
    fluent::TextFormBox* m_phone;
    fluent::TextFormBox* m_year;
};
