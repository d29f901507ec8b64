/*
 * Keeps preferences in QSettings and turns its silent status codes into exceptions. Each call
 * opens its own settings object, does its work and checks the status, so one call's failure does
 * not stick to the next. The only state kept between calls is the file path, and an empty path
 * selects the per-user native store.
 */
#include "platform/preferences.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

class SettingsPreferences final : public Preferences {
public:
    explicit SettingsPreferences(QString file) : m_file(std::move(file)) {}

    std::optional<QVariant> value(const QString& key) const override {
        const auto s = open();
        // Checked before the lookup, since a store that cannot be read would otherwise look like
        // one without the key.
        check(*s, "read");
        if (!s->contains(key))
            return std::nullopt;
        return s->value(key);
    }

    void setValue(const QString& key, const QVariant& value) override {
        const auto s = open();
        s->setValue(key, value);
        // setValue only changes memory; sync writes it out and sets the status that check then
        // reads, so the order matters.
        s->sync();
        check(*s, "write");
    }

    void clear() override {
        const auto s = open();
        s->clear();
        s->sync();
        check(*s, "write");
    }

private:
    // A fresh object per call: QSettings keeps the first error it meets for its whole life.
    std::unique_ptr<QSettings> open() const {
        if (!m_file.isEmpty())
            return std::make_unique<QSettings>(m_file, QSettings::IniFormat);
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QCoreApplication::organizationName(),
                                           QCoreApplication::applicationName());
    }

    static void check(const QSettings& s, const char* action) {
        switch (s.status()) {
            case QSettings::NoError:
                return;
            case QSettings::AccessError:
                throw PreferencesError(QStringLiteral("cannot %1 the preferences at %2")
                                           .arg(QLatin1String(action), s.fileName()));
            case QSettings::FormatError:
                throw PreferencesError(
                    QStringLiteral("the preferences at %1 are malformed").arg(s.fileName()));
        }
    }

    QString m_file;
};

}  // namespace

std::unique_ptr<Preferences> createPreferences(const QString& file) {
    return std::make_unique<SettingsPreferences>(file);
}
