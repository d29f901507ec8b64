#pragma once

#include "components/form_fields.h"

#include "providers/parent_provider.h"
#include "providers/student_provider.h"

#include <QScrollArea>

class AppContext;
class Avatar;
class InfoCard;
class QLabel;
class QVBoxLayout;

// The read-only view of a student in the students panel: the header card with
// the photo, name, id and class chip, then the academic, fee, guardian and
// contact cards, drawn from the record given. A click on the photo opens it
// large.
class StudentDetailsView : public PanelScrollArea {
    Q_OBJECT
public:
    explicit StudentDetailsView(AppContext& context, QWidget* parent = nullptr);

    // Draws the student; the guardian as the parent store holds it now.
    void setStudent(StudentPtr student);
    // Draws again when the guardian the store holds is no longer the one shown.
    void redraw();
    const StudentPtr& student() const { return m_student; }

    Avatar* avatar() const { return m_avatar; }
    // The information cards shown, in order.
    QList<InfoCard*> cards() const;

private:
    void build();

    AppContext& m_context;
    StudentPtr m_student;
    ParentPtr m_guardian;
    QWidget* m_body = nullptr;
    Avatar* m_avatar = nullptr;
};
