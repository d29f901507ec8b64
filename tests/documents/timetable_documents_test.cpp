// The printed timetables read back with poppler: page formats, texts, the
// free and break rows, the class names on every page of the whole school's, the
// one-page limit of a class or teacher day, and characters the PDF fonts cannot show.
#include "documents/timetable_documents.h"

#include "support/pdf_readback.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <array>

namespace rules = timetable_rules;
namespace docs = timetable_documents;

namespace {

// One fixed date for all documents, so the printed dates and the file names always read
// 2025-01-31.
const QDate kDay(2025, 1, 31);

// Fills a slot as the tests need it: the class name is "Grade " plus the id, and the time text is
// joined from start and end. Every teacher gets the same id "1", so the tests tell teachers apart
// by name only.
rules::SlotPtr slot(qint64 id, QString classId, QString start, QString end,
                    std::optional<QString> subject = {}, std::optional<QString> teacher = {},
                    bool isBreak = false, std::optional<QString> breakType = {}) {
    auto s = std::make_shared<TimetableSlot>();
    s->id = id;
    s->timetableId = 1;
    s->classId = classId;
    s->className = QStringLiteral("Grade ") + classId;
    s->startTime = start;
    s->endTime = end;
    s->timeSlot = start + QStringLiteral(" - ") + end;
    s->subjectName = subject;
    // Without a teacher both the id and the name stay unset, and a slot like that counts as a free
    // period even when it has a subject.
    if (teacher) {
        s->teacherId = QStringLiteral("1");
        s->teacherName = teacher;
    }
    s->isBreak = isBreak;
    s->breakType = breakType;
    return s;
}

std::shared_ptr<const ClassModel> schoolClass(qint64 id, QString name, QString section) {
    ClassModel c;
    c.id = id;
    c.className = std::move(name);
    c.section = std::move(section);
    return std::make_shared<const ClassModel>(c);
}

QByteArray bytesOf(const pdf::Document& doc) {
    return pdf_readback::render(doc);
}

// Period 1, Period 2, a Lunch break in class 2 only, Period 3.
rules::SlotList day() {
    return {
        slot(1, "1", "8:00 AM", "8:45 AM", QStringLiteral("Maths"), QStringLiteral("Ayesha Khan")),
        slot(2, "1", "8:45 AM", "9:30 AM", QStringLiteral("English")),  // no teacher: free
        slot(3, "2", "9:30 AM", "10:00 AM", {}, {}, true, QStringLiteral("Lunch")),
        slot(4, "1", "10:00 AM", "10:45 AM", QStringLiteral("Urdu"), QStringLiteral("Bilal Ahmed")),
        slot(5, "2", "8:00 AM", "8:45 AM", QStringLiteral("Science"),
             QStringLiteral("Bilal Ahmed")),
    };
}

TEST(TimetableDocumentsTest, ClassDayIsOnePortraitPageWithBreaksAndFreePeriods) {
    const rules::SlotList slots = day();
    // The layout is built from the slots of the whole school, before any filtering. The Lunch slot
    // belongs to class 2, so a layout built from class 1 alone would have no row for it.
    const auto layout = rules::TimetableLayout::build(slots);
    rules::SlotList classOne;
    for (const auto& s : slots)
        if (s->classId == "1")
            classOne.append(s);
    // For class 1 the four rows are Period 1 taught, Period 2 free for lack of a teacher, Lunch,
    // and Period 3 taught. That gives the "Teaching: 2" and "Free: 1" expected below; the break
    // counts in neither.
    const auto rows = rules::scheduleRows(layout, classOne, rules::ScheduleOf::Class);
    const pdf::Document doc = docs::classSchedule(rows, "Grade 5 A", kDay);
    const QByteArray pdf = bytesOf(doc);
    pdf_readback::savePictures(pdf, "timetable_document_class");

    const auto sizes = pdf_readback::pageSizes(pdf);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_NEAR(sizes[0].width(), 595.3, 0.5);
    EXPECT_NEAR(sizes[0].height(), 841.9, 0.5);
    const QString text = pdf_readback::pageTexts(pdf).join('\n');
    for (const char* expected :
         {"Grade 5 A Timetable", "Generated: 2025-01-31", "Teaching: 2", "Free: 1", "Period",
          "Subject", "Teacher", "Timing", "Ayesha Khan", "Free Period", "Lunch", "Period 3"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                  << text.toStdString();
    // The order of the period column.
    const qsizetype p1 = text.indexOf("Period 1");
    const qsizetype p2 = text.indexOf("Period 2");
    const qsizetype lunch = text.indexOf("Lunch");
    const qsizetype p3 = text.indexOf("Period 3");
    EXPECT_TRUE(p1 < p2 && p2 < lunch && lunch < p3);
    // Free periods are set in italics.
    const pdf::LaidOutDocument laid = docs::layoutOnOnePage(doc);
    const auto free = pdf_readback::findText(laid, "Free Period");
    // Must hold before the next lines read the font and colour through the result.
    ASSERT_TRUE(free);
    EXPECT_EQ(free->font, pdf::Font::HelveticaOblique);
    EXPECT_EQ(free->color, 0xFF616161u);
    EXPECT_EQ(pdf_readback::findText(laid, "Lunch")->color, 0xFFEF6C00u);
    EXPECT_EQ(docs::classScheduleFileName("Grade 5 A", kDay), "Grade 5 A_Timetable_2025-01-31.pdf");
}

TEST(TimetableDocumentsTest, TeacherDayNamesTheClassOfEachPeriod) {
    const rules::SlotList slots = day();
    const auto layout = rules::TimetableLayout::build(slots);
    // Bilal teaches class 2 in Period 1 and class 1 in Period 3. He has no slot in Period 2, so
    // that row comes out as his one free period. Slots without a teacher name never compare equal
    // and are left out.
    rules::SlotList bilal;
    for (const auto& s : slots)
        if (s->teacherName == "Bilal Ahmed")
            bilal.append(s);
    const auto rows = rules::scheduleRows(layout, bilal, rules::ScheduleOf::Teacher);
    const QByteArray pdf = bytesOf(docs::teacherSchedule(rows, "Bilal Ahmed", kDay));
    pdf_readback::savePictures(pdf, "timetable_document_teacher");
    const QStringList pages = pdf_readback::pageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    // The class column replaces the teacher column here, so both of his classes must be named.
    for (const char* expected : {"Bilal Ahmed's Schedule", "Class", "Grade 2", "Grade 1",
                                 "Teaching: 2", "Free: 1", "Free Period"})
        EXPECT_TRUE(pages[0].contains(QString::fromLatin1(expected))) << expected;
    EXPECT_EQ(docs::teacherScheduleFileName("Bilal Ahmed", kDay),
              "Bilal Ahmed_Schedule_2025-01-31.pdf");
}

// The rows run on over as many pages as they need, and each page starts with the names of
// the classes whose columns it holds, so that no page's columns are nameless.
TEST(TimetableDocumentsTest, CompleteTimetableFlowsOverLandscapePagesEachNamingItsClasses) {
    rules::SlotList slots;
    qint64 id = 1;
    // Thirty rows of five minutes, the fourth a break in class 1 only.
    for (int r = 0; r < 30; ++r) {
        // Row r starts 5 * r minutes after 8:00: the break row, r = 3, at 8:15 and the last, r =
        // 29, at 10:25.
        const QTime start = QTime(8, 0).addSecs(r * 5 * 60);
        const QString from = rules::formatTimeOfDay(start);
        const QString to = rules::formatTimeOfDay(start.addSecs(5 * 60));
        for (const char* c : {"1", "2", "3"}) {
            // At the break time only class 1 gets a slot. The other two have none, and the
            // document must still show the break in their columns.
            if (r == 3 && QLatin1String(c) == QLatin1String("1"))
                slots.append(slot(id++, c, from, to, {}, {}, true, QStringLiteral("Break")));
            else if (r != 3)
                slots.append(slot(id++, c, from, to, QStringLiteral("Maths"),
                                  QStringLiteral("Teacher %1").arg(c)));
        }
    }
    const auto layout = rules::TimetableLayout::build(slots);
    const docs::ClassList classes{schoolClass(1, "Grade 1", "A"), schoolClass(2, "Grade 2", "B"),
                                  schoolClass(3, "Grade 3", "C")};
    const QByteArray pdf = bytesOf(docs::completeTimetable(classes, layout, kDay));
    pdf_readback::savePictures(pdf, "timetable_document_complete");

    const auto sizes = pdf_readback::pageSizes(pdf);
    ASSERT_GE(sizes.size(), 2u);
    for (const QSizeF& s : sizes) {
        EXPECT_NEAR(s.width(), 841.9, 0.5);
        EXPECT_NEAR(s.height(), 595.3, 0.5);
    }
    const QStringList pages = pdf_readback::pageTexts(pdf);
    // Checks that the page count from the sizes and the one from the texts agree before single
    // pages are indexed.
    ASSERT_EQ(pages.size(), qsizetype(sizes.size()));
    EXPECT_TRUE(pages[0].contains("Complete School Timetable"));
    EXPECT_TRUE(pages[0].contains("Generated on: 2025-01-31"));
    // The total counts all thirty rows, the break included, while the numbering of periods skips
    // the break and ends at 29.
    EXPECT_TRUE(pages[0].contains("Total Classes: 3 | Total Periods: 30"));
    // The pattern needs the three class names next to each other with only blanks between, so it
    // finds the heading row and not names scattered over the page.
    for (const QString& page : pages)
        EXPECT_TRUE(page.contains("TIMING") &&
                    page.contains(QRegularExpression("Grade 1\\s+Grade 2\\s+Grade 3")))
            << page.toStdString();
    // The title stands on the first page only; later pages repeat just the column headings.
    EXPECT_FALSE(pages[1].contains("Complete School Timetable"));
    EXPECT_TRUE(pages.last().contains("Period 29"));
    // The break row reads BREAK in every class, and the period after it is Period 4.
    const QString first = pages[0];
    // One for each class makes three, so at least one more must stand on the page besides those in
    // the class columns.
    EXPECT_GE(first.count("BREAK"), 4);
    EXPECT_LT(first.indexOf("Period 3"), first.indexOf("BREAK"));
    EXPECT_LT(first.indexOf("BREAK"), first.indexOf("Period 4"));
    EXPECT_TRUE(first.contains("Teacher 2"));
    EXPECT_EQ(docs::completeTimetableFileName(kDay), "Complete_School_Timetable_2025-01-31.pdf");
}

TEST(TimetableDocumentsTest, SixtyNarrowColumnsStillMakeADocument) {
    rules::SlotList slots;
    docs::ClassList classes;
    // Far more classes than one page has columns for. Only the existence of pages is checked here;
    // how the classes are shared out is the subject of the next test.
    for (int c = 1; c <= 60; ++c) {
        classes.append(schoolClass(c, QStringLiteral("Grade %1").arg(c), "A"));
        slots.append(slot(c, QString::number(c), "8:00 AM", "8:45 AM",
                          QStringLiteral("Mathematics"), QStringLiteral("Some Teacher")));
    }
    const auto layout = rules::TimetableLayout::build(slots);
    const QByteArray pdf = bytesOf(docs::completeTimetable(classes, layout, kDay));
    EXPECT_FALSE(pdf_readback::pageSizes(pdf).empty());
}

// 48 sections: twelve class columns of at least 60 points a page, the time column on each.
TEST(TimetableDocumentsTest, CompleteTimetableContinuesItsClassesOnFollowingPages) {
    rules::SlotList slots;
    docs::ClassList classes;
    for (int c = 1; c <= 48; ++c) {
        classes.append(schoolClass(c, QStringLiteral("Grade %1").arg(c), "A"));
        slots.append(slot(c, QString::number(c), "8:00 AM", "8:45 AM", QStringLiteral("Urdu"),
                          QStringLiteral("Teacher %1").arg(c)));
        // Ids of the second period start at 101, clear of the 1 to 48 used for the first.
        slots.append(slot(100 + c, QString::number(c), "8:45 AM", "9:30 AM",
                          QStringLiteral("Maths"), QStringLiteral("Teacher %1").arg(c)));
    }
    const auto layout = rules::TimetableLayout::build(slots);
    const QByteArray pdf = bytesOf(docs::completeTimetable(classes, layout, kDay));
    pdf_readback::savePictures(pdf, "timetable_document_48_classes");
    const QStringList pages = pdf_readback::pageTexts(pdf);
    // 48 classes at twelve to a page make four pages, and two rows are too few to add any more.
    ASSERT_EQ(pages.size(), 4);
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        const QString& page = pages.at(p);
        // Compares in both directions: the title must be on the first page and must be missing
        // from the others.
        EXPECT_EQ(page.contains("Complete School Timetable"), p == 0);
        EXPECT_TRUE(page.contains("TIMING"));
        EXPECT_TRUE(page.contains("Period 1"));
        EXPECT_TRUE(page.contains("Period 2"));
        for (int c = 1; c <= 48; ++c) {
            // Integer division gives the page of a class: class 12 gives 11 / 12 = 0, class 13
            // gives 12 / 12 = 1, and class 48 gives 47 / 12 = 3.
            const bool here = (c - 1) / 12 == p;
            // The word boundary keeps "Teacher 1" from being found in "Teacher 12". Each class
            // must be on its own page and on no other.
            EXPECT_EQ(page.contains(QRegularExpression(QStringLiteral("\\bTeacher %1\\b").arg(c))),
                      here)
                << c;
        }
        // One cell for each of the twelve classes on the page, so none is dropped or drawn twice.
        EXPECT_EQ(page.count("Urdu"), 12);
        EXPECT_EQ(page.count("Maths"), 12);
    }
}

// Where the page has room, a subject stands whole in its class's column: a page takes fewer
// classes than would fit at 60 points when their words need more. A time never breaks before
// its AM or PM, in the whole school's timetable and in a class's day alike.
TEST(TimetableDocumentsTest, SubjectsAndTimesAreNeverBrokenWhereThePageHasRoom) {
    const QList<std::array<QString, 4>> periods{
        {"8:00 AM", "8:45 AM", "Mathematics", "Muhammad Abdullah"},
        {"10:15 AM", "11:00 AM", "Geography", "Ayesha Khan"}};
    rules::SlotList slots;
    docs::ClassList classes;
    qint64 id = 1;
    // Twelve classes are as many as one page took in the test before. A second page here can
    // therefore only come from columns made wider for their words.
    for (int c = 1; c <= 12; ++c) {
        classes.append(schoolClass(c, QStringLiteral("Grade %1").arg(c), "A"));
        for (const auto& [start, end, subject, teacher] : periods)
            slots.append(slot(id++, QString::number(c), start, end, subject, teacher));
    }
    const auto layout = rules::TimetableLayout::build(slots);
    const pdf::Document doc = docs::completeTimetable(classes, layout, kDay);
    pdf_readback::savePictures(bytesOf(doc), "timetable_document_whole_words");
    const pdf::LaidOutDocument laid = doc.layout();
    ASSERT_EQ(laid.pages.size(), 2u) << "twelve at 60 points would break Mathematics";
    int mathematics = 0;
    int classNames = 0;
    for (const pdf::LaidOutPage& page : laid.pages) {
        for (const pdf::DrawOp& op : pdf_readback::textOps(page)) {
            // The whole drawn text must equal the word, so a subject split over two lines is not
            // counted. With one such lesson for each class the sum must be twelve.
            mathematics += op.text == QStringLiteral("Mathematics");
            classNames += op.text.startsWith(QStringLiteral("Grade "));
            // Signs of a time broken in the wrong place: a line that is only "AM", or one that
            // ends in the minutes with its AM left for the next line.
            EXPECT_FALSE(
                op.text == QStringLiteral("AM") || op.text.endsWith(QStringLiteral(":00")) ||
                op.text.endsWith(QStringLiteral(":45")) || op.text.endsWith(QStringLiteral(":15")))
                << op.text.toStdString();
            // U+00A0 is the no-break space; the drawn text must hold ordinary blanks in its place.
            EXPECT_FALSE(op.text.contains(QChar(0xA0))) << "printed as a blank";
        }
    }
    EXPECT_EQ(mathematics, 12);
    // Each class heads one column on one page only, so over both pages the headings add up to the
    // twelve classes.
    EXPECT_EQ(classNames, 12);
    const QString text = pdf_readback::pageTexts(bytesOf(doc)).join(u'\n');
    EXPECT_TRUE(text.contains("8:00 AM -")) << text.toStdString();

    // A class's day in a column too narrow for the whole time.
    const QList<rules::ScheduleRow> rows{{rules::ScheduleRow::Type::Teaching, "Period 1", "Maths",
                                          "Ayesha Khan", "10:15 AM - 11:00 AM", nullptr}};
    for (const pdf::DrawOp& op :
         pdf_readback::textOps(docs::classSchedule(rows, "Grade 5 A", kDay).layout().pages.at(0)))
        EXPECT_NE(op.text, QStringLiteral("AM"));
}

TEST(TimetableDocumentsTest, ADayTooLongForOnePageIsRefusedNotCut) {
    QList<rules::ScheduleRow> rows;
    // Eighty rows cannot fit on one page. The day must be refused with an error, because a page
    // cut short would look like a complete schedule.
    for (int i = 1; i <= 80; ++i)
        rows.append({rules::ScheduleRow::Type::Teaching, QStringLiteral("Period %1").arg(i),
                     "Maths", "Ayesha Khan", "8:00 AM - 8:45 AM", nullptr});
    try {
        docs::layoutOnOnePage(docs::classSchedule(rows, "Grade 5 A", kDay));
        // Reached only when no exception was thrown.
        FAIL() << "an 80-row day was laid out on one page";
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().contains("must fit on one")) << e.message().toStdString();
    }
    // The first twenty of the same rows must pass, which shows that the length was the reason for
    // the refusal and not the contents.
    rows.resize(20);
    EXPECT_EQ(docs::layoutOnOnePage(docs::classSchedule(rows, "Grade 5 A", kDay)).pages.size(), 1u);
}

TEST(TimetableDocumentsTest, ANameOutsideTheFontsIsRefusedWhenLaidOut) {
    // The teacher's name is in Arabic script, which the WinAnsi encoding of the PDF fonts does not
    // cover.
    QList<rules::ScheduleRow> rows{{rules::ScheduleRow::Type::Teaching, "Period 1", "Maths",
                                    QString::fromUtf8("علی"), "8:00 AM - 8:45 AM", nullptr}};
    EXPECT_THROW(docs::layoutOnOnePage(docs::classSchedule(rows, "Grade 5 A", kDay)),
                 pdf::InvalidCharactersError);
    // The WinAnsi extras are fine: a curly apostrophe and an en dash.
    rows[0].other = QString::fromUtf8("O’Brien – Senior");
    EXPECT_NO_THROW(docs::layoutOnOnePage(docs::classSchedule(rows, "Grade 5 A", kDay)));
}

}  // namespace
