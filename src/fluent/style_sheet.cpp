// The kit's style sheet: the look of the Qt widgets the kit builds on (line edits, the lists
// drop-downs open, menus, tool tips, the calendar). Each such widget is given its own part
// of it: one sheet for the whole application would put every widget of every page under the
// style sheet machinery, which makes building and painting a page several times slower.
#include "fluent/accent_colors.h"
#include "fluent/auto_suggest_box.h"
#include "fluent/combo_box.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHash>
#include <QMenu>
#include <QScrollArea>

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
  selection-background-color: @accent; selection-color: @onAccent; }
fluent--TextBox { padding: 0px 8px; min-height: 30px; }
fluent--TextArea { padding: 4px 4px; }
fluent--TextBox:hover, fluent--TextArea:hover { background: @controlHover; }
fluent--TextBox:focus, fluent--TextArea:focus { background: @inputFocused;
  border-bottom: 2px solid @accent; }
fluent--TextBox:disabled, fluent--TextArea:disabled { color: @disabledText;
  background: @controlDisabled; border-bottom: 1px solid @controlBorder; }
fluent--TextBox[invalid="true"], fluent--TextArea[invalid="true"] {
  border-bottom: 2px solid @critical; }

fluent--ComboPopup { color: @text; background: @popup; border: 1px solid @popupBorder;
  border-radius: 6px; padding: 4px; outline: 0px; selection-background-color: @subtleHoverOpaque;
  selection-color: @text; }
fluent--ComboPopup::item { min-height: 32px; padding: 0px 8px; border-radius: 4px; }
/* No hover rule: the current item follows the pointer, and the arrow keys move it away from
   a resting pointer, which would leave two rows highlighted. */
fluent--ComboPopup::item:selected { background: @subtleHoverOpaque; }

fluent--SuggestionList { color: @text; background: @popup; border: 1px solid @popupBorder;
  border-radius: 6px; padding: 4px; outline: 0px; }
fluent--SuggestionList::item { min-height: 32px; padding: 0px 8px; border-radius: 4px; }
fluent--SuggestionList::item:hover, fluent--SuggestionList::item:selected {
  background: @subtleHoverOpaque; color: @text; }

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
  selection-background-color: @accent; selection-color: @onAccent; }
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
        {QStringLiteral("divider"), c.divider},
        {QStringLiteral("onAccent"), AccentColors::onAccent()},
    };
    // A scan, not a regular expression: compiling one cost more than the whole sheet.
    const QString sheet = QString::fromLatin1(kSheet);
    const auto isNameChar = [](QChar ch) {
        return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
    };
    QString out;
    out.reserve(sheet.size() + 1024);
    qsizetype last = 0;
    for (qsizetype at = sheet.indexOf(u'@'); at >= 0; at = sheet.indexOf(u'@', last)) {
        qsizetype end = at + 1;
        while (end < sheet.size() && isNameChar(sheet.at(end))) ++end;
        out += QStringView(sheet).mid(last, at - last);
        const auto found = tokens.constFind(sheet.mid(at + 1, end - at - 1));
        Q_ASSERT(found != tokens.cend());
        out += found != tokens.cend() ? css(*found) : sheet.mid(at, end - at);
        last = end;
    }
    out += QStringView(sheet).mid(last);
    return out;
}

namespace {

// The rules of the sheet now in force, by the type their selectors start with.
struct KitSheet {
    QHash<QString, QString> parts;
};

KitSheet& kitSheet() {
    static KitSheet sheet;
    return sheet;
}

const char* const kKitSheetProperty = "fluentKitSheet";

// The part of the sheet a widget takes, by its type; empty for one the sheet leaves alone.
QString partOf(const QWidget* w) {
    if (qobject_cast<const TextBox*>(w))
        return QStringLiteral("fluent--TextBox");
    if (qobject_cast<const TextArea*>(w))
        return QStringLiteral("fluent--TextArea");
    if (qobject_cast<const ComboPopup*>(w))
        return QStringLiteral("fluent--ComboPopup");
    if (qobject_cast<const SuggestionList*>(w))
        return QStringLiteral("fluent--SuggestionList");
    if (qobject_cast<const QMenu*>(w))
        return QStringLiteral("QMenu");
    if (qobject_cast<const QCalendarWidget*>(w))
        return QStringLiteral("QCalendarWidget");
    // A tool tip is a window of its own: the name is compared for windows alone.
    if (w->isWindow() && w->inherits("QTipLabel"))
        return QStringLiteral("QToolTip");
    return {};
}

}  // namespace

void styleKitWidget(QWidget* w);

void setKitColors(const ThemeColors& c) {
    KitSheet& kit = kitSheet();
    kit.parts.clear();
    const QString whole = buildStyleSheet(c);
    // Each rule goes to the types its selectors start with; a descendant selector
    // ("QCalendarWidget QToolButton") belongs to the ancestor's part.
    for (const QString& block : whole.split(u'}', Qt::SkipEmptyParts)) {
        const qsizetype brace = block.indexOf(u'{');
        if (brace < 0)
            continue;
        const QString rule = block.trimmed() + QStringLiteral(" }\n");
        QStringList owners;
        for (const QString& selector : block.left(brace).split(u',')) {
            QString type = selector.trimmed().section(u' ', 0, 0);
            type = type.section(u':', 0, 0).section(u'[', 0, 0);
            if (!type.isEmpty() && !owners.contains(type))
                owners << type;
        }
        for (const QString& type : owners) kit.parts[type] += rule;
    }
    for (QWidget* w : QApplication::allWidgets()) styleKitWidget(w);
}

void styleKitWidget(QWidget* w) {
    // Scroll areas show what lies behind them; their frame is the kit's to draw.
    if (auto* area = qobject_cast<QScrollArea*>(w)) {
        area->viewport()->setAutoFillBackground(false);
        if (area->frameShape() != QFrame::NoFrame)
            area->setFrameShape(QFrame::NoFrame);
    }
    const QString part = partOf(w);
    if (part.isEmpty())
        return;
    // A sheet the program gave the widget itself is left as it is. Qt gives each tool tip an
    // empty comment as its sheet before showing it, which is no sheet of the program's: the
    // tip would have the platform's colours instead of the theme's.
    const bool tip = part == QLatin1String("QToolTip");
    if (!w->styleSheet().isEmpty() && !w->property(kKitSheetProperty).toBool() && !tip)
        return;
    const QString sheet = kitSheet().parts.value(part);
    if (w->styleSheet() == sheet)
        return;
    w->setProperty(kKitSheetProperty, true);
    w->setStyleSheet(sheet);
}

}  // namespace fluent
