// HTTP GET on a socket of our own in the GUI thread, driven by the event
// loop. Qt's own HTTP engine runs in a thread of its own on a socket that
// it reads as long as data is waiting, so a server that never ends a chunk
// size line keeps that thread from ever seeing an abort: its connection
// stays open and its memory grows. Here every byte passes the response
// reader, which bounds each part, and closing a connection is immediate.
//
// The host name is looked up by a lookup of our own, not by the socket:
// the socket's lookup runs in Qt's thread pool, which the program waits
// for when it ends, however long a silent name server keeps it.
#include "platform/http/HttpGet.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QUrl>
#include <optional>
#include <string>
#include <vector>

#include "platform/QtGlue.h"
#include "platform/http/HostLookup.h"
#include "platform/http/HttpResponse.h"

namespace {

constexpr int kMaxRedirects = 3;
constexpr int kDefaultPort = 80;

// The statuses that send a client elsewhere.
bool IsRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

bool IsSuccessStatus(int status) { return status >= 200 && status <= 299; }

bool IsSameServer(const QUrl& from, const QUrl& to)
{
    return to.isValid() && to.scheme() == from.scheme() && to.host() == from.host() &&
           to.port(kDefaultPort) == from.port(kDefaultPort);
}

QByteArray RequestFor(const QUrl& url)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) target = "/";
    if (url.hasQuery()) target += "?" + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (url.port() != -1 && url.port() != kDefaultPort) host += ":" + QByteArray::number(url.port());
    // The connection is for this one request, and the page is wanted as it
    // stands, in no coding that would have to be undone.
    return "GET " + target + " HTTP/1.1\r\nHost: " + host +
           "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
}

}  // namespace

struct THttpGet::Impl {
    QUrl url;  // of the request under way, after the redirects followed
    int redirectsLeft = 0;
    // The server's addresses, tried in turn until one takes the connection.
    std::unique_ptr<HostLookup> lookup;
    std::unique_ptr<QSocketNotifier> lookupEnded;
    std::vector<QString> addresses;
    size_t nextAddress = 0;
    bool connected = false;
    std::unique_ptr<QTcpSocket> socket;
    // Ours on `socket`; cut before it is closed, so nothing of it comes
    // back.
    OwnConnections socketConnections;
    std::optional<HttpResponseReader> response;
    // Sockets and notifiers of ended requests, already closed. A request
    // often ends inside a signal of its own socket or notifier, so the
    // object cannot go at once; it goes on a queued call of `context`, which
    // runs wherever events are processed (the wait of a check nested in a
    // modal window included), unlike a deferred deletion.
    std::vector<std::unique_ptr<QObject>> retired;
    QObject context;
    bool busy = false;
    bool answered = false;
    AnsiString text;

    // Connects to the server of `to` and asks for its page.
    void Open(const QUrl& to)
    {
        Close();
        url = to;
        response.emplace(MaxBytes);
        if (!url.isValid() || url.scheme() != "http" || url.host().isEmpty()) {
            Finish(false);
            return;
        }
        addresses.clear();
        nextAddress = 0;
        if (QHostAddress(url.host()).isNull()) {
            LookUp(url.host(QUrl::FullyEncoded).toStdString());
        } else {
            addresses.push_back(url.host());
            ConnectNext();
        }
    }

    void LookUp(const std::string& host)
    {
        lookup = std::make_unique<HostLookup>(host);
        if (lookup->ReadyDescriptor() < 0) {
            Finish(false);
            return;
        }
        lookupEnded = std::make_unique<QSocketNotifier>(lookup->ReadyDescriptor(), QSocketNotifier::Read);
        QObject::connect(lookupEnded.get(), &QSocketNotifier::activated, lookupEnded.get(), [this] {
            for (const std::string& a : lookup->Addresses()) addresses.push_back(QString::fromStdString(a));
            DropLookup();
            if (addresses.empty())
                Finish(false);
            else
                ConnectNext();
        });
    }

    // Connects to the next address of the server and asks for its page.
    void ConnectNext()
    {
        DropSocket();
        connected = false;
        socket = std::make_unique<QTcpSocket>();
        // The socket holds no more than a page's worth before it is read.
        socket->setReadBufferSize(MaxBytes);
        QTcpSocket* s = socket.get();
        socketConnections.Keep(QObject::connect(s, &QTcpSocket::connected, s, [this, s, request = RequestFor(url)] {
            connected = true;
            s->write(request);
        }));
        socketConnections.Keep(QObject::connect(s, &QTcpSocket::readyRead, s, [this] { Read(); }));
        // A refused connection (then the next address is tried), a broken
        // one, or its end after the answer.
        socketConnections.Keep(QObject::connect(s, &QTcpSocket::errorOccurred, s, [this] {
            if (!connected && nextAddress < addresses.size())
                ConnectNext();
            else
                Ended();
        }));
        socketConnections.Keep(QObject::connect(s, &QTcpSocket::disconnected, s, [this] { Ended(); }));
        s->connectToHost(addresses[nextAddress++], static_cast<quint16>(url.port(kDefaultPort)));
    }

    void Read()
    {
        QTcpSocket* const s = socket.get();
        while (socket.get() == s && s->bytesAvailable() > 0) {
            const QByteArray bytes = s->read(MaxBytes);
            response->Feed(bytes.constData(), static_cast<size_t>(bytes.size()));
            Judge();
        }
    }

    void Ended()
    {
        QTcpSocket* const s = socket.get();
        Read();
        if (socket.get() != s) return;
        response->End();
        Judge();
    }

    // Ends the request once the response allows: with the page, by
    // following a redirect within the same server, or without an answer
    // (the head of any status but a success or a redirect says so).
    void Judge()
    {
        // A redirect is judged by its head alone.
        if (response->HeadRead() && IsRedirectStatus(response->Status())) {
            // Not followed: to another server or scheme, without a
            // Location, one too many (a loop ends so too).
            const QByteArray location = QByteArray::fromStdString(response->Location());
            const QUrl to = url.resolved(QUrl::fromEncoded(location));
            if (location.isEmpty() || redirectsLeft == 0 || !IsSameServer(url, to)) {
                Finish(false);
                return;
            }
            --redirectsLeft;
            Open(to);
        } else if (response->HeadRead() && !IsSuccessStatus(response->Status())) {
            // An error page, however it reads, is no version page.
            Finish(false);
        } else if (response->Failed()) {
            Finish(false);
        } else if (response->Complete()) {
            Finish(true);
        }
    }

    void Finish(bool withAnswer)
    {
        Close();
        busy = false;
        answered = withAnswer;
        if (withAnswer) text.assign(response->Body());
    }

    // Closes the connection at once and gives up a lookup under way; the
    // objects go soon after.
    void Close()
    {
        DropLookup();
        DropSocket();
    }

    void DropSocket()
    {
        socketConnections.CutAll();
        if (!socket) return;
        socket->abort();
        Retire(std::move(socket));
    }

    void DropLookup()
    {
        if (lookupEnded) {
            lookupEnded->setEnabled(false);
            Retire(std::move(lookupEnded));
        }
        lookup.reset();
    }

    void Retire(std::unique_ptr<QObject> object)
    {
        retired.push_back(std::move(object));
        QMetaObject::invokeMethod(&context, [this] { retired.clear(); }, Qt::QueuedConnection);
    }
};

THttpGet::THttpGet(TComponent* owner) : TComponent(owner), d(std::make_unique<Impl>()) {}

THttpGet::~THttpGet()
{
    d->Close();
    d->retired.clear();
}

void THttpGet::Get(const AnsiString& url)
{
    d->busy = true;
    d->answered = false;
    d->text.clear();
    d->redirectsLeft = kMaxRedirects;
    d->Open(QUrl(QStr(url)));
}

bool THttpGet::Busy() const { return d->busy; }

void THttpGet::Stop()
{
    if (!d->busy) return;
    d->Close();
    d->busy = false;
    d->answered = false;
    d->text.clear();
}

bool THttpGet::Answered() const { return d->answered; }

const AnsiString& THttpGet::Text() const { return d->text; }
