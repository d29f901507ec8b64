#include "providers/provider.h"

void Provider::clearError() {
    m_error.reset();
    notify();
}

void Provider::setLoading(bool value) {
    m_isLoading = value;
    notify();
}

bool PagedProvider::hasNextPage() const {
    return m_currentPage < totalPagesFor(m_totalItems, m_itemsPerPage);
}

void PagedProvider::nextPage() {
    if (!hasNextPage())
        return;
    ++m_currentPage;
    notify();
}

void PagedProvider::previousPage() {
    if (m_currentPage <= 1)
        return;
    --m_currentPage;
    notify();
}

void PagedProvider::setItemsPerPage(int n) {
    if (n > 0)
        m_itemsPerPage = n;
    m_currentPage = 1;
    notify();
}
