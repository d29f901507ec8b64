#pragma once

#include "database/query_types.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

// The state of a record list page that needs no widget: paging, the selection
// and the side panel. Pages keep one of each and draw from them.

// Row ids in the order they were added; membership is a hash lookup.
class OrderedIdSet {
public:
    bool contains(qint64 id) const { return m_index.contains(id); }
    // False when the id was already there.
    bool add(qint64 id);
    bool remove(qint64 id);
    void clear();
    qsizetype size() const { return m_ids.size(); }
    bool isEmpty() const { return m_ids.isEmpty(); }
    const QList<qint64>& ids() const { return m_ids; }

private:
    QList<qint64> m_ids;
    QSet<qint64> m_index;
};

// Paging the page does itself over n visible rows; pages count from 0.
class ClientPaging {
public:
    explicit ClientPaging(int rowsPerPage) : m_rowsPerPage(rowsPerPage) {}

    int currentPage() const { return m_currentPage; }
    int rowsPerPage() const { return m_rowsPerPage; }
    static int pageCount(qsizetype n, int rowsPerPage);

    // A page at or beyond the last (the list shrank) becomes the last one.
    void clamp(qsizetype n);
    // Goes to `page` when it exists for n rows; otherwise nothing happens.
    void goToPage(int page, qsizetype n);
    // A new size; a page that no longer exists becomes the last one.
    void changeRowsPerPage(int size, qsizetype n);
    void reset() { m_currentPage = 0; }

    // The rows of the current page: [begin, end).
    qsizetype begin(qsizetype n) const;
    qsizetype end(qsizetype n) const;
    // Row number of position `i` on the current page, counted across pages from 1.
    qsizetype serialNumber(qsizetype i) const {
        return qsizetype(m_currentPage) * m_rowsPerPage + i + 1;
    }

private:
    int m_currentPage = 0;
    int m_rowsPerPage;
};

// What a pager shows and allows.
struct PagerState {
    int rowsPerPage = 10;
    qsizetype first = 0;  // the range "first-last of total"
    qsizetype last = 0;
    qsizetype total = 0;
    int pageNumber = 1;  // as shown, from 1
    bool canGoBack = false;
    bool canGoForward = false;

    QString rangeText() const;

    static PagerState client(const ClientPaging& paging, qsizetype n);
    // A store page: `currentPage` from 1, `rowsOnPage` as loaded.
    static PagerState store(int currentPage, int itemsPerPage, qsizetype totalItems,
                            qsizetype rowsOnPage, bool hasNextPage);
};

// The page a paged store should load instead of `currentPage` (from 1) when
// that one lies beyond the last page of `totalItems`; none when it is fine.
std::optional<int> storePageClampedToLast(int currentPage, int itemsPerPage, qsizetype totalItems);

// One control of a filter row as a load sees it: its key in the filters map, the
// value it shows and the value at which it sends nothing ("All", the current year).
struct FilterSetting {
    QString key;
    SqlValue value;
    SqlValue none;
};

// The filters map of a filtered load: every key whose control is not at its `none`,
// and "searchQuery" while a search text is typed (as typed, not trimmed). Empty when
// nothing is set: the store then reads its page, not every record.
FilterMap filterMap(const QList<FilterSetting>& settings, const QString& searchText);

// The side panel of a record page.
enum class PanelMode { Closed, Adding, Details, Editing };

// What a long press does while rows are being selected.
enum class LongPressInSelection { RestartsSelection, Ignored };

// The panel and selection state of a record page, over shared immutable
// records with optional row ids (every listed record has one).
template <typename T>
class ListPageState {
public:
    using Ptr = std::shared_ptr<const T>;

    explicit ListPageState(LongPressInSelection longPress = LongPressInSelection::RestartsSelection)
        : m_longPress(longPress) {}

    const Ptr& selectedRecord() const { return m_selected; }
    bool isEditing() const { return m_isEditing; }
    bool isAdding() const { return m_isAdding; }
    bool isSelectionMode() const { return m_selectionMode; }
    const OrderedIdSet& selectedIds() const { return m_selectedIds; }

    PanelMode panel() const {
        if (m_isAdding)
            return PanelMode::Adding;
        if (!m_selected)
            return PanelMode::Closed;
        return m_isEditing ? PanelMode::Editing : PanelMode::Details;
    }
    bool isPanelShown() const { return panel() != PanelMode::Closed; }
    // The record whose row shows as opened in details.
    bool isShownInDetails(const T& r) const {
        return m_selected && !m_isEditing && !m_isAdding && m_selected->id == r.id;
    }
    bool isSelected(const T& r) const {
        return m_selectionMode && r.id && m_selectedIds.contains(*r.id);
    }

    void startAdding() { set(nullptr, false, true); }
    // The form's close, "Cancel" while adding.
    void closePanel() { set(nullptr, false, false); }

    // The view button, and a tap outside selection mode.
    void view(const Ptr& r) {
        if (isShownInDetails(*r))
            closePanel();
        else
            set(r, false, false);
    }
    void edit(const Ptr& r) { set(r, true, false); }

    void tap(const Ptr& r) {
        if (!m_selectionMode) {
            view(r);
            return;
        }
        if (!r->id)
            return;
        if (m_selectedIds.contains(*r->id)) {
            m_selectedIds.remove(*r->id);
            if (m_selectedIds.isEmpty())
                m_selectionMode = false;
        } else {
            m_selectedIds.add(*r->id);
        }
    }

    void longPress(const Ptr& r) {
        if (m_selectionMode && m_longPress == LongPressInSelection::Ignored)
            return;
        if (!r->id)
            return;
        m_selectionMode = true;
        m_selectedIds.clear();
        m_selectedIds.add(*r->id);
        set(nullptr, false, false);
    }

    // "Cancel" of selection mode, and the end of a bulk delete.
    void endSelection() {
        m_selectionMode = false;
        m_selectedIds.clear();
        set(nullptr, false, false);
    }

    // A newer copy of the record the panel shows (same row id) takes its place,
    // the panel's mode kept; any other record changes nothing.
    void follow(const Ptr& r) {
        if (r && m_selected && r->id && m_selected->id == r->id)
            m_selected = r;
    }

    // A record was deleted: a panel on it closes.
    void recordDeleted(qint64 id) {
        if (m_selected && m_selected->id == id)
            closePanel();
    }

    template <typename List>
    bool allSelected(const List& visible) const {
        if (visible.isEmpty())
            return false;
        for (const auto& r : visible)
            if (!r->id || !m_selectedIds.contains(*r->id))
                return false;
        return true;
    }
    // Select All, or Deselect All (which ends selection mode) when all are selected.
    template <typename List>
    void toggleSelectAll(const List& visible) {
        if (allSelected(visible)) {
            m_selectedIds.clear();
            m_selectionMode = false;
            return;
        }
        m_selectedIds.clear();
        for (const auto& r : visible)
            if (r->id)
                m_selectedIds.add(*r->id);
    }

private:
    void set(Ptr r, bool editing, bool adding) {
        m_selected = std::move(r);
        m_isEditing = editing;
        m_isAdding = adding;
    }

    LongPressInSelection m_longPress;
    Ptr m_selected;
    bool m_isEditing = false;
    bool m_isAdding = false;
    bool m_selectionMode = false;
    OrderedIdSet m_selectedIds;
};
