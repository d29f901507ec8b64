#pragma once

#include "platform/preferences.h"

#include <memory>

// The real INI preferences, with writes that fail on demand and a count of the writes
// that reached the file (setValue and clear).
class SwitchablePreferences : public Preferences {
public:
    explicit SwitchablePreferences(const QString& file) : m_real(createPreferences(file)) {}
    bool failWrites = false;
    int writes = 0;

    std::optional<QVariant> value(const QString& key) const override { return m_real->value(key); }
    void setValue(const QString& key, const QVariant& value) override {
        if (failWrites)
            throw PreferencesError("disk full");
        m_real->setValue(key, value);
        ++writes;
    }
    void clear() override {
        if (failWrites)
            throw PreferencesError("disk full");
        m_real->clear();
        ++writes;
    }

private:
    std::unique_ptr<Preferences> m_real;
};
