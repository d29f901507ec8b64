/*
 * Holds the accent colour, font and theme mode in memory, writes changes through to the
 * preferences, and runs the export and import of the database. A setter changes its field before
 * it writes, so listeners see the new value even when the write fails. Exporting and importing
 * suspend for dialogs and file work, and the provider may be destroyed meanwhile, so those
 * coroutines check a QPointer to it before they go on using members. An import goes through file
 * choice, checks, write hold, swap, store reload and release, in that order.
 */
#include "providers/settings_provider.h"

#include "database/database_helper.h"
#include "database/incoming_database.h"
#include "platform/background.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/file_dialogs.h"
#include "platform/preferences.h"
#include "platform/sqlite_files.h"
#include "platform/system_theme.h"
#include "providers/write_hold.h"

#include <QCoroFuture>
#include <QPointer>
#include <QTimer>

namespace {

const QString kDark = QStringLiteral("Dark");

// Call it only from inside a catch block: the text comes from the exception being handled at that
// moment, which is why none is passed in.
QString failure(const QString& prefix) {
    return prefix + errorText(std::current_exception());
}

// The stored accent: an integer of any width (INI files keep it as text); the colour is
// its low 32 bits, since 0xFF464EB8 does not fit a signed 32-bit integer.
quint32 readColor(const QVariant& v) {
    bool ok = false;
    qint64 n = 0;
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            // A negative number is fine here: a writer that kept the colour as a signed 32-bit
            // value stored -12169544 for 0xFF464EB8, and the mask below turns it back into the
            // same colour.
            n = v.toLongLong(&ok);
            break;
        case QMetaType::QString:
            n = v.toString().trimmed().toLongLong(&ok);
            break;
        default:
            break;
    }
    // Reached with ok still false for an unhandled type as well as for text that does not parse,
    // so both end in the same error instead of a colour of 0.
    if (!ok)
        throw PreferencesError(SettingsProvider::primaryColorKey +
                               QStringLiteral(" is not an integer"));
    // Going through quint64 makes the sign extension well defined: -12169544 becomes
    // 0xFFFFFFFFFF464EB8, and the mask leaves 0xFF464EB8.
    return quint32(quint64(n) & 0xFFFFFFFFu);
}

// Refuses a value of another type rather than converting it, so a number under the font key is
// reported and not taken for a font name. The text itself is not compared with the offered
// choices.
QString readText(const QString& key, const QVariant& v) {
    if (v.typeId() != QMetaType::QString)
        throw PreferencesError(key + QStringLiteral(" is not a text"));
    return v.toString();
}

// The import's failure, in words a user can act on.
QString importFailure() {
    // Rethrowing the exception in flight lets it be sorted by type without a parameter, so this
    // too works only inside a catch block.
    try {
        throw;
    } catch (const SqlError& e) {
        if (e.diskFull())
            return QStringLiteral("Not enough disk space to import the database");
    } catch (...) {
    }
    // The inner handlers have ended by now, so the current exception is again the caller's; a
    // SqlError other than a full disk arrives here with its own text.
    return errorText(std::current_exception());
}

}  // namespace

const QList<quint32>& SettingsProvider::availableColors() {
    static const QList<quint32> colors = {
        0xFF464EB8, 0xFF2563EB, 0xFF7C3AED, 0xFF059669, 0xFFDC2626, 0xFFEA580C, 0xFF0891B2,
        0xFF7C2D12, 0xFF374151, 0xFF1976D2, 0xFF388E3C, 0xFFF57C00, 0xFF7B1FA2, 0xFFD32F2F,
        0xFF00796B, 0xFF5D4037, 0xFF455A64, 0xFF303F9F, 0xFF512DA8, 0xFF1565C0, 0xFF00838F,
        0xFF2E7D32, 0xFFFF8F00, 0xFFEF6C00, 0xFFE64A19, 0xFF6D4C41, 0xFF424242, 0xFF37474F,
        0xFFE91E63, 0xFF9C27B0, 0xFF673AB7, 0xFF3F51B5, 0xFF2196F3, 0xFF03A9F4, 0xFF00BCD4,
        0xFF009688, 0xFF4CAF50, 0xFFFF9800, 0xFFFF5722, 0xFF795548};
    return colors;
}

const QStringList& SettingsProvider::availableFonts() {
    static const QStringList fonts = {QStringLiteral("Geist"), QStringLiteral("Poppins")};
    return fonts;
}

const QStringList& SettingsProvider::themeModes() {
    // The first entry has to stay the same word as defaultThemeMode, and the last is the one
    // isDarkMode() compares with; a differing spelling would count as light.
    static const QStringList modes = {QStringLiteral("System"), QStringLiteral("Light"), kDark};
    return modes;
}

SettingsProvider::SettingsProvider(Preferences& preferences, SystemTheme& systemTheme,
                                   FileDialogs& dialogs, DatabaseHelper& database, QObject* parent)
    : Provider(parent),
      m_preferences(preferences),
      m_systemTheme(systemTheme),
      m_dialogs(dialogs),
      m_database(database),
      m_importTemporaries(std::make_shared<incoming_database::Temporaries>()) {
    loadSettings();
    setupSystemThemeListener();
}

SettingsProvider::~SettingsProvider() {
    // Set before the wait below, so that a running backup can see the request; otherwise closing
    // would last as long as the whole copy.
    m_stopExports->store(true);
    for (QFuture<void>& running : m_exports) {
        try {
            // Waiting rethrows what the job threw, and an exception leaving a destructor would end
            // the program, hence the catch around each wait.
            running.waitForFinished();
        } catch (...) {
            // Its failure is the stop asked for here; the export's own await reports it.
        }
    }
    // The program closes: an import that has not finished leaves no copy of its file.
    m_importTemporaries->removeAll();
}

// A missing key leaves the member's default. The keys are read in order within one try, so a value
// that cannot be read ends the loading: what came before it is kept, and what follows stays at its
// default.
void SettingsProvider::loadSettings() {
    try {
        if (auto v = m_preferences.value(primaryColorKey))
            changePrimaryColor(readColor(*v));
        if (auto v = m_preferences.value(fontFamilyKey))
            m_fontFamily = readText(fontFamilyKey, *v);
        if (auto v = m_preferences.value(themeModeKey))
            m_themeMode = readText(themeModeKey, *v);
    } catch (...) {
        setError(failure(QStringLiteral("Failed to load settings: ")));
    }
    // Listeners attached after construction still hear that the settings are in.
    QTimer::singleShot(0, this, [this] { notify(); });
}

void SettingsProvider::setupSystemThemeListener() {
    // With "Light" or "Dark" chosen, the system's theme has no influence on isDarkMode(), so
    // listeners are not disturbed.
    connect(&m_systemTheme, &SystemTheme::changed, this, [this] {
        if (m_themeMode == defaultThemeMode)
            notify();
    });
}

bool SettingsProvider::isDarkMode() const {
    if (m_themeMode == kDark)
        return true;
    if (m_themeMode == defaultThemeMode)
        return m_systemTheme.isDark();
    return false;
}

// Loading, the setter and the reset all pass through here, so the field and the signal cannot
// drift apart. The signal is sent even if the colour is the same as before.
void SettingsProvider::changePrimaryColor(quint32 argb) {
    m_primaryColor = argb;
    Q_EMIT primaryColorChanged(argb);
}

// Expects the caller to have changed the field already, and therefore notifies after a failure
// too. A successful write does not clear an earlier error.
void SettingsProvider::writeSetting(const QString& key, const QVariant& value,
                                    const QString& prefix) {
    try {
        m_preferences.setValue(key, value);
    } catch (...) {
        setError(failure(prefix));
    }
    notify();
}

QCoro::Task<> SettingsProvider::setPrimaryColor(quint32 argb) {
    changePrimaryColor(argb);
    // Stored as a signed 64-bit number, which holds any 32-bit colour as a positive value;
    // readColor() accepts that type and its text form.
    writeSetting(primaryColorKey, QVariant::fromValue(qint64(argb)),
                 QStringLiteral("Failed to save color setting: "));
    co_return;
}

QCoro::Task<> SettingsProvider::setFontFamily(QString family) {
    m_fontFamily = family;
    writeSetting(fontFamilyKey, family, QStringLiteral("Failed to save font setting: "));
    co_return;
}

QCoro::Task<> SettingsProvider::setThemeMode(QString mode) {
    m_themeMode = mode;
    writeSetting(themeModeKey, mode, QStringLiteral("Failed to save theme mode setting: "));
    co_return;
}

QCoro::Task<> SettingsProvider::resetSettings() {
    try {
        // Cleared first: if this throws, the fields still hold the values in use and only the
        // error changes.
        m_preferences.clear();
        changePrimaryColor(defaultPrimaryColor);
        m_fontFamily = defaultFontFamily;
        m_themeMode = defaultThemeMode;
        setError(std::nullopt);
    } catch (...) {
        setError(failure(QStringLiteral("Failed to reset settings: ")));
    }
    notify();
    co_return;
}

QCoro::Task<bool> SettingsProvider::exportDatabase() {
    QPointer self(this);
    setLoading(true);
    bool copied = false;
    try {
        // The milliseconds in the name keep successive backups from being offered the same file
        // name.
        const QString suggested = QStringLiteral("halcyn_backup_") +
                                  QString::number(Clock::now().toMSecsSinceEpoch()) +
                                  QStringLiteral(".db");
        const auto target = co_await m_dialogs.saveFile(QStringLiteral("Export Database"),
                                                        suggested, QStringLiteral("db"));
        if (!self)
            co_return false;
        if (target) {
            co_await copyDatabaseTo(*target);
            // The copy is complete even though the provider is gone, so the answer is true; only
            // the members are out of reach.
            if (!self)
                co_return true;
            setError(std::nullopt);
            copied = true;
        }
    } catch (...) {
        if (!self)
            co_return false;
        setError(failure(QStringLiteral("Failed to export database: ")));
    }
    setLoading(false);
    co_return copied;
}

QCoro::Task<> SettingsProvider::copyDatabaseTo(QString target) {
    const DatabaseHelper::Handle db = co_await m_database.database();
    // Checked before the job is queued, as a backup written over its own source would destroy the
    // data. The throw ends up as the error text in exportDatabase().
    if (sqlite_files::sameFile(target, db->path()))
        throw SqlError(QStringLiteral("the backup cannot replace the open database"));
    // On the database's worker, between its other statements; the live file is only read.
    const sqlite_files::BackupNotes notes{.live = db->path()};
    // The job captures copies and shares the stop flag, not the provider, so it can finish on the
    // worker after the provider's end. The raw pointer set inside stays valid because the lambda
    // owns a share of the flag.
    QFuture<void> job = db->run([target, notes, stop = m_stopExports](SqlSession& s) {
        sqlite_files::BackupNotes given = notes;
        given.stop = stop.get();
        sqlite_files::backupInto(s, target, given);
    });
    // Finished jobs are dropped here, so the list does not grow with each export.
    m_exports.removeIf([](const QFuture<void>& f) { return f.isFinished(); });
    // Listed before the wait, so the destructor can find the job and wait for it while this
    // coroutine is suspended.
    m_exports.append(job);
    co_await job;
}

// Both parts are optional: a null hold or an empty function just skips its step. The hold is not
// owned and is tracked by a QPointer, so it may be destroyed first.
void SettingsProvider::setImportFollowUp(WriteHold* hold,
                                         std::function<QCoro::Task<>()> reloadStores) {
    m_writeHold = hold;
    m_reloadStores = std::move(reloadStores);
}

QCoro::Task<bool> SettingsProvider::importDatabase() {
    QPointer self(this);
    setLoading(true);
    bool replaced = false;
    try {
        const auto picked =
            co_await m_dialogs.openFile(QStringLiteral("Import Database"), QStringLiteral("db"));
        if (!self)
            co_return false;
        if (picked) {
            QCoro::Task<> replacing = replaceDatabaseWith(*picked);
            co_await std::move(replacing);
            // replaceDatabaseWith() also returns normally when the provider vanished midway, so a
            // normal return proves a replacement only while the provider exists.
            if (!self)
                co_return false;
            setError(std::nullopt);
            replaced = true;
        }
    } catch (...) {
        if (!self)
            co_return false;
        setError(QStringLiteral("Failed to import database: ") + importFailure());
    }
    if (replaced) {
        // Whoever started the import may be gone by now; the stores still follow the new file.
        if (m_reloadStores) {
            QCoro::Task<> reloading = m_reloadStores();
            co_await std::move(reloading);
            if (!self)
                co_return true;
        }
        // Taken in replaceDatabaseWith() and given back only after the reload, since a write made
        // earlier could be based on the old file's records.
        if (m_writeHold)
            m_writeHold->release();
    }
    setLoading(false);
    co_return replaced;
}

QCoro::Task<> SettingsProvider::replaceDatabaseWith(QString picked) {
    QPointer self(this);
    QString live;
    {
        // The inner block drops this handle at once; only the path is carried on, so this
        // coroutine does not keep the old connection in use during the swap.
        const DatabaseHelper::Handle db = co_await m_database.database();
        live = db->path();
    }
    if (!self)
        co_return;
    // Resolving the picked name reads its folder, which may never answer (a stalled share).
    QFuture<bool> comparing = runAbandonable(&sqlite_files::sameFile, picked, live);
    const bool same = co_await comparing;
    if (!self)
        co_return;
    if (same)
        throw SqlError(QStringLiteral("the chosen file is the open database"));
    // A local share, because the steps after the next waits need the list even if the provider and
    // its member are gone.
    const std::shared_ptr<incoming_database::Temporaries> temporaries = m_importTemporaries;
    QCoro::Task<QString> preparing = incoming_database::prepare(picked, live, temporaries);
    const QString incoming = co_await std::move(preparing);
    // No swap will follow, so nobody else would use the prepared file: it is deleted here with its
    // companions and struck off the list.
    if (!self) {
        sqlite_files::removeWithCompanions(incoming);
        temporaries->forget(incoming);
        co_return;
    }
    // From here until the stores have read the new file, what they hold is the old file's.
    if (m_writeHold)
        m_writeHold->hold();
    // The failure is kept instead of handled in the catch, because the list must be updated after
    // either outcome and the provider checked before the hold is touched.
    std::exception_ptr failure;
    try {
        QCoro::Task<> swapping = m_database.replaceDatabase(incoming);
        co_await std::move(swapping);
    } catch (...) {
        failure = std::current_exception();
    }
    // Moved into place, or removed by the failed swap.
    temporaries->forget(incoming);
    if (!self)
        co_return;
    if (failure) {
        // The old file is back in place: its records are the ones the stores hold.
        if (m_writeHold)
            m_writeHold->release();
        // Passed on to importDatabase(), which turns it into the error text and skips the reload.
        std::rethrow_exception(failure);
    }
}
