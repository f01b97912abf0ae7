// HTTP GET on Qt's network access, which works through the event loop.
#include "HttpGet.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include "QtGlue.h"

namespace {

constexpr int kMaxRedirects = 3;

// A refused redirect (to another server or scheme, or one too many) ends
// the request without the page: to the caller that is like no server.
bool IsRefusedRedirect(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError;
}

}  // namespace

struct THttpGet::Impl {
    // Each fetcher has its own manager: destroying it stops the network
    // thread it runs, so no request is still working in the background
    // while the program exits.
    std::unique_ptr<QNetworkAccessManager> manager;
    QPointer<QNetworkReply> reply;
    // Ours on `reply`, and only those: Qt's own connections from the reply
    // to its network thread carry the abort to the socket.
    OwnConnections replyConnections;
    bool answered = false;
    AnsiString text;

    // Takes what has arrived, up to MaxBytes; the rest is never read.
    void Take(QNetworkReply* from)
    {
        const qint64 room = MaxBytes - static_cast<qint64>(text.size());
        if (room <= 0) return;
        const QByteArray bytes = from->read(room);
        text.append(bytes.constData(), static_cast<size_t>(bytes.size()));
    }

    // Forgets the running request without any of its signals coming back;
    // a request still running is aborted, which closes its connection.
    void Drop()
    {
        QNetworkReply* old = reply;
        reply = nullptr;
        replyConnections.CutAll();
        if (!old) return;
        old->abort();
        // The network layer may still hold queued work for a reply it has
        // just aborted; deleting it at once can let that work reach a freed
        // object, so it goes when control is back in the event loop.
        old->deleteLater();
    }
};

THttpGet::THttpGet(TComponent* owner) : TComponent(owner), d(std::make_unique<Impl>()) {}

THttpGet::~THttpGet()
{
    d->Drop();
    d->manager.reset();
}

void THttpGet::Get(const AnsiString& url)
{
    d->Drop();
    d->answered = false;
    d->text.clear();
    QNetworkRequest request(QUrl(QStr(url)));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    if (!d->manager) d->manager = std::make_unique<QNetworkAccessManager>();
    QNetworkReply* reply = d->manager->get(request);
    // Qt buffers no more of the page than is kept of it: while the buffer
    // is full, nothing more is taken from the socket.
    reply->setReadBufferSize(MaxBytes);
    d->reply = reply;
    d->replyConnections.Keep(QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply] {
        d->Take(reply);
        // Enough of it: the rest is not wanted, and the page is judged on
        // what has come. The server did answer.
        if (static_cast<qint64>(d->text.size()) >= MaxBytes) {
            d->Drop();
            d->answered = true;
        }
    }));
    d->replyConnections.Keep(QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
        d->Take(reply);
        // Any status line counts as an answer: its body is the page, as a
        // browser would show it.
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
                              !IsRefusedRedirect(reply->error());
        d->Drop();
        d->answered = answered;
    }));
}

bool THttpGet::Busy() const { return d->reply != nullptr; }

void THttpGet::Stop()
{
    if (!d->reply) return;
    d->Drop();
    d->answered = false;
    d->text.clear();
}

bool THttpGet::Answered() const { return d->answered; }

const AnsiString& THttpGet::Text() const { return d->text; }
