#pragma once

#include "rules/list_state.h"

#include <QList>
#include <QWidget>

class QLabel;
class QStackedLayout;

namespace fluent {
class Button;
class ComboBox;
class IconButton;
}  // namespace fluent

// The footer of a paged list: "Rows per page:" with the page sizes, the range,
// previous and next buttons around the page number in the accent colour. Its
// other face, while a list shows search or filter results, is a count and a
// button that ends the search ("Search Results: 3 found", "Clear Search").
class Pager : public QWidget {
    Q_OBJECT
public:
    explicit Pager(QList<int> sizes, QWidget* parent = nullptr);

    void setState(const PagerState& state);
    const PagerState& state() const { return m_state; }
    void showResults(const QString& text, const QString& buttonText);
    bool isShowingResults() const;

    QString rangeText() const;

Q_SIGNALS:
    void rowsPerPageChosen(int size);
    void previousRequested();
    void nextRequested();
    void clearRequested();

private:
    QStackedLayout* m_faces;
    QWidget* m_pager;
    QWidget* m_results;
    fluent::ComboBox* m_sizes;
    QLabel* m_range;
    fluent::IconButton* m_previous;
    QLabel* m_pageNumber;
    fluent::IconButton* m_next;
    QLabel* m_resultsText;
    fluent::Button* m_clear;
    PagerState m_state;
};
