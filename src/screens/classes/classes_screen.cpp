#include "screens/classes/classes_screen.h"

#include "components/first_frame.h"
#include "components/search_box.h"
#include "context/app_context.h"
#include "fluent/accent_colors.h"
#include "screens/classes/class_form.h"

namespace {

enum Column { SerialNumber, ClassName, Section, Students, Capacity, ClassTeacher, Actions };

const QString kNotAssigned = QStringLiteral("Not assigned");

ListPageSetup classesSetup(ClassProvider& store) {
    ListPageSetup s = ListPageSetup::named(QStringLiteral("Class"), QStringLiteral("Classes"));
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    s.columns = {
        {QStringLiteral("S/N"), 40},
        {QStringLiteral("Class Name"), 0, 1},
        {QStringLiteral("Section"), 70},
        {QStringLiteral("Students"), 70, 1, centre},
        {QStringLiteral("Capacity"), 70, 1, centre},
        {QStringLiteral("Class Teacher"), 0, 1},
        {QStringLiteral("Actions"), 130, 1, centre, true},
    };
    s.header.searchPlaceholder = QStringLiteral("Search classes by name, section, or teacher...");
    s.header.withExport = false;
    s.empty.glyph = Icon::PeopleCommunity;
    s.store = &store;
    s.storePaging = &store;
    s.load = [&store] {
        detach(store.loadPage());
    };
    s.remove = [&store](qint64 id) {
        return store.deleteClass(id);
    };
    s.serialAcrossPages = false;
    s.selection = false;
    // The search box keeps its text and focus while a search it started runs.
    s.ringHidesHeader = false;
    return s;
}

}  // namespace

ClassesScreen::ClassesScreen(AppContext& context, QWidget* parent)
    : RecordListPage(classesSetup(context.classProvider()), context.fileDialogs(),
                     context.timings(), parent),
      m_context(context),
      m_classes(context.classProvider()),
      m_teachers(context.teacherProvider()),
      m_students(context.studentProvider()) {
    setObjectName(QStringLiteral("classesScreen"));
    // The counts follow the students, the teacher column the teachers.
    watch(m_students);
    watch(m_teachers);
    runAfterFirstFrame(this, [this] {
        // What was typed before the first frame is not overtaken by the plain page. The
        // classes come with their counts and teacher names: the page shows no student, and
        // the teachers, read after the classes, are the form's and the search's.
        detach(m_classes.loadPage(storeQuery()));
        detach(m_teachers.loadTeachers());
    });
}

const RecordList<ClassModel>& ClassesScreen::records() const {
    return m_classes.classes();
}

QString ClassesScreen::storeQuery() const {
    const SearchBox* box = header()->searchBox();
    return box ? box->text().trimmed() : QString();
}

QString ClassesScreen::listTitle() const {
    return countedListTitle(QStringLiteral("Classes"), isSearching(), m_classes.classes().size(),
                            m_classes.totalItems());
}

ListFooter ClassesScreen::footer() const {
    return ListFooter::searchResults(isSearching(), visibleRecords().size());
}

std::optional<QString> ClassesScreen::teacherName(const ClassModel& c) const {
    if (!m_teachers.teachersRead())
        return m_classes.listedTeacherName(c);
    const TeacherPtr t = c.teacherId ? m_teachers.getTeacherById(*c.teacherId) : nullptr;
    return t ? std::optional(t->name) : std::nullopt;
}

QStringList ClassesScreen::searchFields(const ClassModel& c) const {
    QStringList fields{c.className.toLower(), c.section.toLower()};
    if (c.description)
        fields.append(c.description->toLower());
    if (const std::optional<QString> teacher = teacherName(c))
        fields.append(teacher->toLower());
    return fields;
}

const void* ClassesScreen::searchDependency(const ClassModel& c) const {
    return c.teacherId ? m_teachers.getTeacherById(*c.teacherId).get() : nullptr;
}

void ClassesScreen::prepare() {
    // The panel shows the class as the store now holds it.
    if (const ClassPtr& shown = state().selectedRecord(); shown && shown->id)
        mutableState().follow(firstWithId(m_classes.classes(), *shown->id));
    // A teacher renamed or gone changes what the search finds, and so do the names of the
    // class store's read while they stand in for the teachers.
    if (m_seenTeachers != m_teachers.teachers() || !m_teachers.teachersRead() ||
        m_seenTeachersRead != m_teachers.teachersRead()) {
        m_seenTeachers = m_teachers.teachers();
        m_seenTeachersRead = m_teachers.teachersRead();
        invalidateSearch();
    }
}

int ClassesScreen::studentCount(const ClassModel& c) const {
    return studentCountOf(c, m_classes, m_students);
}

void ClassesScreen::onQueryChanged(const QString&) {
    // Blanks alone read the plain page again; the page filter still applies them.
    detach(m_classes.loadPage(storeQuery()));
}

TableCell ClassesScreen::cell(const ClassModel& c, int column) const {
    switch (column) {
        case ClassName:
            return TableCell::plain(c.className, 500);
        case Section:
            return TableCell::plain(c.section);
        case Students: {
            const int n = studentCount(c);
            return TableCell::plain(
                QString::number(n), 600,
                n > c.capacity ? fluent::AccentColors::red() : fluent::AccentColors::green());
        }
        case Capacity:
            return TableCell::plain(QString::number(c.capacity));
        case ClassTeacher:
            return TableCell::plain(teacherName(c).value_or(kNotAssigned));
        default:
            return {};
    }
}

QWidget* ClassesScreen::createPanel(QWidget* parent) {
    auto* form = new ClassForm(m_context, parent);
    connect(form, &ClassForm::closeRequested, this, [this] { closePanel(); });
    return form;
}

void ClassesScreen::showInPanel(QWidget* panel) {
    static_cast<ClassForm*>(panel)->setInputs(state().selectedRecord(), state().isEditing(), true);
}
