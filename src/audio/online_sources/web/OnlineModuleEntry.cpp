// The online module's one entry point.

#include <QtGlobal>

#include "audio/online_sources/web/GumboHtmlParser.h"
#include "audio/online_sources/web/QtHttpClient.h"

namespace {

class WebOnlineModule final : public OnlineModule {
public:
    HttpClient* httpClient() override { return &_http; }
    const HtmlParser* htmlParser() override { return &_html; }

private:
    QtHttpClient _http;
    GumboHtmlParser _html;
};

}  // namespace

// The module is built on the first call and shared by later ones, so callers must not delete it. C
// linkage keeps the exported name unmangled.
extern "C" Q_DECL_EXPORT OnlineModule* tonewellOnlineModule() {
    static WebOnlineModule module;
    return &module;
}
