/*
 * Draws a parent record as a header and three cards inside a scroll area, replacing the whole body
 * on each build instead of updating widgets. setParentRecord always rebuilds, while redraw first
 * compares the children now in the student store with those last drawn. Widgets obtained from
 * avatar() and cards() belong to the current body, so they must not be kept across a rebuild.
 */
#include "screens/parents/parent_details_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "components/avatar.h"
#include "components/info_card.h"
#include "components/person_header.h"
#include "context/app_context.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "models/parent_id.h"

namespace {

// An empty text counts as missing, so it gets no blank row.
bool isSet(const std::optional<QString>& v) {
    return v && !v->isEmpty();
}

CompactRow* row(const QString& label, const QString& value) {
    return new CompactRow(label, value, CompactRow::kNarrowLabelWidth);
}

// Scans all students the store holds and keeps their order. A parent without an id returns early:
// two empty optionals compare equal, so an empty id could otherwise match students that have no
// parent.
RecordList<StudentModel> childrenOf(const StudentProvider& students, const ParentModel& p) {
    RecordList<StudentModel> out;
    if (!p.id)
        return out;
    for (const StudentPtr& s : students.students())
        if (s->parentId == p.id)
            out.append(s);
    return out;
}

}  // namespace

ParentDetailsView::ParentDetailsView(AppContext& context, QWidget* parent)
    : PanelScrollArea(parent), m_context(context) {
    setObjectName(QStringLiteral("parentDetails"));
    // Lets the body follow the viewport's size, which gives the stretch at its end room to push
    // the cards to the top.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ParentDetailsView::setParentRecord(ParentPtr parent) {
    m_parent = std::move(parent);
    build();
}

// Does nothing until a record is set. Changes to students of other parents leave the body
// standing.
void ParentDetailsView::redraw() {
    if (m_parent && childrenOf(m_context.studentProvider(), *m_parent) != m_children)
        build();
}

Avatar* ParentDetailsView::avatar() const {
    return m_body ? m_body->findChild<Avatar*>() : nullptr;
}

// The cards are direct children of the body, so nested widgets need not be searched.
QList<InfoCard*> ParentDetailsView::cards() const {
    return m_body ? m_body->findChildren<InfoCard*>(Qt::FindDirectChildrenOnly)
                  : QList<InfoCard*>();
}

void ParentDetailsView::build() {
    // Made inside the view, so it takes the window's palette before its labels do.
    m_body = new QWidget(viewport());
    m_body->setObjectName(QStringLiteral("detailsBody"));
    m_body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Cleared before the early return, so a view without a record does not keep the former
    // parent's children.
    m_children.clear();
    const ParentPtr p = m_parent;
    if (!p) {
        column->addStretch();
        setWidget(m_body);
        return;
    }
    // The header count, the card title, the rows and the comparison in redraw all use this one
    // list.
    m_children = childrenOf(m_context.studentProvider(), *p);

    auto* header = new PersonHeader(m_context.images(), ChipColors::green(), m_body);
    header->chip()->setObjectName(QStringLiteral("relationshipChip"));
    // A mother of two gets the tag "Mother • 2 Children". Without a relationship the tag falls
    // back to "Guardian", while the personal card below leaves that row out. A missing id is
    // formatted as 0.
    header->setPerson(
        p->photoPath, p->name, QStringLiteral("ID: ") + parentIdText(p->id.value_or(0)),
        (isSet(p->relationship) ? *p->relationship : QStringLiteral("Guardian")) +
            QStringLiteral(" \u2022 ") + QString::number(m_children.size()) +
            QStringLiteral(" Children"),
        (p->name.isEmpty() ? QStringLiteral("Parent") : p->name) + QStringLiteral(" Photo"));
    column->addWidget(header);

    auto* personal = new InfoCard(QStringLiteral("Personal Information"), Icon::Person, m_body);
    personal->setObjectName(QStringLiteral("personalCard"));
    // The name row is added even when empty; the optional values get a row only when set.
    personal->addRow(row(QStringLiteral("Full Name"), p->name));
    if (isSet(p->relationship))
        personal->addRow(row(QStringLiteral("Relationship"), *p->relationship));
    if (isSet(p->occupation))
        personal->addRow(row(QStringLiteral("Occupation"), *p->occupation));
    column->addWidget(personal);

    auto* contact = new InfoCard(QStringLiteral("Contact Information"), Icon::Phone, m_body);
    contact->setObjectName(QStringLiteral("contactCard"));
    if (isSet(p->phone))
        contact->addRow(row(QStringLiteral("Phone"), *p->phone));
    if (isSet(p->email))
        contact->addRow(row(QStringLiteral("Email"), *p->email));
    if (isSet(p->address))
        contact->addRow(row(QStringLiteral("Address"), *p->address));
    column->addWidget(contact);

    // Two children give the title "Children (2)"; none gives "Children Information" and the italic
    // line below.
    const bool any = !m_children.isEmpty();
    auto* children =
        new InfoCard(any ? QStringLiteral("Children (") + QString::number(m_children.size()) + u')'
                         : QStringLiteral("Children Information"),
                     Icon::People, m_body);
    children->setObjectName(QStringLiteral("childrenCard"));
    // The student's name is the row's label; class 5, section A and roll 12 read "Class 5-A • Roll
    // 12".
    for (const StudentPtr& s : m_children)
        children->addRow(row(s->name, QStringLiteral("Class ") + s->className + u'-' + s->section +
                                          QStringLiteral(" \u2022 Roll ") + s->rollNumber));
    if (!any) {
        auto* none = fluent::plainLabel(QStringLiteral("No children assigned"));
        none->setObjectName(QStringLiteral("noChildren"));
        fluent::setTextStyle(none, 12);
        // Copied after setTextStyle, so italic is added to the font the label has by then.
        QFont italic = none->font();
        italic.setItalic(true);
        none->setFont(italic);
        QPalette grey = none->palette();
        grey.setColor(QPalette::WindowText, details_colors::labelGrey());
        none->setPalette(grey);
        children->addRow(none);
    }
    column->addWidget(children);
    column->addStretch();
    // Replaces (and deletes) the previous body.
    setWidget(m_body);
}
