// The one application style sheet: the look of the Qt widgets the kit builds on
// (line edits, combo boxes, scroll bars, menus, tool tips, the calendar).
#include "fluent/theme.h"

#include <QHash>
#include <QRegularExpression>

namespace fluent {

QString css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

namespace {

// Tokens "@name" stand for theme colours.
const char* const kSheet = R"(
QToolTip { color: @text; background: @popup; border: 1px solid @popupBorder; border-radius: 4px;
  padding: 4px 8px; }

fluent--TextBox, fluent--TextArea {
  color: @text; background: @input; border: 1px solid @controlBorder;
  border-bottom: 1px solid @controlBottomBorder; border-radius: 4px;
  selection-background-color: @accent; selection-color: white; }
fluent--TextBox { padding: 0px 8px; min-height: 30px; }
fluent--TextArea { padding: 4px 4px; }
fluent--TextBox:hover, fluent--TextArea:hover { background: @controlHover; }
fluent--TextBox:focus, fluent--TextArea:focus { background: @inputFocused;
  border-bottom: 2px solid @accent; }
fluent--TextBox:disabled, fluent--TextArea:disabled { color: @disabledText;
  background: @controlDisabled; border-bottom: 1px solid @controlBorder; }
fluent--TextBox[invalid="true"], fluent--TextArea[invalid="true"] {
  border-bottom: 2px solid @critical; }

fluent--ComboBox { color: @text; background: @control; border: 1px solid @controlBorder;
  border-bottom: 1px solid @controlBottomBorder; border-radius: 4px; padding: 0px 32px 0px 10px;
  min-height: 30px; combobox-popup: 0; }
fluent--ComboBox:hover { background: @controlHover; }
fluent--ComboBox:on { background: @controlPressed; }
fluent--ComboBox:disabled { color: @disabledText; background: @controlDisabled; }
fluent--ComboBox::drop-down { border: none; width: 30px; subcontrol-origin: padding;
  subcontrol-position: center right; }
fluent--ComboBox::down-arrow { image: none; width: 0px; height: 0px; }
fluent--ComboBox QAbstractItemView { color: @text; background: @popup; border: 1px solid @popupBorder;
  border-radius: 6px; padding: 4px; outline: 0px; selection-background-color: @subtleHoverOpaque;
  selection-color: @text; }
fluent--ComboBox QAbstractItemView::item { min-height: 32px; padding: 0px 8px; border-radius: 4px; }
fluent--ComboBox QAbstractItemView::item:hover { background: @subtleHoverOpaque; }
fluent--ComboBox QAbstractItemView::item:selected { background: @subtleHoverOpaque; }
fluent--ComboBox QScrollBar:vertical { margin: 0px; }

fluent--SuggestionList { color: @text; background: @popup; border: 1px solid @popupBorder;
  border-radius: 6px; padding: 4px; outline: 0px; }
fluent--SuggestionList::item { min-height: 32px; padding: 0px 8px; border-radius: 4px; }
fluent--SuggestionList::item:hover, fluent--SuggestionList::item:selected {
  background: @subtleHoverOpaque; color: @text; }

QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget#qt_scrollarea_viewport { background: transparent; }
QScrollBar:vertical { background: transparent; width: 12px; margin: 2px 0px; }
QScrollBar:horizontal { background: transparent; height: 12px; margin: 0px 2px; }
QScrollBar::handle:vertical { background: @scrollHandle; border-radius: 3px; min-height: 32px;
  margin: 0px 3px; }
QScrollBar::handle:horizontal { background: @scrollHandle; border-radius: 3px; min-width: 32px;
  margin: 3px 0px; }
QScrollBar::handle:vertical:hover { margin: 0px 2px; border-radius: 4px; }
QScrollBar::handle:horizontal:hover { margin: 2px 0px; border-radius: 4px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QMenu { color: @text; background: @popup; border: 1px solid @popupBorder; border-radius: 8px;
  padding: 4px; }
QMenu::item { padding: 6px 24px 6px 12px; border-radius: 4px; }
QMenu::item:selected { background: @subtleHoverOpaque; }
QMenu::separator { height: 1px; background: @divider; margin: 4px 0px; }

QCalendarWidget QWidget#qt_calendar_navigationbar { background: @popup; }
QCalendarWidget QToolButton { color: @text; background: transparent; border: none;
  border-radius: 4px; padding: 4px 8px; font-weight: 600; }
QCalendarWidget QToolButton:hover { background: @subtleHoverOpaque; }
QCalendarWidget QToolButton::menu-indicator { image: none; width: 0px; }
QCalendarWidget QSpinBox { color: @text; background: @input; border: 1px solid @controlBorder;
  border-radius: 4px; }
QCalendarWidget QAbstractItemView { color: @text; background: @popup; outline: 0px;
  selection-background-color: @accent; selection-color: white; }
QCalendarWidget QAbstractItemView:disabled { color: @disabledText; }
)";
}  // namespace

QString buildStyleSheet(const ThemeColors& c) {
    const QColor hoverOpaque = [&] {
        // Item hover on an opaque popup: the subtle fill laid over it.
        const QColor t = c.subtleHover;
        const double a = t.alphaF() * 1.6;
        return QColor::fromRgbF(float(t.redF() * a + c.popup.redF() * (1 - a)),
                                float(t.greenF() * a + c.popup.greenF() * (1 - a)),
                                float(t.blueF() * a + c.popup.blueF() * (1 - a)));
    }();
    const QHash<QString, QColor> tokens = {
        {QStringLiteral("text"), c.text},
        {QStringLiteral("disabledText"), c.disabledText},
        {QStringLiteral("popup"), c.popup},
        {QStringLiteral("popupBorder"), c.popupBorder},
        {QStringLiteral("input"), c.input},
        {QStringLiteral("inputFocused"), c.inputFocused},
        {QStringLiteral("control"), c.control},
        {QStringLiteral("controlHover"), c.controlHover},
        {QStringLiteral("controlPressed"), c.controlPressed},
        {QStringLiteral("controlDisabled"), c.controlDisabled},
        {QStringLiteral("controlBorder"), c.controlBorder},
        {QStringLiteral("controlBottomBorder"), c.controlBottomBorder},
        {QStringLiteral("accent"), c.accent},
        {QStringLiteral("critical"), c.critical},
        {QStringLiteral("subtleHoverOpaque"), hoverOpaque},
        {QStringLiteral("scrollHandle"), c.scrollHandle},
        {QStringLiteral("divider"), c.divider},
    };
    QString sheet = QString::fromLatin1(kSheet);
    static const QRegularExpression token(QStringLiteral("@([A-Za-z]+)"));
    QString out;
    out.reserve(sheet.size() + 1024);
    qsizetype last = 0;
    for (auto it = token.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(sheet).mid(last, m.capturedStart() - last);
        const auto found = tokens.constFind(m.captured(1));
        Q_ASSERT(found != tokens.cend());
        out += found != tokens.cend() ? css(*found) : m.captured(0);
        last = m.capturedEnd();
    }
    out += QStringView(sheet).mid(last);
    return out;
}

}  // namespace fluent
