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

}  // namespace

struct THttpGet::Impl {
    // Each fetcher has its own manager: destroying it stops the network
    // thread it runs, so no request is still working in the background
    // while the program exits.
    std::unique_ptr<QNetworkAccessManager> manager;
    QPointer<QNetworkReply> reply;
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

    // Forgets the running request without any of its signals coming back.
    void Drop()
    {
        QNetworkReply* old = reply;
        reply = nullptr;
        if (!old) return;
        QObject::disconnect(old, nullptr, nullptr, nullptr);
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
    d->reply = reply;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply] {
        d->Take(reply);
        // Enough of it: the rest is not wanted. The server did answer.
        if (static_cast<qint64>(d->text.size()) >= MaxBytes) {
            d->reply = nullptr;
            d->answered = true;
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            reply->abort();
            reply->deleteLater();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
        d->Take(reply);
        // Any status line counts as an answer: its body is the page, as a
        // browser would show it.
        d->answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        d->reply = nullptr;
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->deleteLater();
    });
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
