/*
 * Parses HTML bytes into a gumbo tree and answers queries on it. A caller passes the tree from
 * parse to select, hands the nodes it gets back to the reading methods, and calls release last,
 * because those nodes point into the tree. select turns the selector text into a chain of
 * compounds, then walks the tree and tests each element against the chain.
 */
#include "audio/online_sources/web/GumboHtmlParser.h"

#include <gumbo.h>

#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace {

// One compound selector: an optional tag, then classes, an id and attribute tests.
struct Compound {
    QString tag;  // empty: any
    QStringList classes;
    QString id;
    struct Attr {
        QString name;
        // Unset for [name], which asks only that the attribute exists; set for [name=value].
        std::optional<QString> value;
    };
    QList<Attr> attrs;
};

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_');
}

// Reads a name starting at i; empty when there is none.
QString readName(const QString& s, qsizetype& i) {
    // i is left on the first character outside the name, where the caller goes on reading.
    const qsizetype start = i;
    while (i < s.size() && isNameChar(s[i])) ++i;
    return s.mid(start, i - start);
}

// Reads one compound from left to right and gives nothing at the first character that does not
// fit. "a.b[rel=x]" yields tag a, class b and attribute rel with value x. The tag is lower-cased
// because tagOf answers in lower case.
std::optional<Compound> parseCompound(const QString& s) {
    Compound c;
    qsizetype i = 0;
    if (i < s.size() && s[i] == QLatin1Char('*')) {
        ++i;
    } else if (i < s.size() && isNameChar(s[i])) {
        c.tag = readName(s, i).toLower();
    }
    while (i < s.size()) {
        const QChar k = s[i++];
        if (k == QLatin1Char('.') || k == QLatin1Char('#')) {
            const QString name = readName(s, i);
            if (name.isEmpty()) return std::nullopt;
            if (k == QLatin1Char('.'))
                c.classes << name;
            else
                c.id = name;
        } else if (k == QLatin1Char('[')) {
            Compound::Attr a;
            a.name = readName(s, i).toLower();
            if (a.name.isEmpty() || i >= s.size()) return std::nullopt;
            // Plain equality is the one operator: with [href^=x] the name ends at ^, which is
            // neither = nor ], so the compound is refused.
            if (s[i] == QLatin1Char('=')) {
                ++i;
                QString value;
                if (i < s.size() && (s[i] == QLatin1Char('"') || s[i] == QLatin1Char('\''))) {
                    const QChar quote = s[i++];
                    const qsizetype end = s.indexOf(quote, i);
                    if (end < 0) return std::nullopt;
                    value = s.mid(i, end - i);
                    i = end + 1;
                } else {
                    value = readName(s, i);
                }
                a.value = value;
            }
            if (i >= s.size() || s[i] != QLatin1Char(']')) return std::nullopt;
            ++i;
            c.attrs << a;
        } else {
            return std::nullopt;
        }
    }
    return c;
}

// Splits at white space, outermost compound first. One bad part refuses the whole selector, so "ul
// > li" fails on its ">". An empty selector is refused too, so a chain that is returned has at
// least one compound, as matchesChain needs for back().
std::optional<std::vector<Compound>> parseSelector(const QString& selector) {
    const QStringList parts = selector.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return std::nullopt;
    std::vector<Compound> out;
    for (const QString& p : parts) {
        auto c = parseCompound(p);
        if (!c) return std::nullopt;
        out.push_back(std::move(*c));
    }
    return out;
}

// A template node keeps its data in v.element like an ordinary element, so both types may be read
// through it.
bool isElement(const GumboNode* n) {
    return n && (n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_TEMPLATE);
}

// n must pass isElement. Gumbo has no name for a tag it does not know, so that name is cut from
// the source text: <My-Tag a="1"> gives my-tag. That text lies in the bytes given to parse, which
// must therefore still be alive.
QString tagOf(const GumboNode* n) {
    const GumboElement& e = n->v.element;
    if (e.tag != GUMBO_TAG_UNKNOWN) return QString::fromUtf8(gumbo_normalized_tagname(e.tag));
    GumboStringPiece piece = e.original_tag;
    gumbo_tag_from_original_text(&piece);
    return QString::fromUtf8(piece.data, qsizetype(piece.length)).toLower();
}

const GumboAttribute* attributeOf(const GumboNode* n, const QString& name) {
    return gumbo_get_attribute(&n->v.element.attributes, name.toUtf8().constData());
}

bool matches(const GumboNode* n, const Compound& c) {
    if (!c.tag.isEmpty() && tagOf(n) != c.tag) return false;
    if (!c.classes.isEmpty()) {
        const GumboAttribute* cls = attributeOf(n, QStringLiteral("class"));
        if (!cls) return false;
        static const QRegularExpression space(QStringLiteral("\\s+"));
        // Whole class names are compared, so "item" matches class="big item" but not
        // class="items".
        const QStringList have = QString::fromUtf8(cls->value).split(space, Qt::SkipEmptyParts);
        for (const QString& want : c.classes)
            if (!have.contains(want)) return false;
    }
    if (!c.id.isEmpty()) {
        const GumboAttribute* id = attributeOf(n, QStringLiteral("id"));
        if (!id || QString::fromUtf8(id->value) != c.id) return false;
    }
    for (const auto& a : c.attrs) {
        const GumboAttribute* have = attributeOf(n, a.name);
        if (!have) return false;
        if (a.value && QString::fromUtf8(have->value) != *a.value) return false;
    }
    return true;
}

// The last compound on n itself, each earlier one on some ancestor, in order.
bool matchesChain(const GumboNode* n, const std::vector<Compound>& chain) {
    if (!matches(n, chain.back())) return false;
    // want counts the earlier compounds still to be found. Taking the nearest fitting ancestor is
    // enough, as it leaves the most ancestors for the rest. For "div ul li" it starts at 2, a ul
    // above makes it 1 and a div above that 0.
    size_t want = chain.size() - 1;
    for (const GumboNode* a = n->parent; a && want > 0; a = a->parent)
        if (isElement(a) && matches(a, chain[want - 1])) --want;
    return want == 0;
}

// The document node keeps its children in another union member than elements do. Text and comments
// have none and give nullptr.
const GumboVector* childrenOf(const GumboNode* n) {
    if (n->type == GUMBO_NODE_DOCUMENT) return &n->v.document.children;
    if (isElement(n)) return &n->v.element.children;
    return nullptr;
}

const GumboNode* node(const void* n) {
    return static_cast<const GumboNode*>(n);
}

}  // namespace

void* GumboHtmlParser::parse(const QByteArray& html) const {
    return gumbo_parse_with_options(&kGumboDefaultOptions, html.constData(), size_t(html.size()));
}

void GumboHtmlParser::release(void* tree) const {
    // The options must be those parse used, since they carry the allocator that made the tree.
    if (tree) gumbo_destroy_output(&kGumboDefaultOptions, static_cast<GumboOutput*>(tree));
}

QString GumboHtmlParser::tag(const void* n) const {
    return tagOf(node(n));
}

bool GumboHtmlParser::hasAttribute(const void* n, const QString& name) const {
    return attributeOf(node(n), name);
}

// A missing attribute and one with an empty value both read as empty text; hasAttribute tells them
// apart.
QString GumboHtmlParser::attribute(const void* n, const QString& name) const {
    const GumboAttribute* a = attributeOf(node(n), name);
    return a ? QString::fromUtf8(a->value) : QString();
}

QString GumboHtmlParser::text(const void* root) const {
    QByteArray out;
    // Iterative, so a deeply nested page cannot exhaust the stack.
    std::vector<const GumboNode*> stack{node(root)};
    while (!stack.empty()) {
        const GumboNode* n = stack.back();
        stack.pop_back();
        if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_WHITESPACE ||
            n->type == GUMBO_NODE_CDATA) {
            out += n->v.text.text;
            continue;
        }
        // Pushed last to first, so the first child is popped first and the text comes out in
        // document order.
        if (const GumboVector* kids = childrenOf(n))
            for (unsigned i = kids->length; i > 0; --i)
                stack.push_back(static_cast<const GumboNode*>(kids->data[i - 1]));
    }
    return QString::fromUtf8(out).trimmed();
}

std::vector<const void*> GumboHtmlParser::children(const void* n) const {
    std::vector<const void*> out;
    const GumboVector* kids = childrenOf(node(n));
    if (!kids) return out;
    for (unsigned i = 0; i < kids->length; ++i) {
        const auto* k = static_cast<const GumboNode*>(kids->data[i]);
        if (isElement(k)) out.push_back(k);
    }
    return out;
}

// Matches come in document order, each once. A selector that cannot be read gives an empty list,
// just as one that matches nothing.
std::vector<const void*> GumboHtmlParser::select(const void* tree, const QString& selector) const {
    std::vector<const void*> out;
    const auto chain = parseSelector(selector);
    if (!chain || !tree) return out;
    std::vector<const GumboNode*> stack{static_cast<const GumboOutput*>(tree)->document};
    while (!stack.empty()) {
        const GumboNode* n = stack.back();
        stack.pop_back();
        if (isElement(n) && matchesChain(n, *chain)) out.push_back(n);
        if (const GumboVector* kids = childrenOf(n))
            for (unsigned i = kids->length; i > 0; --i)
                stack.push_back(static_cast<const GumboNode*>(kids->data[i - 1]));
    }
    return out;
}
