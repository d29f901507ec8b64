#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <stdexcept>

// A failed read or write of the preferences; its message names the cause.
class PreferencesError : public std::runtime_error {
public:
    explicit PreferencesError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The per-user key-value preferences. Every call completes at once on the calling thread.
class Preferences {
public:
    virtual ~Preferences() = default;

    // The stored value, none when the key is absent. Throws PreferencesError when the store
    // cannot be read.
    virtual std::optional<QVariant> value(const QString& key) const = 0;
    // Writes through to storage; throws PreferencesError when the write did not reach it.
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    // Removes every key of the program's scope; throws like setValue.
    virtual void clear() = 0;
};

// The preferences through QSettings: an INI file at `file` when one is given, else the
// per-user default of the application (the registry on Windows).
std::unique_ptr<Preferences> createPreferences(const QString& file = {});
