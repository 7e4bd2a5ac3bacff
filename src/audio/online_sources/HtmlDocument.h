#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class HtmlParser;

// One element of a parsed page; a null element stands for "none". Valid while its
// document lives.
class HtmlElement {
public:
    HtmlElement() = default;
    HtmlElement(const HtmlParser* parser, const void* node) : _parser(parser), _node(node) {}

    bool isNull() const { return _node == nullptr; }
    explicit operator bool() const { return !isNull(); }

    // Lower-case tag name.
    QString tag() const;
    bool hasAttribute(const QString& name) const;
    // The attribute's value, or the empty text when missing.
    QString attribute(const QString& name) const;
    // The text of every text node inside, with leading and trailing white space removed.
    QString text() const;
    // The element children in document order (text and comments left out).
    std::vector<HtmlElement> children() const;
    // Element child i, or a null element.
    HtmlElement child(size_t i) const;

private:
    const HtmlParser* _parser = nullptr;
    const void* _node = nullptr;
};

// An HTML page parsed as a browser would (any bytes give some tree), queried with the few
// CSS selectors the online sources need: a tag name, ".class", "#id", "[attr]" and
// "[attr=value]", compounded ("div.pl-in", "audio.js-audio") and joined by white space
// for descendants ("table .row a"). A selector outside that grammar matches nothing.
//
// Parsing can take a while: pages are parsed on a worker, never on the event loop. A
// page nested deeper or holding more tags than any real one is not parsed at all (see
// HtmlNestingCheck): it is refused and matches nothing. The parser is the online
// module's (gumbo); without the module every page is refused with the reason.
class HtmlDocument {
public:
    explicit HtmlDocument(const QByteArray& html);
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // Every element matching selector, in document order.
    std::vector<HtmlElement> select(const QString& selector) const;
    // The first one, or a null element.
    HtmlElement selectFirst(const QString& selector) const;

    // Why the page was not parsed, or the empty text.
    const QString& refusal() const { return _refusal; }

    // Called on the thread of every parse, so tests can tell where pages are parsed.
    static void setParseObserverForTests(void (*observer)());

private:
    QByteArray _html;  // the parse tree points into it
    const HtmlParser* _parser = nullptr;
    void* _tree = nullptr;
    QString _refusal;
};
