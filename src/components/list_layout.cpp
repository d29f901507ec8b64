/*
 * Builds the parts around a record list: a split that sets an optional side panel beside the list,
 * a header with two faces, and a captioned box for a filter control. The split owns the panel
 * place and recolours divider and panel when the theme changes. The header stacks a normal face
 * and a selection face, keeps both wrapped for its current width, and passes button clicks and
 * search text on as its own signals. It remembers the last selected count and the running flag,
 * because the selection buttons are enabled by both together.
 */
#include "components/list_layout.h"

#include "components/form_fields.h"
#include "components/search_box.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "fluent/two_group_row.h"
#include "utilities/custom_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
const QColor kRed = fluent::AccentColors::red();

// Returns the widget under its own type, so a control can be made, named and assigned to its
// member in one expression.
template <typename B>
B* named(B* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
}  // namespace

ListSplit::ListSplit(QWidget* list, QWidget* parent) : QWidget(parent), m_list(list) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    list->setParent(this);
    row->addWidget(list, 3);
    m_divider = new QWidget(this);
    m_divider->setObjectName(QStringLiteral("panelDivider"));
    m_divider->setFixedWidth(1);
    m_divider->setAutoFillBackground(true);
    // Run once here and again at each theme change. The divider is the connection's context, so
    // the connection ends with it.
    auto paintDivider = [this] {
        QPalette pal = m_divider->palette();
        pal.setColor(QPalette::Window, AppColors::getBorderColor());
        m_divider->setPalette(pal);
    };
    paintDivider();
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, m_divider, paintDivider);
    // A widget made after its window took the theme's palette starts from the
    // application's instead (Qt hands a new child no inherited roles), so the
    // panel is given the page's palette, again at every theme change.
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this, [this] {
        if (m_panel)
            m_panel->setPalette(palette());
    });
    m_divider->hide();
    row->addWidget(m_divider);
}

// Swaps the panel and disposes of the old one. Setting the current panel again, or null when none
// is set, does nothing, so a panel set twice keeps its place and contents.
void ListSplit::setPanel(QWidget* panel) {
    if (m_panel == panel)
        return;
    if (m_panel) {
        // Out of the page at once; deleted later, as it may be the sender.
        m_panel->hide();
        // Leaving the parent also takes the panel out of the row layout, so the new one does not
        // share the row with it until the deferred deletion.
        m_panel->setParent(nullptr);
        m_panel->deleteLater();
    }
    m_panel = panel;
    m_divider->setVisible(panel != nullptr);
    if (!panel)
        return;
    panel->setParent(this);
    panel->setPalette(palette());
    auto* row = static_cast<QHBoxLayout*>(layout());
    // With a fixed width the panel has stretch 0 and the list takes the rest. Otherwise, minimum
    // sizes allowing, a row 1033 wide loses two gaps of 16 and the divider's 1, and the remaining
    // 1000 splits into 600 and 400.
    if (m_panelWidth > 0) {
        panel->setFixedWidth(m_panelWidth);
        row->addWidget(panel, 0);
    } else {
        row->addWidget(panel, 2);
    }
    panel->show();
}

// Read only when setPanel puts a panel in, so a panel already shown keeps its width.
void ListSplit::setPanelWidth(int width) {
    m_panelWidth = width;
}

ListHeader::ListHeader(const Options& options, QWidget* parent)
    : QWidget(parent), m_addText(options.addText) {
    m_faces = new QStackedLayout(this);
    m_faces->setContentsMargins(0, 0, 0, 0);

    m_normal = new fluent::TwoGroupRow(this);
    QHBoxLayout* row = m_normal->lead();
    m_title = named(fluent::plainLabel({}, m_normal), "listTitle");
    fluent::setTextStyle(m_title, 18, 600);
    row->addWidget(m_title);
    if (options.withExport) {
        m_export =
            named(new fluent::Button(Icon::ArrowExportLtr, QStringLiteral("Export"), m_normal),
                  "exportButton");
        row->addWidget(m_export);
        connect(m_export, &QAbstractButton::clicked, this, &ListHeader::exportClicked);
    }
    row = m_normal->tools();
    // Without a placeholder m_search stays null and searchBox() returns null, so callers have to
    // test it.
    if (!options.searchPlaceholder.isEmpty()) {
        m_search = new SearchBox(options.searchPlaceholder, m_normal);
        row->addWidget(m_search);
        connect(m_search, &SearchBox::queryChanged, this, &ListHeader::queryChanged);
    }
    if (options.withAdd) {
        m_add = named(new fluent::FilledButton(Icon::Add, m_addText, m_normal), "addButton");
        row->addWidget(m_add);
        connect(m_add, &QAbstractButton::clicked, this, &ListHeader::addClicked);
    }

    m_selection = new fluent::TwoGroupRow(this);
    QHBoxLayout* tools = m_selection->lead();
    m_count = named(fluent::plainLabel({}, m_selection), "selectionCount");
    fluent::setTextStyle(m_count, 16, 600);
    tools->addWidget(m_count);
    tools->addSpacing(8);
    m_selectAll =
        named(new fluent::Button(Icon::Checkmark, QStringLiteral("Select All"), m_selection),
              "selectAllButton");
    tools->addWidget(m_selectAll);
    // Delete, Export Selected and Cancel keep their order at the right, and go under
    // the count as one group where the list is narrow.
    tools = m_selection->tools();
    m_delete = named(new fluent::Button(Icon::Delete, QStringLiteral("Delete"), m_selection),
                     "deleteSelectedButton");
    m_delete->setIconColor(kRed);
    tools->addWidget(m_delete);
    m_exportSelected = named(
        new fluent::Button(Icon::ArrowExportLtr, QStringLiteral("Export Selected"), m_selection),
        "exportSelectedButton");
    tools->addWidget(m_exportSelected);
    auto* cancel =
        named(new fluent::Button(QStringLiteral("Cancel"), m_selection), "cancelSelectionButton");
    tools->addWidget(cancel);
    connect(m_selectAll, &QAbstractButton::clicked, this, &ListHeader::selectAllClicked);
    connect(m_delete, &QAbstractButton::clicked, this, &ListHeader::deleteSelectedClicked);
    connect(m_exportSelected, &QAbstractButton::clicked, this, &ListHeader::exportSelectedClicked);
    connect(cancel, &QAbstractButton::clicked, this, &ListHeader::cancelSelectionClicked);

    // Both faces are as tall as the taller one (the stacked layout's size), so the
    // table does not jump.
    m_faces->addWidget(m_normal);
    m_faces->addWidget(m_selection);
}

void ListHeader::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The header is as tall as its taller face: the face not shown wraps at this width too,
    // or one measured at a width it never had would keep a second row, and the rows below
    // would move when the faces change.
    const bool normal = m_normal->wrapFor(width());
    // Both results are taken before they are tested: an || over the two calls would skip the
    // second face whenever the first one changed.
    const bool selection = m_selection->wrapFor(width());
    // A hidden face's new height reaches no layout by itself.
    if (normal || selection)
        updateGeometry();
}

void ListHeader::setTitle(const QString& title) {
    m_title->setText(title);
}

// One button both starts and cancels adding, and its click sends addClicked either way, so the
// receiver has to know which is meant.
void ListHeader::setAdding(bool adding) {
    if (!m_add)
        return;
    m_add->setText(adding ? QStringLiteral("Cancel") : m_addText);
    m_add->setGlyph(adding ? Icon::DismissCircle : Icon::Add);
}

void ListHeader::showSelectionTools(qsizetype selected, bool allVisibleSelected) {
    m_count->setText(QString::number(selected) + QStringLiteral(" selected"));
    m_selectAll->setText(allVisibleSelected ? QStringLiteral("Deselect All")
                                            : QStringLiteral("Select All"));
    m_selectAll->setGlyph(allVisibleSelected ? Icon::Dismiss : Icon::Checkmark);
    // Kept for showRunning, which works out the same enabled state when a run starts or ends
    // without a new count.
    m_selected = selected;
    m_delete->setEnabled(selected > 0 && !m_running);
    m_exportSelected->setEnabled(selected > 0 && !m_running);
    m_faces->setCurrentWidget(m_selection);
}

void ListHeader::showNormalTools() {
    m_faces->setCurrentWidget(m_normal);
}

bool ListHeader::isShowingSelection() const {
    return m_faces->currentWidget() == m_selection;
}

void ListHeader::showRunning(bool running, bool exportingAll, bool exportingSelected) {
    m_running = running;
    if (m_export) {
        m_export->setEnabled(!running);
        // Busy is set only when it differs, as the page calls this again at each full drawing,
        // whether or not a build began or ended.
        if (m_export->isBusy() != exportingAll)
            m_export->setBusy(exportingAll, m_export->text());
    }
    m_delete->setEnabled(m_selected > 0 && !running);
    m_exportSelected->setEnabled(m_selected > 0 && !running);
    if (m_exportSelected->isBusy() != exportingSelected)
        m_exportSelected->setBusy(exportingSelected, m_exportSelected->text());
}

// The box is made without a parent: the caller's layout takes it over, and with it the label and
// the control, which the column layout moves into the box.
QWidget* filterField(const QString& caption, QWidget* control, const QColor& captionColor) {
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = fluent::plainLabel(caption);
    label->setObjectName(QStringLiteral("filterCaption"));
    fluent::setTextStyle(label, 12);
    // A given colour is set once and stays through theme changes; without one, followTheme is
    // handed the lookup so that the label keeps to the theme.
    if (captionColor.isValid())
        label->setStyleSheet(QStringLiteral("color: ") + fluent::css(captionColor));
    else
        fluent::followTheme(label, [label] {
            fluent::setTextColor(label, AppColors::getSecondaryTextColor(label));
        });
    column->addWidget(label);
    column->addWidget(control);
    return box;
}
