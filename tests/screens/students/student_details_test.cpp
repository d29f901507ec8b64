// The read-only student view: which cards and rows it draws from a record, and the photo.
#include "support/screen_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include "components/avatar.h"
#include "components/info_card.h"
#include "components/photo_dialog.h"
#include "providers/parent_provider.h"
#include "screens/students/student_details_view.h"
#include "support/seed.h"

namespace {

// Puts the view into a shown window and reads it back as text, so a test can compare everything
// drawn with one list.
class StudentDetailsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_view = new StudentDetailsView(*m_app->context, m_window.get());
        m_window->layout()->addWidget(m_view);
        m_window->show();
    }

    // Each card's title, then its rows as "label=value" ("~" marks the remarks style).
    QStringList describe() const {
        // Titles stand at the margin and rows are indented by two spaces, so a row cannot pass for
        // a title. A fee remark becomes "  Fee Remarks~=Staff child", an ordinary row "
        // Class=5-A". The order is that of the view, so swapped cards or rows fail as well.
        QStringList out;
        for (InfoCard* card : m_view->cards()) {
            out << card->title();
            for (QWidget* w : card->rows()) {
                auto* row = qobject_cast<CompactRow*>(w);
                out << QStringLiteral("  ") + row->label() +
                           (row->style() == CompactRow::Style::Remarks ? QStringLiteral("~=")
                                                                       : QStringLiteral("=")) +
                           row->value();
            }
        }
        return out;
    }
    // A missing label gives "(none)", which keeps it apart from one that is present but empty.
    QString header(const char* name) const {
        auto* label = m_view->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("(none)");
    }

    // Not owned here: the window is its parent and deletes it.
    StudentDetailsView* m_view = nullptr;
};

// Completes a record for the view. Class, section and roll number are overwritten in every case,
// which keeps the academic card constant; the name is filled in only where the test left it empty.
StudentPtr student(StudentModel s) {
    if (s.name.isEmpty())
        s.name = QStringLiteral("Ali Raza");
    s.className = QStringLiteral("5");
    s.section = QStringLiteral("A");
    s.rollNumber = QStringLiteral("3");
    return std::make_shared<const StudentModel>(std::move(s));
}

TEST_F(StudentDetailsTest, DrawsTheCardsOfWhatTheRecordHolds) {
    const qint64 guardian = seed::parent(
        db(), {.name = QStringLiteral("Sara Khan"), .phone = QStringLiteral("0300-1")});
    const qint64 mother = seed::parent(db(), {.name = QStringLiteral("Hina"),
                                              .email = QStringLiteral("hina@mail.pk"),
                                              .relationship = QStringLiteral("Mother")});
    // The parents were written straight to the database, so the provider has to read them before
    // the view can find one by its id.
    await(m_app->context->parentProvider().refreshAllParents());
    // Class and section share one row, so "5" and "A" come out as "5-A".
    const QStringList academic = {QStringLiteral("Academic Information"),
                                  QStringLiteral("  Class=5-A"), QStringLiteral("  Roll Number=3")};
    struct Case {
        const char* what;
        StudentModel record;
        QStringList after;  // the cards after the academic card
    };
    // A card appears only when the record has something for it, and an unset field draws no row. A
    // fee of 0.0 is set, though, and shows as "0.00". A parent without a relationship is labelled
    // "Guardian"; with one, the relationship itself is the label and also gets its own row.
    const std::vector<Case> cases = {
        {"bare", {}, {}},
        {"only a monthly fee",
         {.monthlyFee = 1500.0},
         {QStringLiteral("Fee Information"), QStringLiteral("  Monthly Fee=1500.00")}},
        {"fees and remarks",
         {.registrationFee = 2500.5,
          .monthlyFee = 0.0,
          .registrationRemarks = QStringLiteral("Waived half"),
          .feeRemarks = QStringLiteral("Staff child")},
         {QStringLiteral("Fee Information"), QStringLiteral("  Registration Fee=2500.50"),
          QStringLiteral("  Monthly Fee=0.00"),
          QStringLiteral("  Registration Remarks~=Waived half"),
          QStringLiteral("  Fee Remarks~=Staff child")}},
        {"a parent the store does not hold", {.parentId = 999}, {}},
        {"a guardian without relationship",
         {.parentId = guardian},
         {QStringLiteral("Guardian Information"), QStringLiteral("  Guardian=Sara Khan"),
          QStringLiteral("  Phone=0300-1")}},
        {"a mother",
         {.parentId = mother},
         {QStringLiteral("Guardian Information"), QStringLiteral("  Mother=Hina"),
          QStringLiteral("  Email=hina@mail.pk"), QStringLiteral("  Relationship=Mother")}},
        {"an address",
         {.address = QStringLiteral("12 Canal Road\nLahore")},
         {QStringLiteral("Contact Information"),
          QStringLiteral("  Address=12 Canal Road\nLahore")}},
    };
    // The same view takes each record in turn, so a case also fails if cards of the one before are
    // left behind. The unknown parent, for example, follows a record with a full fee card.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_view->setStudent(student(c.record));
        EXPECT_EQ(describe(), academic + c.after);
    }

    // Gender has no card of its own: it joins the academic card as a further row, right after the
    // roll number.
    m_view->setStudent(student({.gender = QStringLiteral("Male")}));
    EXPECT_EQ(describe(), academic + QStringList{QStringLiteral("  Gender=Male")});
}

// A name that looks like markup must be shown with its tags.
TEST_F(StudentDetailsTest, HeaderShowsNameIdAndClassAsPlainText) {
    m_view->setStudent(student({.name = QStringLiteral("<b>Ali</b>")}));
    EXPECT_EQ(header("detailsName"), QStringLiteral("<b>Ali</b>"));
    EXPECT_EQ(m_view->findChild<QLabel*>(QStringLiteral("detailsName"))->textFormat(),
              Qt::PlainText);
    EXPECT_EQ(header("detailsId"), QStringLiteral("ID: N/A"));
    EXPECT_EQ(header("classChip"), QStringLiteral("Class 5-A \u2022 Roll 3"));
    m_view->setStudent(student({.studentId = QStringLiteral("004217")}));
    // The id is text, so its leading zeros are kept.
    EXPECT_EQ(header("detailsId"), QStringLiteral("ID: 004217"));
}

TEST_F(StudentDetailsTest, ThePhotoOpensLargeOrSaysThereIsNone) {
    const QString photo = writeImage(QStringLiteral("kid.png"), QSize(600, 300));
    struct Case {
        const char* what;
        std::optional<QString> photoPath;
        bool present;
    };
    // A path whose file is gone must look the same as no path at all, both in the avatar and in
    // the dialog.
    const Case cases[] = {
        {"a photo", photo, true},
        {"a path whose file is gone", path(QStringLiteral("gone.png")), false},
        {"no photo", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_view->setStudent(student({.name = QStringLiteral("Ali"), .photoPath = c.photoPath}));
        Avatar* avatar = m_view->avatar();
        // The picture is loaded in the background; before loading ends, hasPhoto() would not yet
        // tell a missing photo from a slow one.
        ASSERT_TRUE(waitUntil([&] { return !avatar->isLoading(); }));
        EXPECT_EQ(avatar->hasPhoto(), c.present);
        EXPECT_EQ(avatar->isBadgeVisible(), c.present);
        // The hand cursor shows without a photo too, because the click opens the dialog in either
        // case.
        EXPECT_EQ(avatar->cursor().shape(), Qt::PointingHandCursor);

        QTest::mouseClick(avatar, Qt::LeftButton);
        PhotoDialog* dialog = nullptr;
        // The dialog is found as the active modal widget, and it loads its own picture, so the
        // wait covers both its opening and its loading.
        ASSERT_TRUE(waitUntil([&] {
            dialog = qobject_cast<PhotoDialog*>(QApplication::activeModalWidget());
            return dialog && !dialog->isLoading();
        }));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Ali Photo"));
        EXPECT_EQ(dialog->hasPhoto(), c.present);
        auto* none = dialog->findChild<QLabel*>(QStringLiteral("noPhoto"));
        // The label exists with the same text in every case; its visibility alone makes the
        // difference.
        EXPECT_EQ(none->isVisible(), !c.present);
        EXPECT_EQ(none->text(), QStringLiteral("No photo available"));
        // A QPointer turns null when its object is deleted, so the wait below shows that closing
        // destroys the dialog and does not just hide it. It also keeps the next case from finding
        // this dialog again.
        QPointer<PhotoDialog> alive(dialog);
        dialog->findChild<QAbstractButton*>(QStringLiteral("Close"))->click();
        EXPECT_TRUE(waitUntil([&] { return !alive; }));
    }
}

}  // namespace
