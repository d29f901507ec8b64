#pragma once

#include <QString>

#include <optional>

// The checks of the school's details, shared by the set-up page and the settings page's
// school form. Each takes the box's text as typed and gives the message, or none.
struct SchoolChecks {
    static std::optional<QString> nameError(const QString& text);
    static std::optional<QString> emailError(const QString& text);
    static std::optional<QString> addressError(const QString& text);
    static std::optional<QString> phoneError(const QString& text);
};
