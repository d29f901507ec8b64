#pragma once

#include "models/tutorial.h"
#include "providers/provider.h"

#include <QCoroTask>
#include <QList>

class FirebaseRestService;

// The video tutorial entries of the remote store, with built-in samples in their
// place when the read fails.
class TutorialProvider : public Provider {
    Q_OBJECT
public:
    // The one video link of the built-in samples.
    static inline const QString sampleVideoUrl =
        QStringLiteral("https://www.youtube.com/results?search_query=halcyn+school+management");

    explicit TutorialProvider(FirebaseRestService& service, QObject* parent = nullptr);

    const QList<Tutorial>& tutorials() const { return m_tutorials; }

    // Notifies when it starts and when it ends, never between: the new list and
    // error arrive together with the end of loading.
    QCoro::Task<> loadTutorials();

private:
    // Replaces the list with the samples; does not notify.
    void createSampleTutorials();

    FirebaseRestService& m_service;
    QList<Tutorial> m_tutorials;
};
