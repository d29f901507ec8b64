/*
 * Loads the tutorial list through the service and logs the outcome. A read that succeeds replaces
 * the list as a whole; one that fails fills it with a fixed set instead, so a failure also
 * discards what an earlier load had brought in.
 */
#include "providers/tutorial_provider.h"

#include "services/firebase_rest_service.h"

#include <QDebug>

TutorialProvider::TutorialProvider(FirebaseRestService& service, QObject* parent)
    : Provider(parent), m_service(service) {}

QCoro::Task<> TutorialProvider::loadTutorials() {
    // A failed load shows the samples.
    return finished(load<QList<Tutorial>>(
        {.failure = {.prefix = QStringLiteral("Failed to load tutorials: "),
                     .logPrefix = QStringLiteral("📚 TUTORIALS: Error loading tutorials: ")}},
        {.read = [this] { return m_service.getTutorials(); },
         .take =
             [this](QList<Tutorial>& loaded) {
                 // An empty result is kept as it is: the samples stand in for a failed read, not
                 // for a store without entries.
                 m_tutorials = std::move(loaded);
                 // The size is taken from the member because the list passed in has just been
                 // moved from.
                 qDebug().noquote()
                     << QStringLiteral("📚 TUTORIALS: Loaded %1 tutorials").arg(m_tutorials.size());
             },
         .failed =
             [this] {
                 createSampleTutorials();
             }}));
}

// Clears the list first, so repeated failures do not pile up copies. The table holds plain
// literals that live for the whole run; each call builds fresh QStrings from them.
void TutorialProvider::createSampleTutorials() {
    struct Sample {
        const char* title;
        const char* description;
        const char* category;
    };
    static constexpr Sample samples[] = {
        {"Getting Started with Halcyn", "Learn the basics of using Halcyn school management system",
         "Getting Started"},
        {"Managing Students", "How to add, edit, and manage student records", "Student Management"},
        {"Managing Teachers", "How to add and manage teacher profiles", "Teacher Management"},
        {"Fee Collection & Management",
         "Learn how to manage fees, generate challans, and track payments", "Financial Management"},
        {"Exam Scheduling & Management", "How to schedule exams and manage exam results",
         "Academic Management"},
        {"Creating Class Timetables",
         "Step-by-step guide to creating and managing class timetables", "Academic Management"},
        {"Reports & Analytics", "Understanding the dashboard and generating reports", "Reports"},
    };
    m_tutorials.clear();
    for (const Sample& s : samples) {
        Tutorial t;
        t.title = QString::fromUtf8(s.title);
        // Every sample shares this link.
        t.videoUrl = sampleVideoUrl;
        t.description = QString::fromUtf8(s.description);
        t.category = QString::fromUtf8(s.category);
        m_tutorials.append(t);
    }
    qDebug().noquote()
        << QStringLiteral("📚 TUTORIALS: Created %1 sample tutorials").arg(m_tutorials.size());
}
