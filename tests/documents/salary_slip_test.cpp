/*
 * Builds salary slips from in-memory records, renders them to PDF bytes and checks the size and
 * text of the page that comes back. The cases of the first test share one base record and
 * overwrite only its allowances, deductions, status and paid date before rendering. Texts are
 * looked up as substrings, both those that must be on the page and those that must not. The second
 * test checks the suggested file name alone, without rendering.
 */
#include "documents/salary_slip.h"
#include "documents/slip_pdf.h"

#include "support/pdf_readback.h"

#include <gtest/gtest.h>

// The salary slip's PDF read back: with and without allowances, deductions,
// a paid date, a teacher and a school.

namespace {

SalaryModel salary() {
    SalaryModel s;
    s.id = 3;
    s.teacherId = 7;
    s.month = QStringLiteral("March");
    s.year = 2025;
    s.basicSalary = 25000;
    s.totalSalary = 26000;  // shown as stored, not computed
    s.status = QStringLiteral("pending");
    s.payDate = Timestamp(QDate(2025, 3, 25));
    return s;
}

TEST(SalarySlipTest, ThePdfIsOnePageWithTheRowsTheRecordHas) {
    TeacherModel asma;
    asma.id = 7;
    asma.name = QStringLiteral("Asma Khan");
    asma.subject = QStringLiteral("Physics");
    asma.employeeId = QStringLiteral("T-001");
    // Copied from the full teacher so that the missing employee id is the only difference.
    TeacherModel noId = asma;
    noId.employeeId.reset();
    SchoolModel school;
    school.name = QStringLiteral("Green Valley School");
    school.address = QStringLiteral("1 Main Road");
    school.phone = QStringLiteral("0300-1234567");

    struct Case {
        const char* what;
        const TeacherModel* teacher;
        const SchoolModel* school;
        // An empty value and 0.0 must both leave the row out, so the cases use each of them.
        std::optional<double> allowances, deductions;
        const char* status;
        bool paidDate;
        // The lookup is case-sensitive: "PAID" is the status, while "Paid Date:" is a label.
        QStringList present, absent;
    };
    const Case cases[] = {
        {"pending, nothing extra",
         &asma,
         &school,
         std::nullopt,
         0.0,
         "pending",
         false,
         {"Green Valley School", "1 Main Road", "Phone: 0300-1234567", "SALARY SLIP", "Asma Khan",
          "T-001", "Physics", "March 2025", "25/03/2025", "PENDING", "Basic Salary", "25000.00",
          "Total Salary", "26000.00", "This is a computer generated salary slip."},
         {"Paid Date:", "Allowances", "Deductions", "PAID"}},
        {"paid with allowances and deductions",
         &asma,
         &school,
         1500.0,
         250.0,
         "paid",
         true,
         {"Paid Date:", "03/04/2025", "PAID", "Allowances", "1500.00", "Deductions", "-250.00"},
         {"PENDING"}},
        {"no teacher, no school",
         nullptr,
         nullptr,
         0.0,
         std::nullopt,
         "Pending",
         false,
         {"School Name", "Unknown Teacher", "PENDING"},
         {"Phone:", "Allowances"}},
        {"a teacher without employee id",
         &noId,
         &school,
         std::nullopt,
         std::nullopt,
         "pending",
         false,
         {"N/A", "Physics"},
         {"T-001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SalaryModel s = salary();
        s.allowances = c.allowances;
        s.deductions = c.deductions;
        s.status = QString::fromLatin1(c.status);
        if (c.paidDate)
            s.paidDate = Timestamp(QDate(2025, 4, 3), QTime(11, 0));
        // A null school or teacher is passed on as it is and must give the fallback texts "School
        // Name" and "Unknown Teacher".
        const QByteArray pdf = slip_pdf::bytes(salary_slip::slip(c.school, s, c.teacher));
        if (c.paidDate)
            pdf_readback::savePictures(pdf, QStringLiteral("salary_slip_paid"));
        const QStringList pages = pdf_readback::pageTexts(pdf);
        // Stops the test here, because the lines below index the first page.
        ASSERT_EQ(pages.size(), 1);
        const QSizeF size = pdf_readback::pageSizes(pdf).at(0);
        // A4 portrait in points: 210 mm / 25.4 * 72 = 595.28, and 297 mm gives 841.89.
        EXPECT_NEAR(size.width(), 595.28, 0.01);
        EXPECT_NEAR(size.height(), 841.89, 0.01);
        for (const QString& p : c.present) EXPECT_TRUE(pages[0].contains(p)) << p.toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(pages[0].contains(a)) << a.toStdString();
    }
}

TEST(SalarySlipTest, TheFileNameKeepsTheNameAndSaysUnknownWithoutATeacher) {
    TeacherModel t;
    t.name = QStringLiteral("Asma Khan");
    EXPECT_EQ(salary_slip::fileName(salary(), &t), "Salary_Asma Khan_March_2025.pdf");
    EXPECT_EQ(salary_slip::fileName(salary(), nullptr), "Salary_Unknown_March_2025.pdf");
}

}  // namespace
