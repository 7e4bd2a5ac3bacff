#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QTcpServer;

// A tiny HTTP/1.1 server on 127.0.0.1 for the online-source tests: it answers each GET
// from a table of request targets (path and query exactly as sent) and 404 for the rest,
// one request per connection, and records every target in the order asked.
class FixtureHttpServer : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        // Sends the headers (with the body's length) and then nothing, holding the
        // connection open: a stream that stalls.
        bool stall = false;
    };

    FixtureHttpServer();
    ~FixtureHttpServer() override;

    // http://127.0.0.1:<port>
    QUrl base() const;
    void route(const QString& target, Reply reply) { _routes[target] = std::move(reply); }
    void route(const QString& target, const QByteArray& body) { route(target, Reply{200, body}); }

    QStringList requests;

    // An address on 127.0.0.1 where nothing listens: requests to it fail to connect.
    static QUrl refusingBase();

private:
    void onConnection();

    QTcpServer* _server;
    QMap<QString, Reply> _routes;
};
