#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <utility>

class QTcpServer;
class QTcpSocket;

// An HTTP/1.1 server on 127.0.0.1 (a free port) inside the test binary, scripted
// per path. Connections are kept alive unless the response ends by closing
// (CloseDelimited, dropAfterBytes). Requests are recorded.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    enum class Framing {
        ContentLength,   // "Content-Length" announces the size
        Chunked,         // "Transfer-Encoding: chunked", one chunk per piece
        CloseDelimited,  // no size; the body ends when the connection closes
    };

    struct Response {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        Framing framing = Framing::ContentLength;
        int delayMs = 0;          // before anything of the response is sent
        int pieceSize = 0;        // > 0: the body goes out in pieces of this size
        int pieceIntervalMs = 0;  // pause between pieces
        int dropAfterBytes = -1;  // >= 0: the connection closes after this many body bytes

        Response& header(QByteArray name, QByteArray value);
    };

    struct Request {
        QByteArray method;
        QString path;  // percent-decoded, without the query
        QByteArray query;
        QMap<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    };

    static Response json(QByteArray body, int status = 200);
    static Response text(QByteArray body, int status = 200);
    static Response redirect(QString location, int status = 302);

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>", the form HALCYN_REMOTE_HOST takes.
    QString baseUrl() const;
    QUrl url(const QString& path) const;

    // The response for a path; an unscripted path gets 404 "no route".
    void on(const QString& path, Response response);

    QList<Request> requests() const { return m_requests; }
    QList<Request> requestsFor(const QString& path) const;

    // A loopback port on which nothing listens (connections are refused).
    static quint16 closedPort();

private:
    struct Connection {
        QByteArray buffer;
        bool busy = false;
    };

    void onConnection();
    void serveNext(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const Response& response);

    QTcpServer* m_server;
    QMap<QString, Response> m_routes;
    QList<Request> m_requests;
    QHash<QTcpSocket*, Connection> m_connections;
};
