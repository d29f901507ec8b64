#pragma once

#include <QScrollArea>

#include "fluent/text_box.h"

#include <QString>

#include <optional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QScrollArea;
class QStackedWidget;
class QWidget;
class TwoColumnLayout;
namespace fluent {
class IconButton;
}  // namespace fluent

// Small pieces the record forms share.

// The length limits of the multi-line boxes, each fitting its use.
inline constexpr int kAddressLength = 1000;
inline constexpr int kRemarksLength = 1000;
inline constexpr int kDescriptionLength = 2000;

// The text of a box trimmed, or none when it is blank.
std::optional<QString> trimmedOrNone(const QString& text);

// The check of a required box: `message` when the text is empty or only blanks.
fluent::TextFormBox::Validator requiredText(QString message);

// Two columns of equal width, 16 apart: two boxes sharing a line.
QGridLayout* twoColumnGrid();
// Two boxes side by side, 16 apart, while each has a column of at least
// `minColumnWidth`; one above the other in a narrower panel.
TwoColumnLayout* twoColumns(int minColumnWidth = 160);

// A plain label above a control, laid out as the text form boxes are.
QWidget* labelled(const QString& label, QLayout* control, QWidget* parent);
// The same for one control.
QWidget* labelAbove(const QString& label, QWidget* control, QWidget* parent = nullptr);

// A record panel's title row: 18 px semi-bold plain text, then the close button.
struct PanelTitleRow {
    QHBoxLayout* row;
    QLabel* title;
    fluent::IconButton* close;
};
PanelTitleRow panelTitleRow(QWidget* parent);

// The frame of a record panel, laid into `panel`: 16 around, the title row
// (unless the heading scrolls with the body, which then holds its own
// panelTitleRow), and below it a stack of faces whose first is `scroll`, empty,
// for the form's body.
enum class PanelHeading { Fixed, InBody };
struct PanelFrame {
    QLabel* title;  // null with PanelHeading::InBody, as the close button
    fluent::IconButton* close;
    QStackedWidget* stack;
    QScrollArea* scroll;
};
PanelFrame buildPanelFrame(QWidget* panel, PanelHeading heading = PanelHeading::Fixed);
// A frameless scroll area that scrolls up and down only, for a panel face. It asks for the
// width its content cannot do without, so the split beside the list gives the panel that.
// The content is as tall as it needs at the viewport's width (or as the viewport, when that
// is taller): the range ends at its last control.
class PanelScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit PanelScrollArea(QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fitContent();
};
QScrollArea* panelScrollArea(QWidget* parent);
