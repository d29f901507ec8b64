// Builds the kit's main widgets in light and dark mode. With HALCYN_SCREENSHOT_DIR set, the
// pictures are saved there to be looked at.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QTest>

#include "fluent/auto_suggest_box.h"
#include "fluent/button.h"
#include "fluent/card.h"
#include "fluent/check_box.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/fade_panel.h"
#include "fluent/fluent_icon.h"
#include "fluent/info_bar.h"
#include "fluent/navigation_view.h"
#include "fluent/page.h"
#include "fluent/pickers.h"
#include "fluent/progress.h"
#include "fluent/text_box.h"
#include "support/test_env.h"
#include "utilities/custom_theme.h"

namespace {

using namespace fluent;

// One page of cards with buttons, form fields and indicators is built by a single function and
// shown inside a navigation window, once in light and once in dark mode. The theme is applied
// first, then the window is shown, and a combo popup, a dialog and two pickers are opened over it
// in turn, each closed before the next. Pictures are written only if the environment names a
// folder; without it the run still checks the page colour and the results of the dialog and the
// pickers. The theme is shared by the process, so the test ends by putting the light one back.
void save(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("HALCYN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // Saving a pixmap does not create folders, so the path is made first; mkpath also succeeds
    // when it already exists.
    QDir().mkpath(dir);
    // grab() draws this widget and its children, not the screen, so a dialog or popup that is a
    // window of its own needs a picture of its own.
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Returns a page without a parent, for the caller to place. The widgets are made without one as
// well and get theirs when the layout that holds them is attached to a widget.
QWidget* galleryPage() {
    auto* page = new Page(QStringLiteral("Students Management"), true);
    auto* add = new FilledButton(Icon::Add, QStringLiteral("Add Student"));
    add->setGlyph(Icon::Add);
    page->addHeaderAction(new Button(Icon::ArrowExportLtr, QStringLiteral("Export")));
    page->addHeaderAction(add);

    auto* buttons = new Card();
    auto* title = new QLabel(QStringLiteral("Buttons"));
    setTextStyle(title, TextStyle::BodyStrong);
    buttons->layout()->addWidget(title);
    auto* row = new QHBoxLayout();
    row->addWidget(new Button(QStringLiteral("Cancel")));
    row->addWidget(new FilledButton(QStringLiteral("Complete Setup")));
    auto* disabled = new FilledButton(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    row->addWidget(disabled);
    auto* busy = new FilledButton(QStringLiteral("Complete Setup"));
    // Two busy looks are covered: this one has a text of its own and is disabled, while `ring`
    // below has no text and stays enabled.
    busy->setBusy(true, QStringLiteral("Setting up..."));
    busy->setEnabled(false);
    row->addWidget(busy);
    auto* ring = new FilledButton(QStringLiteral("Export Database"));
    ring->setBusy(true);
    row->addWidget(ring);
    auto* green = new FilledButton(Icon::Payment, QStringLiteral("Mark as Paid"));
    // The number is read as alpha, red, green, blue: 0xFF107C10 is opaque with 16, 124, 16.
    // fromRgb() would ignore the alpha byte.
    green->setFillColor(QColor::fromRgba(0xFF107C10));
    row->addWidget(green);
    auto* del = new Button(Icon::Delete, QStringLiteral("Delete"));
    del->setIconColor(QColor::fromRgba(0xFFE81123));
    row->addWidget(del);
    auto* icon = new IconButton(Icon::Edit);
    icon->setIconColor(QColor::fromRgba(0xFF0078D4));
    row->addWidget(icon);
    row->addWidget(new HyperlinkButton(QStringLiteral("Privacy Policy")));
    // Takes up the spare width, so the buttons are not spread across the card.
    row->addStretch();
    buttons->layout()->addLayout(row);
    page->bodyLayout()->addWidget(buttons);

    auto* form = new Card();
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(16);
    auto* name =
        new TextFormBox(QStringLiteral("School Name *"), QStringLiteral("Enter school name"));
    // Returns a message whatever the text is, so validate() below brings up the error look without
    // any typing. The email box beside it has no validator and shows the normal look.
    name->setValidator([](const QString&) {
        return std::optional<QString>(QStringLiteral("School name is required"));
    });
    name->validate();
    auto* email =
        new TextFormBox(QStringLiteral("Email Address *"), QStringLiteral("Enter email address"));
    email->setText(QStringLiteral("office@halcyn.school"));
    grid->addWidget(name, 0, 0);
    grid->addWidget(email, 0, 1);
    auto* search = new TextBox();
    search->setPlaceholderText(
        QStringLiteral("Search by name, student ID, roll number, or guardian..."));
    search->setLeadingGlyph(Icon::Search);
    search->setClearButtonShown(true);
    // With text in the box there is something to clear, and the text is drawn in place of the
    // placeholder.
    search->setText(QStringLiteral("ali"));
    grid->addWidget(search, 1, 0);
    auto* combo = new ComboBox();
    combo->setPlaceholder(QStringLiteral("Select class"));
    combo->addOption(QStringLiteral("System"), QStringLiteral("System"), Icon::Settings);
    combo->addOption(QStringLiteral("Light"), QStringLiteral("Light"), Icon::WeatherSunny);
    // The test finds this combo box by name, since the page has a second one; renaming it here
    // alone would break the lookup.
    combo->setObjectName(QStringLiteral("themeMode"));
    combo->addOption(QStringLiteral("Dark"), QStringLiteral("Dark"), Icon::WeatherMoon);
    combo->setValue(QStringLiteral("Light"));
    auto* unknown = new ComboBox();
    unknown->setPlaceholder(QStringLiteral("Select class"));
    unknown->addOption(QStringLiteral("Grade 1 - A"), 1);
    // The only option has the value 1, so 99 covers a value that the list does not hold.
    unknown->setValue(99);
    auto* combos = new QHBoxLayout();
    combos->addWidget(combo);
    combos->addWidget(unknown);
    grid->addLayout(combos, 1, 1);
    auto* address =
        new TextFormBox(QStringLiteral("Address *"), QStringLiteral("Enter school address"), 3);
    grid->addWidget(address, 2, 0);
    auto* toggles = new QVBoxLayout();
    auto* check = new CheckBox(QStringLiteral("Active"));
    check->setChecked(true);
    toggles->addWidget(check);
    toggles->addWidget(new CheckBox(QStringLiteral("Select All")));
    auto* radios = new QHBoxLayout();
    auto* teaching = new RadioButton(QStringLiteral("Teaching Period"));
    teaching->setChecked(true);
    radios->addWidget(teaching);
    radios->addWidget(new RadioButton(QStringLiteral("Break/Lunch")));
    toggles->addLayout(radios);
    auto* pickers = new QHBoxLayout();
    auto* date = new DatePicker();
    date->setDate(QDate(2025, 3, 10));
    auto* time = new TimePicker();
    time->setTime(QTime(8, 0));
    pickers->addWidget(date);
    pickers->addWidget(time);
    pickers->addStretch();
    toggles->addLayout(pickers);
    grid->addLayout(toggles, 2, 1);
    form->layout()->addLayout(grid);
    page->bodyLayout()->addWidget(form);

    auto* misc = new Card();
    auto* miscRow = new QHBoxLayout();
    miscRow->addWidget(new ProgressRing(16));
    miscRow->addWidget(new ProgressRing(32));
    miscRow->addWidget(new ProgressRing(48));
    auto* bar = new ProgressBar();
    bar->setValue(40);
    // The stretch of 1 gives the bar the width that its neighbours leave over.
    miscRow->addWidget(bar, 1);
    miscRow->addWidget(new IconView(Icon::ErrorCircle, 48, QColor::fromRgba(0xFFE81123)));
    miscRow->addWidget(new IconView(Icon::HatGraduation, 32));
    auto* dots = new DotsIndicator(10);
    dots->setCurrent(3);
    miscRow->addWidget(dots);
    misc->layout()->addLayout(miscRow);
    auto* fade = new FadePanel();
    auto* fadeLayout = new QVBoxLayout(fade);
    auto* quote = new QLabel(QStringLiteral(
        "Education is the most powerful weapon which you can use to change the world."));
    quote->setWordWrap(true);
    fadeLayout->addWidget(quote);
    // A value part of the way, so the picture shows the panel as it looks during a fade.
    fade->setOpacity(0.6);
    misc->layout()->addWidget(fade);
    page->bodyLayout()->addWidget(misc);

    auto* inPage = new InfoBar(QStringLiteral("Error"),
                               QStringLiteral("Failed to save color setting: disk full"),
                               InfoBarSeverity::Error);
    page->bodyLayout()->addWidget(inPage);
    // Keeps the cards at the top when the page is taller than they are.
    page->bodyLayout()->addStretch();
    return page;
}

// The parameter is the dark flag: false for light, true for dark.
class GalleryTest : public ::testing::TestWithParam<bool> {};

TEST_P(GalleryTest, MainWidgets) {
    const bool dark = GetParam();
    const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
    // The colour is not an argument of getCurrentTheme(), so it is set before the theme is made.
    setPrimaryColor(QColor::fromRgba(0xFF464EB8));
    Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), dark));

    QWidget window;
    window.resize(1280, 860);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* nav = new NavigationView();
    auto* titleBar = new QLabel(QStringLiteral("Halcyn Public School"));
    setTextStyle(titleBar, 18, 500);
    nav->setTitleBar(titleBar);
    const std::pair<Icon, const char*> items[] = {{Icon::Home, "Dashboard"},
                                                  {Icon::People, "Students"},
                                                  {Icon::HatGraduation, "Teachers"},
                                                  {Icon::PeopleCommunity, "Parents"},
                                                  {Icon::Library, "Classes"},
                                                  {Icon::BookOpen, "Subjects"},
                                                  {Icon::CalendarLtr, "Timetable"},
                                                  {Icon::ClipboardTask, "Exams"},
                                                  {Icon::ReceiptMoney, "Fee Challans"},
                                                  {Icon::Money, "Salary Management"},
                                                  {Icon::CalendarStar, "Events"},
                                                  {Icon::Money, "Expenses"}};
    // The function is passed, not a finished page, so the view can make pages itself. All entries
    // share it and differ only in icon and title.
    for (const auto& [glyph, title] : items)
        nav->addItem(glyph, QString::fromLatin1(title), &galleryPage);
    nav->addFooterItem(Icon::Settings, QStringLiteral("Settings"), &galleryPage);
    nav->addFooterItem(Icon::Info, QStringLiteral("About Us"), &galleryPage);
    nav->setSelectedIndex(1);
    layout->addWidget(nav);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    showInfoBar(
        &window, QStringLiteral("Export Successful"),
        QStringLiteral("CSV exported successfully to /home/user/students_1700000000000.csv"),
        InfoBarSeverity::Success, 60000);
    // Runs the event loop for a moment, so that pending layout and paint events are handled before
    // the picture is taken.
    QTest::qWait(50);
    save(&window, QStringLiteral("gallery_") + mode);
    auto* combo = window.findChild<ComboBox*>(QStringLiteral("themeMode"));
    combo->showPopup();
    QTest::qWait(20);
    // The popup is a window apart from the main one; the list's window() leads to it, frame
    // included.
    save(combo->view()->window(), QStringLiteral("combo_popup_") + mode);
    combo->hidePopup();

    // The page area shows the theme's page colour.
    const QImage shot = window.grab().toImage();
    // The picture is of the whole window, so the point is mapped from the content area to it. It
    // has to stay clear of the page's widgets, or their colour would be read. It is used as a
    // pixel position, which agrees with widget units at a device pixel ratio of 1.
    const QPoint inContent = nav->findChild<QWidget*>(QStringLiteral("navigationContent"))
                                 ->mapTo(&window, QPoint(30, 3));
    // rgb() leaves the alpha out, so only the three colour channels are compared.
    EXPECT_EQ(shot.pixelColor(inContent).rgb(), Theme::instance().colors().page.rgb());
    if (dark) {
        // The check above compares the drawing with the theme and would pass if both changed
        // together; this one pins the dark value itself, 30 in each channel.
        EXPECT_EQ(Theme::instance().colors().page.rgba(), 0xFF1E1E1Eu);
    }

    auto* dialog = new ContentDialog(&window, QStringLiteral("Reset Database"));
    dialog->setTitleIcon(Icon::Warning, QColor::fromRgba(0xFFF7630C));
    dialog->addText(
        QStringLiteral("This will delete all existing data and create a fresh database. "
                       "Are you sure you want to continue?"));
    dialog->addCancelButton();
    dialog->addActionButton(QStringLiteral("Reset"));
    // run() gives back a task and does not block, so pictures can be taken while the dialog is
    // open. The task is kept, as its result is read after the dialog closes.
    auto task = dialog->run();
    QTest::qWait(20);
    save(dialog, QStringLiteral("dialog_") + mode);
    save(&window, QStringLiteral("window_with_dialog_") + mode);
    // The bars are asked for on the window while the dialog is open, but the next picture is of
    // the dialog, so they appear in it only if they are placed inside the dialog.
    for (auto severity : {InfoBarSeverity::Info, InfoBarSeverity::Warning}) {
        showInfoBar(&window, QStringLiteral("Partial Success"),
                    QStringLiteral("3 student(s) deleted successfully, 1 failed."), severity,
                    60000);
    }
    QTest::qWait(20);
    save(dialog, QStringLiteral("dialog_with_bars_") + mode);
    // The dialog has to be closed before the wait below, which would otherwise have nothing to end
    // it.
    dialog->reject();
    EXPECT_EQ(await(std::move(task)), QDialog::Rejected);
    // Deleted only after its task has finished, and before the pickers open, so that the active
    // modal widget below is the picker.
    delete dialog;

    // Only a task comes back, so the open picker is reached as the application's active modal
    // widget.
    auto timeTask = pickTime(&window, QTime(13, 5));
    QTest::qWait(20);
    save(QApplication::activeModalWidget(), QStringLiteral("time_picker_") + mode);
    QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    // Escape must give no value at all; handing back the starting 13:05 would look like a choice.
    EXPECT_EQ(await(std::move(timeTask)), std::nullopt);
    // Opened only once the time picker's task has ended, so the lookup below cannot find the
    // earlier picker.
    auto dateTask = pickDate(&window, QDate(2025, 3, 10));
    QTest::qWait(20);
    save(QApplication::activeModalWidget(), QStringLiteral("date_picker_") + mode);
    QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    EXPECT_EQ(await(std::move(dateTask)), std::nullopt);
    // Without this, tests that run later in the same process would start with the dark theme.
    Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
}

// The lambda names the two runs Light and Dark, where gtest would otherwise number them 0 and 1.
// Such names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Modes, GalleryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
