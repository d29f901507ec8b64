#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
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
        int delayMs = 0;             // before anything of the response is sent; < 0: never
        int headByteIntervalMs = 0;  // > 0: the status line and headers go out a byte at a time
        int pieceSize = 0;           // > 0: the body goes out in pieces of this size
        int pieceIntervalMs = 0;     // pause between pieces
        int dropAfterBytes = -1;     // >= 0: the connection closes after this many body bytes
        // >= 0: the body is `body` repeated to this many bytes, made as it is sent, at the
        // pace the client reads it (for bodies too large to hold).
        qint64 repeatTo = -1;
        // `body` repeated without end, at the client's pace (Chunked or CloseDelimited).
        bool endless = false;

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
    // Accepts the request and never answers it.
    static Response noAnswer();
    // `pattern` repeated to `bytes` (or without end), as it is sent.
    static Response repeated(QByteArray pattern, qint64 bytes, int status = 200,
                             Framing framing = Framing::ContentLength);
    static Response endlessBody(QByteArray pattern, Framing framing = Framing::Chunked);

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>", the form HALCYN_REMOTE_HOST takes.
    QString baseUrl() const;
    QUrl url(const QString& path) const;

    // The response for a path; an unscripted path gets 404 "no route". A path may end in "?"
    // and a query, matched as sent; a route without one answers every query that has no
    // route of its own.
    void on(const QString& path, Response response);

    QList<Request> requests() const { return m_requests; }
    QList<Request> requestsFor(const QString& path) const;

    // Connections whose request is never answered (noAnswer) that the client still
    // holds open.
    int waitingConnections() const { return int(m_waiting.size()); }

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
    // After the head: the body, piece by piece as the response asks.
    void sendBody(QTcpSocket* socket, const Response& response);

    QTcpServer* m_server;
    QMap<QString, Response> m_routes;
    QList<Request> m_requests;
    QHash<QTcpSocket*, Connection> m_connections;
    QSet<QTcpSocket*> m_waiting;
};
