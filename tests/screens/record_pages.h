#pragma once

#include "screens/list_screen_test.h"

#include "providers/class_provider.h"
#include "providers/parent_provider.h"
#include "providers/salary_provider.h"
#include "providers/student_provider.h"
#include "providers/teacher_provider.h"
#include "screens/classes/classes_screen.h"
#include "screens/parents/parents_screen.h"
#include "screens/students/students_screen.h"
#include "screens/teachers/teachers_screen.h"

#include <functional>

// A page in a table of pages: made as the program makes it, over what the program has
// loaded when it shows it, and ready once its stores have answered.
struct PageMaker {
    std::function<ListPageBase*(AppContext&)> make;
    std::function<bool(AppContext&)> ready;
};

inline PageMaker classesPage() {
    return {[](AppContext& context) -> ListPageBase* { return new ClassesScreen(context); },
            [](AppContext& context) {
                return !context.classProvider().isLoading() &&
                       !context.studentProvider().isLoading() &&
                       !context.teacherProvider().isLoading();
            }};
}

// The main window has loaded the students.
inline PageMaker parentsPage() {
    return {[](AppContext& context) -> ListPageBase* {
                await(context.studentProvider().loadStudents());
                return new ParentsScreen(context);
            },
            [](AppContext& context) {
                return !context.parentProvider().isLoading();
            }};
}

inline PageMaker studentsPage() {
    return {[](AppContext& context) -> ListPageBase* {
                await(context.studentProvider().loadStudents());
                await(context.parentProvider().loadParents());
                return new StudentsScreen(context);
            },
            [](AppContext& context) {
                return !context.studentProvider().isLoading();
            }};
}

// The page loads the salary store after its first frame.
inline PageMaker teachersPage() {
    return {[](AppContext& context) -> ListPageBase* {
                await(context.teacherProvider().loadTeachers());
                return new TeachersScreen(context);
            },
            [](AppContext& context) {
                return context.salaryProvider().figures().asOf.isValid() &&
                       !context.teacherProvider().isLoading() &&
                       !context.salaryProvider().isLoading();
            }};
}

// A test over a table of pages, whose cases hold their page as `page`.
template <typename Case>
class RecordPagesTest : public ListScreenTest<ListPageBase>,
                        public ::testing::WithParamInterface<Case> {
protected:
    void settle() override {
        settleReads([&] { return this->GetParam().page.ready(*m_app->context); });
    }
    // Makes the case's page, shows it and waits for its first load.
    void open() {
        screen.reset(this->GetParam().page.make(*m_app->context));
        showAlone();
        settle();
    }
};
