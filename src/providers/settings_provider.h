#pragma once

#include "providers/provider.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class DatabaseHelper;
class FileDialogs;
class Preferences;
class SystemTheme;
class WriteHold;
namespace incoming_database {
class Temporaries;
}

// The appearance settings (accent colour, font family, theme mode), kept in the
// preferences, and the database export and import of the settings page. Colours are
// 32-bit ARGB values; the UI turns them into its own colour type.
class SettingsProvider : public Provider {
    Q_OBJECT
public:
    static constexpr quint32 defaultPrimaryColor = 0xFF464EB8;
    static inline const QString defaultFontFamily = QStringLiteral("Geist");
    static inline const QString defaultThemeMode = QStringLiteral("System");

    // Preference keys.
    static inline const QString primaryColorKey = QStringLiteral("primary_color");
    static inline const QString fontFamilyKey = QStringLiteral("font_family");
    static inline const QString themeModeKey = QStringLiteral("theme_mode");

    // The 40 swatches the settings page offers; the first is the default accent.
    static const QList<quint32>& availableColors();
    static const QStringList& availableFonts();
    static const QStringList& themeModes();

    // Reads the stored settings at once (they are in effect from the first frame) and
    // announces them with one notification from the event loop.
    SettingsProvider(Preferences& preferences, SystemTheme& systemTheme, FileDialogs& dialogs,
                     DatabaseHelper& database, QObject* parent = nullptr);
    // An export still under way (the window closed meanwhile) is stopped and waited for:
    // its temporary copy is removed, never left beside the chosen file.
    ~SettingsProvider() override;

    quint32 primaryColor() const { return m_primaryColor; }
    const QString& fontFamily() const { return m_fontFamily; }
    const QString& themeMode() const { return m_themeMode; }
    // "Dark"; or "System" while the system is dark. Any other word is light.
    bool isDarkMode() const;

    // Each takes effect at once, then writes its key and notifies. A failed write keeps
    // the new value for this run and leaves the message in error().
    QCoro::Task<> setPrimaryColor(quint32 argb);
    QCoro::Task<> setFontFamily(QString family);
    QCoro::Task<> setThemeMode(QString mode);
    // Empties the whole preferences scope and returns to the defaults.
    QCoro::Task<> resetSettings();

    // Each true when a copy was made; false on cancel (error untouched) or failure.
    // The export writes a backup of the open database to a picked file; the import
    // replaces the database by a picked file that passed the checks, keeping the old
    // file until the new one has opened, and putting it back on any failure. A replaced
    // database is followed by `reloadStores` (see setImportFollowUp) before the result.
    QCoro::Task<bool> exportDatabase();
    QCoro::Task<bool> importDatabase();

    // What an import does around the replacement: `hold` holds the stores' writes from the
    // moment the old file goes until `reloadStores` has read the new one into every store.
    void setImportFollowUp(WriteHold* hold, std::function<QCoro::Task<>()> reloadStores);

Q_SIGNALS:
    // The accent changed (load, setter or reset), before the notification.
    void primaryColorChanged(quint32 argb);

private:
    void loadSettings();
    void setupSystemThemeListener();
    void changePrimaryColor(quint32 argb);
    // Writes one key; on failure keeps `prefix` + the message as the error.
    void writeSetting(const QString& key, const QVariant& value, const QString& prefix);
    QCoro::Task<> copyDatabaseTo(QString target);
    QCoro::Task<> replaceDatabaseWith(QString picked);

    Preferences& m_preferences;
    SystemTheme& m_systemTheme;
    FileDialogs& m_dialogs;
    DatabaseHelper& m_database;
    // Read by the exports on the database's worker; they may outlive the store.
    std::shared_ptr<std::atomic<bool>> m_stopExports = std::make_shared<std::atomic<bool>>(false);
    QList<QFuture<void>> m_exports;
    QPointer<WriteHold> m_writeHold;
    std::function<QCoro::Task<>()> m_reloadStores;
    // What the imports under way have made beside the database; gone with the store.
    std::shared_ptr<incoming_database::Temporaries> m_importTemporaries;

    quint32 m_primaryColor = defaultPrimaryColor;
    QString m_fontFamily = defaultFontFamily;
    QString m_themeMode = defaultThemeMode;
};
