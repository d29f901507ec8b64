// The baseline of the start-up benchmark: the least a Qt Widgets program does to show a
// window and talk to the network. A 1200 × 800 window whose first paint sends one GET to
// HALCYN_REMOTE_HOST; it stays up until it is stopped.
#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QWidget>

namespace {

class Window : public QWidget {
public:
    explicit Window(QNetworkAccessManager& network) : m_network(network) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_sent)
            return;
        m_sent = true;
        const QUrl host(
            qEnvironmentVariable("HALCYN_REMOTE_HOST", QStringLiteral("http://127.0.0.1:9")));
        m_network.get(QNetworkRequest(host.resolved(QUrl(QStringLiteral("/ping")))));
    }

private:
    QNetworkAccessManager& m_network;
    bool m_sent = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QNetworkAccessManager network;
    Window window(network);
    window.resize(1200, 800);
    window.show();
    return QApplication::exec();
}
