#pragma once

#include "components/form_fields.h"

#include "providers/parent_provider.h"
#include "providers/student_provider.h"

#include <QScrollArea>

class AppContext;
class Avatar;
class InfoCard;

// The read-only view of a parent in the parents panel: the header card with
// the photo, name, id and a tag of the relationship and children count, then
// the personal, contact and children cards. The children are the students
// the student store holds with this parent's id, in its order.
class ParentDetailsView : public PanelScrollArea {
    Q_OBJECT
public:
    explicit ParentDetailsView(AppContext& context, QWidget* parent = nullptr);

    void setParentRecord(ParentPtr parent);
    // Draws again from the record given and the students the store holds now.
    void redraw();
    const ParentPtr& parentRecord() const { return m_parent; }

    Avatar* avatar() const;
    // The information cards shown, in order.
    QList<InfoCard*> cards() const;

private:
    void build();

    AppContext& m_context;
    ParentPtr m_parent;
    // The children drawn, to draw again only when they change.
    RecordList<StudentModel> m_children;
    QWidget* m_body = nullptr;
};
