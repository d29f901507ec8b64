#pragma once

#include <QObject>
#include <QString>

#include <optional>

// Whether the stores may write. While an import puts a new database file in place of the old
// one, and until every store has read the new one, the records the pages hold are the old
// file's: their ids name other records in the new file, so a write by them would change the
// wrong record. Every store write is refused meanwhile, with the text below as its error.
class WriteHold : public QObject {
    Q_OBJECT
public:
    static inline const QString refusalTitle = QStringLiteral("Database Imported");
    static inline const QString refusalText =
        QStringLiteral("The imported database is still loading. Try again in a moment.");

    using QObject::QObject;

    bool isHeld() const { return m_held; }
    // Each notifies only when it changes the state.
    void hold();
    void release();
    // A store refused a write while held.
    void refuse() { Q_EMIT refused(); }

    // Whether a store's error is the refusal of a write while held.
    static bool isRefusal(const std::optional<QString>& error) { return error == refusalText; }

Q_SIGNALS:
    // The old file is about to go: what shows its records (a side panel, a dialog) closes.
    void held();
    void released();
    void refused();

private:
    bool m_held = false;
};
