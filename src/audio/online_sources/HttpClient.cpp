/*
 * Chooses where GET requests go: to a client installed with setInstance, or else to a built-in one
 * that checks the address, loads the online module and passes the request on.
 */
#include "audio/online_sources/HttpClient.h"

#include "audio/PlayableAddress.h"
#include "audio/online_sources/OnlineModule.h"

namespace {

// The online module's client, loaded by the first request. Only web addresses reach it.
class ModuleHttpClient final : public HttpClient {
public:
    void get(const QUrl& url, ResultCallback<HttpResponse> done) override {
        if (!playable_address::isWebUrl(url)) {
            if (done)
                done(Result<HttpResponse>::failure(QStringLiteral("Not a web address: ") +
                                                   url.toString()));
            return;
        }
        QString problem;
        OnlineModule* module = OnlineModule::load(&problem);
        // A failed load is answered through done before get returns. Nothing about it is kept
        // here, so the next request asks load again.
        if (!module) {
            if (done) done(Result<HttpResponse>::failure(problem));
            return;
        }
        module->httpClient()->get(url, std::move(done));
    }
};

HttpClient* g_client = nullptr;

}  // namespace

HttpClient& HttpClient::instance() {
    static ModuleHttpClient fromModule;
    return g_client ? *g_client : fromModule;
}

void HttpClient::setInstance(HttpClient* c) {
    g_client = c;
}
