#pragma once

#include "fluent/content_dialog.h"
#include "models/fee_challan_model.h"
#include "models/student_model.h"
#include "platform/timings.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>

#include <optional>

class FeeChallanProvider;
class FileDialogs;
class Launcher;
class QLabel;
class QScrollArea;
class QStackedWidget;
class SchoolProvider;
class SlipView;
namespace fluent {
class Button;
class Card;
class ComboBox;
}  // namespace fluent

// The dialog that creates one fee challan for one student: a month and a
// year (months the database already holds a challan for greyed and refused),
// then the two-copy preview, stored with "Save & Generate" (which then offers
// the PDF) or only saved and opened with "Print & Save".
class FeeChallanDialog : public fluent::ContentDialog {
    Q_OBJECT
public:
    // The challans it stores, the school the slip names, and where its PDF is saved and opened.
    struct Services {
        FeeChallanProvider& store;
        SchoolProvider& school;
        FileDialogs& fileDialogs;
        Launcher& launcher;
    };

    FeeChallanDialog(Services services, Timings timings, StudentModel student,
                     QWidget* parent = nullptr);

    const StudentModel& student() const { return m_student; }
    const std::optional<QString>& selectedMonth() const { return m_selectedMonth; }
    int selectedYear() const { return m_selectedYear; }
    // The months used in the selected year, as last read.
    const QStringList& usedMonths() const { return m_used; }
    // While the latest read of the used months has not come back.
    bool isReadingUsedMonths() const { return m_shownRead != m_reads; }
    bool isShowingPreview() const { return m_generated.has_value(); }

    void generatePreview();
    void back();
    QCoro::Task<> saveChallan();
    QCoro::Task<> printAndSavePdf();

private:
    void chooseMonth(const QVariant& value);
    void chooseYear(const QVariant& value);
    void readUsedMonths();
    QCoro::Task<> readUsedMonthsTask(quint64 read, qint64 year);
    void storeChanged();
    void showSelection();
    void showPreview();
    int barDuration() const;

    Services m_services;
    Timings m_timings;
    FeeChallanProvider& m_store;
    StudentModel m_student;
    QPointer<QWidget> m_anchor;  // where the bars go once the dialog has closed

    std::optional<QString> m_selectedMonth;
    int m_selectedYear;
    QStringList m_used;
    std::optional<FeeChallanModel> m_generated;
    quint64 m_reads = 0;
    quint64 m_shownRead = 0;
    QList<const void*> m_seenChallans;

    QStackedWidget* m_views;
    fluent::ComboBox* m_month;
    fluent::ComboBox* m_year;
    fluent::Card* m_usedNote;
    QLabel* m_usedText;
    fluent::Card* m_selectedNote;
    QLabel* m_selectedText;
    QScrollArea* m_previewArea;
    SlipView* m_slip;
    fluent::Button* m_cancel;
    fluent::Button* m_generate;
    fluent::Button* m_back;
    fluent::Button* m_print;
    fluent::Button* m_save;
};
