#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

class HttpClient;

// A page parsed by the online module. Nodes and trees are the parser's own, opaque here.
class HtmlParser {
public:
    virtual ~HtmlParser() = default;
    // The tree of html (which must outlive it), for release().
    virtual void* parse(const QByteArray& html) const = 0;
    virtual void release(void* tree) const = 0;
    // The elements of tree matching selector, in document order (see HtmlDocument).
    virtual std::vector<const void*> select(const void* tree, const QString& selector) const = 0;
    virtual QString tag(const void* node) const = 0;
    // Of a lower-case attribute name: whether the node has it, and its value.
    virtual bool hasAttribute(const void* node, const QString& name) const = 0;
    virtual QString attribute(const void* node, const QString& name) const = 0;
    virtual QString text(const void* node) const = 0;
    virtual std::vector<const void*> children(const void* node) const = 0;
};

// The online module: the online sources' HTTP client over Qt Network and their HTML
// parser over gumbo, loaded by the first request so that neither library (nor what Qt
// Network pulls in) is part of the program's start-up. It has no link to the program:
// this header and HttpClient.h are all it shares.
class OnlineModule {
public:
    virtual ~OnlineModule() = default;
    virtual HttpClient* httpClient() = 0;
    virtual const HtmlParser* htmlParser() = 0;

    // The module, loaded on the first call (from any thread); nullptr when it cannot be,
    // with problem (when given) saying why.
    static OnlineModule* load(QString* problem);
};

#define TONEWELL_ONLINE_MODULE_FILE "libtonewell_web.so"
#define TONEWELL_ONLINE_MODULE_ENTRY "tonewellOnlineModule"
