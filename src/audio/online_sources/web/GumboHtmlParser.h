#pragma once

#include "audio/online_sources/OnlineModule.h"

// Pages parsed with gumbo (an HTML5 parser: any bytes give some tree), queried with the
// small selector grammar of HtmlDocument.
class GumboHtmlParser final : public HtmlParser {
public:
    void* parse(const QByteArray& html) const override;
    void release(void* tree) const override;
    std::vector<const void*> select(const void* tree, const QString& selector) const override;
    QString tag(const void* node) const override;
    bool hasAttribute(const void* node, const QString& name) const override;
    QString attribute(const void* node, const QString& name) const override;
    QString text(const void* node) const override;
    std::vector<const void*> children(const void* node) const override;
};
