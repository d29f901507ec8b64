#pragma once

#include "fluent/page.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class AppContext;
class QFrame;
class SchoolFields;
class SchoolProvider;

namespace fluent {
class Button;
class FilledButton;
}  // namespace fluent

// The first-run page: the school's basic details, checked and stored as the one school
// record, beside the panel of educational quotations. A failed save explains itself and
// offers a retry or a reset of the database.
class SchoolSetupScreen : public fluent::Page {
    Q_OBJECT
public:
    explicit SchoolSetupScreen(AppContext& context, QWidget* parent = nullptr);

    const std::optional<QString>& logoPath() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QCoro::Task<> saveSchoolDetails();
    QCoro::Task<> resetDatabase();
    // The "Database Error" dialog; true for "Retry", false for "Cancel", none for "Reset Database".
    QCoro::Task<std::optional<bool>> askAfterFailedSave(QString error);
    QWidget* buildForm();
    void refreshBusy();

    AppContext& m_context;
    SchoolProvider& m_school;
    SchoolFields* m_fields;
    fluent::FilledButton* m_complete;
    QFrame* m_divider;
};
