// The student panel in its modes, light and dark. With HALCYN_SCREENSHOT_DIR set, the
// pictures are saved there to be looked at; the checks hold either way.
#include "support/screen_test.h"

#include <QApplication>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "components/avatar.h"
#include "components/photo_dialog.h"
#include "fluent/auto_suggest_box.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "providers/class_provider.h"
#include "providers/parent_provider.h"
#include "providers/student_provider.h"
#include "screens/students/quick_class_dialog.h"
#include "screens/students/quick_parent_form.h"
#include "screens/students/student_details_view.h"
#include "screens/students/student_form.h"
#include "support/fake_file_dialogs.h"
#include "support/seed.h"
#include "utilities/custom_theme.h"

namespace {

// Each test runs twice, with the parameter true for the dark theme. The fixture shows the form in
// a panel-sized window, and the tests change its state, let it settle and take a picture.
class StudentFormPicturesTest : public ScreenTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The theme the picture is named for, before anything is shown, as the program
        // applies it before it builds its window (the base set the light one).
        fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), GetParam()));
        m_window->resize(480, 1100);
        // As on the students page: the window is up before the panel's form is made.
        m_window->show();
        // Waits until the window is really on screen, so the form is built into a window that is
        // already exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_form = new StudentForm(*m_app->context, m_window.get());
        m_window->layout()->addWidget(m_form);
    }
    // The theme is a single instance for the whole process, so the light one is restored for the
    // tests that follow a dark run.
    void TearDown() override {
        ScreenTest::TearDown();
        fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
    }
    // Adds the theme to the scene, as in "form_add_dark", so the two runs do not write over each
    // other's pictures.
    QString name(const char* scene) const {
        return QString::fromLatin1(scene) +
               (GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light"));
    }
    // A picture with some shape to it, so cropping and fitting can be judged.
    QString writePortrait(const QString& file, QSize size) const {
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, size.width(), size.height());
        g.setColorAt(0, QColor(0x2B, 0x88, 0xD8));
        g.setColorAt(1, QColor(0x10, 0x7C, 0x10));
        p.fillRect(image.rect(), g);
        p.setBrush(QColor(0xF7, 0xC5, 0x9F));
        p.setPen(Qt::NoPen);
        // The circle is scaled to the shorter side and sits a little above the middle. For 600 x
        // 800 the radius is 600 / 4 = 150 and the centre is (300, 325).
        const int r = std::min(size.width(), size.height()) / 4;
        p.drawEllipse(QPoint(size.width() / 2, size.height() / 2 - r / 2), r, r);
        // Painting is finished before the image is written to disk.
        p.end();
        const QString out = path(file);
        image.save(out);
        return out;
    }
    // Runs the event loop for a moment so that pending layouts and repaints are done before a
    // picture is taken or a size is read.
    void settle() {
        QTest::qWait(60);
        QCoreApplication::processEvents();
    }
    // Saves the picture named for the scene and the theme, which it must show: most of it is
    // dark in the dark theme and light in the light one.
    void picture(QWidget* widget, const char* scene) {
        // Every fourth pixel in both directions is enough to find the commonest colour: a 480 x
        // 1100 window gives 120 x 275 = 33000 samples.
        const QImage shot = widget->grab().toImage();
        QHash<QRgb, int> counts;
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4) ++counts[shot.pixel(x, y)];
        // Zero is a fully transparent colour with no count of its own in an opaque picture, so the
        // first colour met replaces it.
        QRgb most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(most))
                most = it.key();
        // Lightness runs from 0 to 255, and under 128 counts as dark. The failure is not fatal, so
        // the picture is still handed on and can be looked at.
        EXPECT_EQ(QColor(most).lightness() < 128, GetParam())
            << scene << ": " << QColor(most).name().toStdString();
        screenshot(widget, name(scene));
    }
    // The form never needs a sideways scroll in the panel.
    void expectFitsWidth() {
        // Compares the least width the content can shrink to with the width on view; anything
        // wider would need the sideways scroll.
        auto* scroll = m_form->findChild<QScrollArea*>(QStringLiteral("formScroll"));
        ASSERT_NE(scroll, nullptr);
        EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width());
    }

    StudentForm* m_form = nullptr;
};

// Walks one form through its states in the order a user might meet them: empty, filled, edited
// with an error, then the read-only details of a full and of a bare record. The states follow on
// from each other, so a new step must leave the form ready for the next.
TEST_P(StudentFormPicturesTest, AddEditAndDetails) {
    auto h = db();
    seed::schoolClass(h, {.className = QStringLiteral("5")});
    seed::schoolClass(h, {.className = QStringLiteral("6"), .section = QStringLiteral("B")});
    // Without a WHERE clause this gives both classes the same fees, so class 5 has a registration
    // fee of 1000 for the changed fee further down.
    seed::exec(h, QStringLiteral("UPDATE classes SET registration_fee = 1000, monthly_fee = 500"));
    const qint64 mother = seed::parent(h, {.name = QStringLiteral("Hina Tariq"),
                                           .phone = QStringLiteral("0300-1234567"),
                                           .email = QStringLiteral("hina.tariq@mail.pk"),
                                           .relationship = QStringLiteral("Mother")});
    // This parent and the next have names starting with "ha", the letters typed into the parent
    // box later, so the list has something to show.
    seed::parent(h, {.name = QStringLiteral("Hamid Ali"), .phone = QStringLiteral("0333-7654321")});
    seed::parent(h, {.name = QStringLiteral("Haris Butt")});
    const QString photo = writePortrait(QStringLiteral("portrait.png"), QSize(600, 800));
    const qint64 full = seed::student(h, {.name = QStringLiteral("Ayesha Tariq"),
                                          .className = QStringLiteral("5"),
                                          .studentId = QStringLiteral("482913"),
                                          .parentId = mother,
                                          .rollNumber = QStringLiteral("12")});
    // Sets the columns that the seeding call above leaves out. The two placeholders are filled in
    // order: the photo's path, then the id.
    seed::exec(h,
               QStringLiteral("UPDATE students SET gender = 'Female', registration_fee = 1000, "
                              "monthly_fee = 1500, fee_remarks = 'Sibling discount agreed with "
                              "the principal', address = '12 Canal Road, Lahore', photo_path = ? "
                              "WHERE id = ?"),
               {photo, full});
    const qint64 bare = seed::student(h, {.name = QStringLiteral("Bilal Ahmed"),
                                          .className = QStringLiteral("6"),
                                          .section = QStringLiteral("B")});
    StudentProvider& students = m_app->context->studentProvider();
    // The rows were written directly to the database, so the providers must load them before the
    // form can offer or find them.
    await(students.loadStudents());
    await(m_app->context->classProvider().refreshAllClasses());
    await(m_app->context->parentProvider().refreshAllParents());
    // Gives a null pointer for an id that was not loaded.
    auto byId = [&](qint64 id) {
        for (const StudentPtr& s : students.students())
            if (s->id == id)
                return s;
        return StudentPtr();
    };

    m_form->setInputs(nullptr, false, true);
    // The id for a new student arrives some time after the form opens, and the picture should show
    // it.
    ASSERT_TRUE(waitUntil([&] { return m_form->formStudentId().has_value(); }));
    settle();
    expectFitsWidth();
    picture(m_window.get(), "form_add");

    // Filled: a class with fees, a changed fee, a photo, the parent list and the card.
    auto* classes = m_form->findChild<fluent::ComboBox*>(QStringLiteral("classBox"));
    classes->choose(classes->findText(QStringLiteral("5 - A")));
    auto* fee = m_form->findChild<fluent::TextFormBox*>(QStringLiteral("registrationFeeBox"));
    // Typing 800 where the class asks for 1000 makes the fee differ from the standard one, which
    // is what brings up the registration remarks expected below.
    fee->lineEdit()->clear();
    QTest::keyClicks(fee->editor(), QStringLiteral("800"));
    // The answer is queued before the click, because the fake file dialog takes it when the button
    // asks for a file.
    m_app->fileDialogs->queueOpenImage(photo);
    m_form->findChild<fluent::Button*>(QStringLiteral("choosePhoto"))->click();
    auto* frame = m_form->findChild<Avatar*>(QStringLiteral("photoFrame"));
    ASSERT_TRUE(waitUntil([&] { return frame->hasPhoto(); }));
    m_form->findChild<fluent::IconButton*>(QStringLiteral("parentToggle"))->click();
    auto* parentBox = m_form->findChild<fluent::AutoSuggestBox*>(QStringLiteral("parentBox"));
    // The suggestion list belongs to typing, so the box gets the focus and real key presses
    // instead of a text set from code.
    parentBox->textBox()->setFocus();
    QTest::keyClicks(parentBox->textBox(), QStringLiteral("ha"));
    settle();
    EXPECT_TRUE(parentBox->isPopupShown());
    EXPECT_TRUE(m_form->isRegistrationRemarksShown());
    expectFitsWidth();
    picture(m_window.get(), "form_add_filled");
    // The list would otherwise still lie over the form in the next scenes.
    parentBox->suggestionList()->hide();

    m_form->setInputs(byId(full), true, true);
    settle();
    auto* nameBox = m_form->findChild<fluent::TextFormBox*>(QStringLiteral("nameBox"));
    // An empty name makes saving stop at the field with its message, so the picture shows the edit
    // form with an error and the stored record keeps its name for the details.
    nameBox->lineEdit()->clear();
    m_form->findChild<fluent::FilledButton*>(QStringLiteral("saveButton"))->click();
    settle();
    EXPECT_EQ(nameBox->message(), QStringLiteral("Name is required"));
    expectFitsWidth();
    picture(m_window.get(), "form_edit");

    m_form->setInputs(nullptr, false, false);
    m_form->setInputs(byId(full), false, true);
    // The avatar may not exist yet when the details are first asked for, so its pointer is checked
    // before its photo.
    ASSERT_TRUE(waitUntil([&] {
        return m_form->detailsView()->avatar() && m_form->detailsView()->avatar()->hasPhoto();
    }));
    settle();
    picture(m_window.get(), "details_full");
    // Calls the avatar's click directly, without a mouse event; the dialog is then found as the
    // active modal widget.
    m_form->detailsView()->avatar()->clicked();
    PhotoDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        dialog = qobject_cast<PhotoDialog*>(QApplication::activeModalWidget());
        return dialog && dialog->hasPhoto();
    }));
    settle();
    picture(dialog, "photo_dialog");
    QTest::keyClick(dialog, Qt::Key_Escape);

    m_form->setInputs(byId(bare), false, true);
    ASSERT_TRUE(waitUntil([&] { return !m_form->detailsView()->avatar()->isLoading(); }));
    settle();
    // A record with just a class leaves the academic card alone.
    EXPECT_EQ(m_form->detailsView()->cards().size(), 1);
    picture(m_window.get(), "details_bare");
    m_form->detailsView()->avatar()->clicked();
    // There is no photo to wait for here, so the dialog being open is enough.
    ASSERT_TRUE(waitUntil([&] {
        dialog = qobject_cast<PhotoDialog*>(QApplication::activeModalWidget());
        return dialog != nullptr;
    }));
    settle();
    picture(dialog, "photo_dialog_none");
    QTest::keyClick(dialog, Qt::Key_Escape);
}

TEST_P(StudentFormPicturesTest, QuickDialogs) {
    // No section is given, yet the refusal below names 10-A: the seeded class is in section A, and
    // adding 10 with A again is a duplicate.
    seed::schoolClass(db(), {.className = QStringLiteral("10")});
    await(m_app->context->classProvider().refreshAllClasses());
    m_form->setInputs(nullptr, false, true);
    settle();
    m_form->findChild<fluent::IconButton*>(QStringLiteral("quickClassButton"))->click();
    QuickClassDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        dialog = m_window->findChild<QuickClassDialog*>();
        return dialog && dialog->isVisible();
    }));
    QTest::keyClicks(dialog->classNameBox()->editor(), QStringLiteral("10"));
    QTest::keyClicks(dialog->sectionBox()->editor(), QStringLiteral("A"));
    QTest::keyClicks(dialog->descriptionBox()->editor(), QStringLiteral("Morning shift"));
    dialog->addButton()->click();
    // The refusal is shown as a bar on the page, while the dialog stays open with its entries,
    // ready for the picture.
    ASSERT_TRUE(waitUntil([&] { return !bars().isEmpty(); }));
    settle();
    EXPECT_EQ(lastBar(), QStringLiteral("Add Failed: Class 10-A already exists"));
    picture(dialog, "quick_class_failed");
    QTest::keyClick(dialog, Qt::Key_Escape);

    m_form->findChild<fluent::IconButton*>(QStringLiteral("parentToggle"))->click();
    QuickParentForm* card = m_form->quickParentForm();
    ASSERT_NE(card, nullptr);
    // Pressed with nothing typed, so the card shows its required-name message in the picture.
    card->addButton()->click();
    settle();
    EXPECT_EQ(card->nameBox()->message(), QStringLiteral("Name is required"));
    picture(card, "quick_parent_card");
}

// Names the two runs Light and Dark, in that order, in place of plain index numbers.
INSTANTIATE_TEST_SUITE_P(Themes, StudentFormPicturesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
