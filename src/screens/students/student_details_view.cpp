/*
 * Shows one student as a header and a column of cards, leaving out cards and rows that have
 * nothing to say. setStudent() keeps the record and build() makes a whole new body from it, which
 * replaces the old one; nothing is updated in place. build() also remembers the guardian object it
 * drew, and redraw() compares that with the parent provider's current one to decide whether to
 * build again.
 */
#include "screens/students/student_details_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "components/info_card.h"
#include "components/person_header.h"
#include "context/app_context.h"
#include "models/number_format.h"

namespace {

// An empty text counts as missing, so a field saved as "" gets no row, just like one with no
// value.
bool isSet(const std::optional<QString>& v) {
    return v && !v->isEmpty();
}

CompactRow* row(const QString& label, const QString& value,
                CompactRow::Style style = CompactRow::Style::Plain) {
    return new CompactRow(label, value, CompactRow::kNarrowLabelWidth, style);
}

}  // namespace

StudentDetailsView::StudentDetailsView(AppContext& context, QWidget* parent)
    : PanelScrollArea(parent), m_context(context) {
    setObjectName(QStringLiteral("studentDetails"));
    // The body follows the width of the view, which is why no horizontal scroll bar is needed.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void StudentDetailsView::setStudent(StudentPtr student) {
    m_student = std::move(student);
    build();
}

// Compares objects, not contents: another object under the same id causes a rebuild, and so does a
// guardian that has appeared or vanished since the last build. Without a student or a parent link
// there is no guardian to compare.
void StudentDetailsView::redraw() {
    if (!m_student || !m_student->parentId)
        return;
    if (m_context.parentProvider().findParentById(*m_student->parentId) != m_guardian)
        build();
}

// The cards are created as direct children of the body, so their creation order is the order
// shown. Before the first setStudent() there is no body and the list is empty.
QList<InfoCard*> StudentDetailsView::cards() const {
    return m_body ? m_body->findChildren<InfoCard*>(Qt::FindDirectChildrenOnly)
                  : QList<InfoCard*>();
}

void StudentDetailsView::build() {
    // Made inside the view, so it takes the window's palette before its labels do.
    m_body = new QWidget(viewport());
    m_body->setObjectName(QStringLiteral("detailsBody"));
    m_body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The old avatar goes away with the old body, so the pointer is dropped now; with no student
    // it stays null.
    m_avatar = nullptr;
    m_guardian = nullptr;
    const StudentPtr s = m_student;
    if (!s) {
        column->addStretch();
        // An empty body still has to be set, or the previous student would remain on view.
        setWidget(m_body);
        return;
    }

    auto* header = new PersonHeader(m_context.images(), ChipColors::blue(), m_body);
    header->chip()->setObjectName(QStringLiteral("classChip"));
    // Class "10", section "A" and roll "5" read "Class 10-A • Roll 5"; a student without an id
    // reads "ID: N/A".
    header->setPerson(s->photoPath, s->name,
                      QStringLiteral("ID: ") + s->studentId.value_or(QStringLiteral("N/A")),
                      QStringLiteral("Class ") + s->className + u'-' + s->section +
                          QStringLiteral(" \u2022 Roll ") + s->rollNumber,
                      s->name + QStringLiteral(" Photo"));
    m_avatar = header->avatar();
    column->addWidget(header);

    auto* academic =
        new InfoCard(QStringLiteral("Academic Information"), Icon::HatGraduation, m_body);
    academic->setObjectName(QStringLiteral("academicCard"));
    academic->addRow(row(QStringLiteral("Class"), s->className + u'-' + s->section));
    academic->addRow(row(QStringLiteral("Roll Number"), s->rollNumber));
    if (isSet(s->gender))
        academic->addRow(row(QStringLiteral("Gender"), *s->gender));
    column->addWidget(academic);

    // The card is made only if at least one of its four rows will be. The fees are tested for
    // presence, not amount, so a fee of 0 still gets its row.
    if (s->registrationFee || s->monthlyFee || isSet(s->registrationRemarks) ||
        isSet(s->feeRemarks)) {
        auto* fees = new InfoCard(QStringLiteral("Fee Information"), Icon::Money, m_body);
        fees->setObjectName(QStringLiteral("feeCard"));
        if (s->registrationFee)
            fees->addRow(row(QStringLiteral("Registration Fee"),
                             number_format::twoDecimals(*s->registrationFee)));
        if (s->monthlyFee)
            fees->addRow(
                row(QStringLiteral("Monthly Fee"), number_format::twoDecimals(*s->monthlyFee)));
        if (isSet(s->registrationRemarks))
            fees->addRow(row(QStringLiteral("Registration Remarks"), *s->registrationRemarks,
                             CompactRow::Style::Remarks));
        if (isSet(s->feeRemarks))
            fees->addRow(
                row(QStringLiteral("Fee Remarks"), *s->feeRemarks, CompactRow::Style::Remarks));
        column->addWidget(fees);
    }

    // Kept in the member for redraw() to compare. A link to a parent the provider does not hold
    // leaves it null, and the guardian card is left out.
    if (s->parentId)
        m_guardian = m_context.parentProvider().findParentById(*s->parentId);
    if (const ParentPtr& p = m_guardian) {
        auto* guardian =
            new InfoCard(QStringLiteral("Guardian Information"), Icon::PeopleCommunity, m_body);
        guardian->setObjectName(QStringLiteral("guardianCard"));
        // The relationship serves as the label of the name, for example "Father" beside the
        // parent's name, and "Guardian" is used when none is set.
        guardian->addRow(
            row(isSet(p->relationship) ? *p->relationship : QStringLiteral("Guardian"), p->name));
        if (isSet(p->phone))
            guardian->addRow(row(QStringLiteral("Phone"), *p->phone));
        if (isSet(p->email))
            guardian->addRow(row(QStringLiteral("Email"), *p->email));
        if (isSet(p->relationship))
            guardian->addRow(row(QStringLiteral("Relationship"), *p->relationship));
        column->addWidget(guardian);
    }

    if (isSet(s->address)) {
        auto* contact = new InfoCard(QStringLiteral("Contact Information"), Icon::Location, m_body);
        contact->setObjectName(QStringLiteral("contactCard"));
        contact->addRow(row(QStringLiteral("Address"), *s->address));
        column->addWidget(contact);
    }
    // Keeps the cards at the top when they are shorter than the view.
    column->addStretch();
    // Replaces (and deletes) the previous body.
    setWidget(m_body);
}
