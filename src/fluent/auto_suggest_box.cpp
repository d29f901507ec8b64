/*
 * Shows a text box with a list of suggestions floating beneath it. setSuggestions() stores the
 * entries and refills the list in the same order, so a row number is also an index into the stored
 * entries. The text box's focus and key events arrive through an event filter, which opens, closes
 * and steers the list while the focus stays in the text. A click and Enter both end in
 * chooseSuggestion().
 */
#include "fluent/auto_suggest_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "fluent/text_box.h"

namespace fluent {

AutoSuggestBox::AutoSuggestBox(QWidget* parent) : QWidget(parent), m_box(new TextBox(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box);
    m_box->setObjectName(QStringLiteral("suggestBoxText"));
    setFocusProxy(m_box);
    // The list floats over the window's other children, so it is a child of the window
    // (reparented when the box is placed in one) rather than a popup that takes the focus.
    m_list = new SuggestionList(nullptr);
    m_list->setObjectName(QStringLiteral("suggestions"));
    // A click must leave the focus in the text box: losing it would reach eventFilter() as
    // FocusOut and hide the list.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setIconSize(QSize(24, 24));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->hide();
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseSuggestion(m_list->row(item)); });
    connect(m_box, &QLineEdit::textEdited, this, &AutoSuggestBox::textEdited);
    m_box->installEventFilter(this);
}

AutoSuggestBox::~AutoSuggestBox() {
    // The pointer is null if the window has already deleted the list, and deleting null does
    // nothing; a list that was never placed has no parent and is freed only here.
    delete m_list;
}

QString AutoSuggestBox::text() const {
    return m_box->text();
}
void AutoSuggestBox::setText(const QString& text) {
    m_box->setText(text);
}
void AutoSuggestBox::setPlaceholder(const QString& text) {
    m_box->setPlaceholderText(text);
}

void AutoSuggestBox::setSuggestions(const QList<Suggestion>& suggestions) {
    m_items = suggestions;
    m_list->clear();
    for (const Suggestion& s : suggestions) {
        new QListWidgetItem(s.icon, s.text, m_list);
    }
    updatePopup();
}

void AutoSuggestBox::chooseSuggestion(int index) {
    if (index < 0 || index >= m_items.size())
        return;
    // Hidden before the signal, so a slot that calls setSuggestions() can open the list again.
    m_list->hide();
    Q_EMIT suggestionChosen(index);
}

bool AutoSuggestBox::isPopupShown() const {
    return m_list->isVisible();
}

void AutoSuggestBox::updatePopup() {
    if (m_items.isEmpty() || !m_box->hasFocus() || !window()) {
        m_list->hide();
        return;
    }
    placePopup();
    m_list->show();
    m_list->raise();
}

void AutoSuggestBox::placePopup() {
    QWidget* host = window();
    if (m_list->parentWidget() != host) {
        m_list->setParent(host);
        m_list->hide();
    }
    const QPoint below = m_box->mapTo(host, QPoint(0, m_box->height() + 2));
    const int rows = std::min<int>(int(m_items.size()), 6);
    const int rowHeight = std::max(m_list->sizeHintForRow(0), 32);
    // Ten entries with 32 px rows ask for 6 * 32 + 10 = 202 px; in a window 600 high with the list
    // starting at 500, only 600 - 500 - 4 = 96 are left. The height set below is at least one row.
    const int h = std::min(rows * rowHeight + 10, host->height() - below.y() - 4);
    m_list->setGeometry(below.x(), below.y(), m_box->width(), std::max(h, rowHeight));
}

bool AutoSuggestBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_box) {
        switch (event->type()) {
            case QEvent::FocusIn:
                updatePopup();
                break;
            case QEvent::FocusOut:
                m_list->hide();
                break;
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                if (!m_list->isVisible())
                    break;
                // With no current row this is -1: Down and Up then both go to row 0, and Enter is
                // left to the text box.
                const int row = m_list->currentRow();
                if (key->key() == Qt::Key_Down) {
                    m_list->setCurrentRow(std::min(row + 1, m_list->count() - 1));
                    return true;
                }
                if (key->key() == Qt::Key_Up) {
                    m_list->setCurrentRow(std::max(row - 1, 0));
                    return true;
                }
                if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && row >= 0) {
                    chooseSuggestion(row);
                    return true;
                }
                if (key->key() == Qt::Key_Escape) {
                    m_list->hide();
                    return true;
                }
                break;
            }
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace fluent
