#pragma once

#include "database/query_types.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

// What every store shares: one changed() per notification, the loading flag
// and the error text. Views listen to changed() and read the fields.
class Provider : public QObject {
    Q_OBJECT
public:
    explicit Provider(QObject* parent = nullptr) : QObject(parent) {}

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }

    // Sets error to none and notifies.
    void clearError();

Q_SIGNALS:
    void changed();

protected:
    void notify() { Q_EMIT changed(); }
    // Sets the flag and notifies.
    void setLoading(bool value);
    void setLoadingQuiet(bool value) { m_isLoading = value; }
    void setError(std::optional<QString> error) { m_error = std::move(error); }

private:
    bool m_isLoading = false;
    std::optional<QString> m_error;
};

// The paging fields and operations of the paged stores.
class PagedProvider : public Provider {
    Q_OBJECT
public:
    explicit PagedProvider(int itemsPerPage, QObject* parent = nullptr)
        : Provider(parent), m_itemsPerPage(itemsPerPage) {}

    int currentPage() const { return m_currentPage; }
    int itemsPerPage() const { return m_itemsPerPage; }
    qint64 totalItems() const { return m_totalItems; }
    bool hasNextPage() const;

    // Each notifies only when the page changes.
    void nextPage();
    void previousPage();
    // Page size n (positive), back to page 1; always notifies.
    void setItemsPerPage(int n);

protected:
    void setCurrentPage(int page) { m_currentPage = page; }
    void setTotalItems(qint64 total) { m_totalItems = total; }

private:
    int m_currentPage = 1;
    int m_itemsPerPage;
    qint64 m_totalItems = 0;
};
