/*
 * Keeps the ids picked in a list and works out what a pager shows. ClientPaging slices n local
 * rows with pages from 0, while store figures arrive with pages from 1; PagerState turns either
 * into the same 1-based numbers. pageCount is the shared base for clamp, goToPage, the forward
 * flag and storePageClampedToLast. ClientPaging does not keep n, so callers pass the current count
 * and call clamp after the list shrinks.
 */
#include "rules/list_state.h"

#include <algorithm>

bool OrderedIdSet::add(qint64 id) {
    if (m_index.contains(id))
        return false;
    m_index.insert(id);
    m_ids.append(id);
    return true;
}

// The hash is asked first, so an absent id costs no list scan. Removing one list entry is enough
// because add keeps ids unique.
bool OrderedIdSet::remove(qint64 id) {
    if (!m_index.remove(id))
        return false;
    m_ids.removeOne(id);
    return true;
}

void OrderedIdSet::clear() {
    m_ids.clear();
    m_index.clear();
}

int ClientPaging::pageCount(qsizetype n, int rowsPerPage) {
    if (n <= 0 || rowsPerPage <= 0)
        return 0;
    // Rounds up: 21 rows at 10 per page give 30 / 10 = 3 pages, 20 rows give 2.
    return int((n + rowsPerPage - 1) / rowsPerPage);
}

void ClientPaging::clamp(qsizetype n) {
    const int pages = pageCount(n, m_rowsPerPage);
    // With no pages the maximum holds the index at 0 instead of -1.
    if (m_currentPage >= pages)
        m_currentPage = std::max(pages - 1, 0);
}

void ClientPaging::goToPage(int page, qsizetype n) {
    if (page >= 0 && page < pageCount(n, m_rowsPerPage))
        m_currentPage = page;
}

void ClientPaging::changeRowsPerPage(int size, qsizetype n) {
    if (size <= 0)
        return;
    m_rowsPerPage = size;
    // The page index is kept, not the first visible row: page 4 of 45 rows at size 10 becomes page
    // 1 at size 25.
    clamp(n);
}

qsizetype ClientPaging::begin(qsizetype n) const {
    // Widened before the multiplication so the product is not computed in int. The limit n makes
    // the range empty for a page past the end.
    return std::min(qsizetype(m_currentPage) * m_rowsPerPage, n);
}

qsizetype ClientPaging::end(qsizetype n) const {
    return std::min(begin(n) + m_rowsPerPage, n);
}

QString PagerState::rangeText() const {
    return QString::number(first) + u'-' + QString::number(last) + QStringLiteral(" of ") +
           QString::number(total);
}

PagerState PagerState::client(const ClientPaging& paging, qsizetype n) {
    PagerState s;
    s.rowsPerPage = paging.rowsPerPage();
    s.total = n;
    const qsizetype begin = paging.begin(n);
    const qsizetype end = paging.end(n);
    // Page 2 of 23 rows at size 10 has begin 20 and end 23, shown as 21-23; an empty range starts
    // at 0.
    s.first = end > begin ? begin + 1 : 0;
    s.last = end;
    s.pageNumber = paging.currentPage() + 1;
    s.canGoBack = paging.currentPage() >= 1;
    s.canGoForward = paging.currentPage() < ClientPaging::pageCount(n, paging.rowsPerPage()) - 1;
    return s;
}

PagerState PagerState::store(int currentPage, int itemsPerPage, qsizetype totalItems,
                             qsizetype rowsOnPage, bool hasNextPage) {
    PagerState s;
    s.rowsPerPage = itemsPerPage;
    s.total = totalItems;
    // Page 3 at 10 per page has 20 rows before it, so 4 loaded rows read 21-24.
    const qsizetype before = qsizetype(currentPage - 1) * itemsPerPage;
    s.first = before + 1;
    s.last = before + rowsOnPage;
    s.pageNumber = currentPage;
    s.canGoBack = currentPage >= 2;
    s.canGoForward = hasNextPage;
    return s;
}

std::optional<int> storePageClampedToLast(int currentPage, int itemsPerPage, qsizetype totalItems) {
    const int pages = ClientPaging::pageCount(totalItems, itemsPerPage);
    // With no pages there is no last page to move to, so the current one stands.
    if (pages == 0 || currentPage <= pages)
        return std::nullopt;
    return pages;
}

FilterMap filterMap(const QList<FilterSetting>& settings, const QString& searchText) {
    FilterMap map;
    for (const FilterSetting& f : settings)
        if (f.value != f.none)
            map.insert(f.key, f.value);
    if (!searchText.isEmpty())
        map.insert(QStringLiteral("searchQuery"), searchText);
    return map;
}
