#pragma once

#include "providers/provider.h"

#include <QObject>

// Counts the times a store's loading flag goes up: each of its loads, and each write that
// sets the flag.
class LoadingStarts : public QObject {
public:
    explicit LoadingStarts(Provider& store) {
        connect(&store, &Provider::changed, this, [this, &store] {
            if (store.isLoading() && !m_loading)
                ++count;
            m_loading = store.isLoading();
        });
    }
    int count = 0;

private:
    bool m_loading = false;
};
