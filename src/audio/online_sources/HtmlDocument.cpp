/*
 * Puts null-tolerant element handles in front of the parser that the online module supplies.
 * Building a document runs the nesting check, then loads the module, then parses; when either of
 * the first two fails, _tree stays null and every selection comes back empty.
 */
#include "audio/online_sources/HtmlDocument.h"

#include <atomic>

#include "audio/online_sources/HtmlNestingCheck.h"
#include "audio/online_sources/OnlineModule.h"

namespace {

std::vector<HtmlElement> elements(const HtmlParser* parser, const std::vector<const void*>& nodes) {
    std::vector<HtmlElement> out;
    out.reserve(nodes.size());
    for (const void* n : nodes) out.emplace_back(parser, n);
    return out;
}

// Atomic because one thread may set it while another is parsing a page.
std::atomic<void (*)()> g_parseObserver{nullptr};

}  // namespace

QString HtmlElement::tag() const {
    return _node ? _parser->tag(_node) : QString();
}

bool HtmlElement::hasAttribute(const QString& name) const {
    // The name is lowered before the lookup, here and in attribute(), so "HREF" finds href.
    return _node && _parser->hasAttribute(_node, name.toLower());
}

QString HtmlElement::attribute(const QString& name) const {
    return _node ? _parser->attribute(_node, name.toLower()) : QString();
}

QString HtmlElement::text() const {
    return _node ? _parser->text(_node) : QString();
}

std::vector<HtmlElement> HtmlElement::children() const {
    if (!_node) return {};
    return elements(_parser, _parser->children(_node));
}

HtmlElement HtmlElement::child(size_t i) const {
    // The whole child list is built on each call, so a loop over many children is cheaper with
    // children() itself.
    const auto kids = children();
    return i < kids.size() ? kids[i] : HtmlElement();
}

void HtmlDocument::setParseObserverForTests(void (*observer)()) {
    g_parseObserver = observer;
}

HtmlDocument::HtmlDocument(const QByteArray& html) : _html(html) {
    // Runs ahead of the checks, so a page that is then refused is reported too.
    if (auto* observer = g_parseObserver.load()) observer();
    _refusal = HtmlNestingCheck::refusal(_html);
    if (!_refusal.isEmpty()) return;
    OnlineModule* module = OnlineModule::load(&_refusal);
    if (!module) return;
    _parser = module->htmlParser();
    // The member is parsed, not the argument, because the tree points into these bytes and they
    // must live as long as it does.
    _tree = _parser->parse(_html);
}

HtmlDocument::~HtmlDocument() {
    if (_tree) _parser->release(_tree);
}

std::vector<HtmlElement> HtmlDocument::select(const QString& selector) const {
    if (!_tree) return {};
    return elements(_parser, _parser->select(_tree, selector));
}

HtmlElement HtmlDocument::selectFirst(const QString& selector) const {
    const auto all = select(selector);
    return all.empty() ? HtmlElement() : all.front();
}
