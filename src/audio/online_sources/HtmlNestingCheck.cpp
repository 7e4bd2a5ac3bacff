#include "audio/online_sources/HtmlNestingCheck.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

enum Flag : unsigned {
    kVoid = 1u << 0,         // never has content
    kRawText = 1u << 1,      // content is text up to its own end tag
    kSpecial = 1u << 2,      // stops the walk of an unknown end tag
    kScope = 1u << 3,        // an end tag does not reach past it
    kFormatting = 1u << 4,   // reopened by the parser after being closed by another
    kMarker = 1u << 5,       // closing it forgets the formatting opened inside
    kForeign = 1u << 6,      // svg, math: "/>" closes, text is markup
    kClosesP = 1u << 7,      // its start closes an open p
    kBreakout = 1u << 8,     // an HTML element even inside svg or math
    kIntegration = 1u << 9,  // inside svg or math, yet its content is HTML
};

struct Known {
    const char* name;
    unsigned flags;
};

constexpr unsigned kS = kSpecial;
constexpr Known kKnown[] = {
    {"a", kFormatting},
    {"address", kS | kClosesP},
    {"applet", kS | kScope | kMarker},
    {"area", kS | kVoid},
    {"article", kS | kClosesP},
    {"aside", kS | kClosesP},
    {"b", kFormatting | kBreakout},
    {"base", kS | kVoid},
    {"basefont", kS | kVoid},
    {"bgsound", kS | kVoid},
    {"big", kFormatting | kBreakout},
    {"blockquote", kS | kClosesP | kBreakout},
    {"body", kS | kBreakout},
    {"br", kS | kVoid | kBreakout},
    {"button", kS},
    {"caption", kS | kScope | kMarker},
    {"center", kS | kClosesP | kBreakout},
    {"code", kFormatting | kBreakout},
    {"col", kS | kVoid},
    {"colgroup", kS},
    {"dd", kS | kClosesP | kBreakout},
    {"details", kS | kClosesP},
    {"dialog", kClosesP},
    {"dir", kS | kClosesP},
    {"div", kS | kClosesP | kBreakout},
    {"dl", kS | kClosesP | kBreakout},
    {"dt", kS | kClosesP | kBreakout},
    {"em", kFormatting | kBreakout},
    {"embed", kS | kVoid | kBreakout},
    {"fieldset", kS | kClosesP},
    {"figcaption", kS | kClosesP},
    {"figure", kS | kClosesP},
    {"font", kFormatting | kBreakout},
    {"footer", kS | kClosesP},
    {"form", kS | kClosesP},
    {"frame", kS | kVoid},
    {"frameset", kS},
    {"h1", kS | kClosesP | kBreakout},
    {"h2", kS | kClosesP | kBreakout},
    {"h3", kS | kClosesP | kBreakout},
    {"h4", kS | kClosesP | kBreakout},
    {"h5", kS | kClosesP | kBreakout},
    {"h6", kS | kClosesP | kBreakout},
    {"head", kS | kBreakout},
    {"header", kS | kClosesP},
    {"hgroup", kS | kClosesP},
    {"hr", kS | kVoid | kClosesP | kBreakout},
    {"html", kS | kScope},
    {"i", kFormatting | kBreakout},
    {"iframe", kS | kRawText},
    {"img", kS | kVoid | kBreakout},
    {"image", kS | kVoid},
    {"input", kS | kVoid},
    {"keygen", kS | kVoid},
    {"li", kS | kClosesP | kBreakout},
    {"link", kS | kVoid},
    {"listing", kS | kClosesP | kBreakout},
    {"main", kS | kClosesP},
    {"marquee", kS | kScope | kMarker},
    {"math", kForeign | kScope},
    {"menu", kS | kClosesP | kBreakout},
    {"meta", kS | kVoid | kBreakout},
    {"nav", kS | kClosesP},
    {"nobr", kFormatting | kBreakout},
    {"noembed", kS | kRawText},
    {"noframes", kS | kRawText},
    {"noscript", kS},
    {"object", kS | kScope | kMarker},
    {"ol", kS | kClosesP | kBreakout},
    {"p", kS | kClosesP | kBreakout},
    {"param", kS | kVoid},
    {"plaintext", kS | kClosesP},
    {"pre", kS | kClosesP | kBreakout},
    {"s", kFormatting | kBreakout},
    {"script", kS | kRawText},
    {"section", kS | kClosesP},
    {"select", kS},
    {"small", kFormatting | kBreakout},
    {"source", kS | kVoid},
    {"strike", kFormatting | kBreakout},
    {"strong", kFormatting | kBreakout},
    {"style", kS | kRawText},
    {"summary", kS | kClosesP},
    {"svg", kForeign | kScope},
    {"table", kS | kScope | kBreakout},
    {"tbody", kS},
    {"td", kS | kScope | kMarker},
    {"template", kS | kScope | kMarker},
    {"textarea", kS | kRawText},
    {"tfoot", kS},
    {"th", kS | kScope | kMarker},
    {"thead", kS},
    {"title", kS | kRawText | kIntegration},
    {"tr", kS},
    {"track", kS | kVoid},
    {"tt", kFormatting | kBreakout},
    {"u", kFormatting | kBreakout},
    {"ul", kS | kClosesP | kBreakout},
    {"wbr", kS | kVoid},
    {"xmp", kS | kRawText | kClosesP},
    {"span", kBreakout},
    {"sub", kBreakout},
    {"sup", kBreakout},
    {"var", kBreakout},
    {"ruby", kBreakout},
    {"foreignobject", kIntegration},
    {"desc", kIntegration},
    {"mi", kIntegration},
    {"mo", kIntegration},
    {"mn", kIntegration},
    {"ms", kIntegration},
    {"mtext", kIntegration},
    {"annotation-xml", kIntegration},
};

// Tag names as small numbers, so the stack compares integers.
class Names {
public:
    Names() {
        for (const Known& k : kKnown) id(k.name, k.flags);
        p = id("p");
        li = id("li");
        dd = id("dd");
        dt = id("dt");
        td = id("td");
        th = id("th");
        tr = id("tr");
        tbody = id("tbody");
        thead = id("thead");
        tfoot = id("tfoot");
        table = id("table");
        option = id("option");
        optgroup = id("optgroup");
        ul = id("ul");
        ol = id("ol");
        button = id("button");
        body = id("body");
        html = id("html");
        br = id("br");
        plaintext = id("plaintext");
    }
    int id(const std::string& name, unsigned flags = 0) {
        auto [it, added] = _ids.try_emplace(name, int(_flags.size()));
        if (added) _flags.push_back(flags);
        return it->second;
    }
    unsigned flags(int id) const { return _flags[size_t(id)]; }
    bool is(int id, unsigned f) const { return (flags(id) & f) != 0; }

    int p, li, dd, dt, td, th, tr, tbody, thead, tfoot, table, option, optgroup, ul, ol, button,
        body, html, br, plaintext;

private:
    std::unordered_map<std::string, int> _ids;
    std::vector<unsigned> _flags;
};

bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The parser's stack of open elements as far as the scan can follow it, and the
// formatting elements that were closed by another element's end and will be reopened.
class Scan {
public:
    explicit Scan(std::string_view html) : _s(html) {}

    // False when the page is refused; deepest holds the deepest nesting seen.
    bool run() {
        while (_i < _s.size()) {
            const size_t lt = _s.find('<', _i);
            if (lt == std::string_view::npos) break;
            _i = lt + 1;
            if (_i >= _s.size()) break;
            const char c = _s[_i];
            if (c == '!') {
                skipDeclaration();
            } else if (c == '?') {
                skipTo(">");
            } else if (c == '/') {
                ++_i;
                if (_i < _s.size() && isAsciiAlpha(_s[_i])) {
                    if (!countTag()) return false;
                    endTag(readTag().name);
                } else {
                    skipTo(">");  // "</>" and bogus comments
                }
            } else if (isAsciiAlpha(c)) {
                if (!countTag()) return false;
                const Tag t = readTag();
                if (!startTag(t)) return false;
            }
        }
        return true;
    }

    int deepest = 0;
    bool tooManyTags = false;

private:
    struct Tag {
        int name = 0;
        bool selfClosing = false;
    };
    struct Open {
        int name;
        size_t pendingAtOpen;  // for markers: the formatting list's length when opened
        bool foreign;          // an svg or math element
    };

    bool countTag() {
        if (++_tags <= HtmlNestingCheck::kMaxTags) return true;
        tooManyTags = true;
        return false;
    }

    void skipTo(const char* end) {
        const size_t at = _s.find(end, _i);
        _i = at == std::string_view::npos ? _s.size() : at + std::strlen(end);
    }

    void skipDeclaration() {
        if (_s.substr(_i, 3) == "!--") {
            _i += 3;
            // A comment ends at "-->" or "--!>"; one never closed runs to the end.
            for (;;) {
                const size_t at = _s.find("--", _i);
                if (at == std::string_view::npos) return (void)(_i = _s.size());
                size_t k = at + 2;
                while (k < _s.size() && _s[k] == '-') ++k;
                if (k < _s.size() && _s[k] == '>') return (void)(_i = k + 1);
                if (k + 1 < _s.size() && _s[k] == '!' && _s[k + 1] == '>')
                    return (void)(_i = k + 2);
                _i = k;
            }
        }
        skipTo(">");
    }

    // Reads a tag from its name to its ">" as the tokenizer does, attribute values
    // quoted or not; "/" right before ">" outside a value marks it self-closing.
    Tag readTag() {
        std::string name;
        while (_i < _s.size() && !isSpace(_s[_i]) && _s[_i] != '/' && _s[_i] != '>')
            name += lower(_s[_i++]);
        Tag t;
        t.name = _names.id(name);
        bool slash = false;
        while (_i < _s.size()) {
            const char c = _s[_i];
            if (c == '>') {
                ++_i;
                t.selfClosing = slash;
                return t;
            }
            if (c == '/') {
                slash = true;
                ++_i;
                continue;
            }
            slash = false;
            if (isSpace(c)) {
                ++_i;
                continue;
            }
            // An attribute: its name, then maybe "=" and a value.
            ++_i;
            while (_i < _s.size() && !isSpace(_s[_i]) && _s[_i] != '/' && _s[_i] != '>' &&
                   _s[_i] != '=')
                ++_i;
            while (_i < _s.size() && isSpace(_s[_i])) ++_i;
            if (_i >= _s.size() || _s[_i] != '=') continue;
            ++_i;
            while (_i < _s.size() && isSpace(_s[_i])) ++_i;
            if (_i < _s.size() && (_s[_i] == '"' || _s[_i] == '\'')) {
                const size_t close = _s.find(_s[_i], _i + 1);
                _i = close == std::string_view::npos ? _s.size() : close + 1;
            } else {
                while (_i < _s.size() && !isSpace(_s[_i]) && _s[_i] != '>') ++_i;
            }
        }
        return t;  // the page ended inside the tag: the tokenizer drops it
    }

    // Whether the next element goes into svg or math content.
    bool inForeign() const {
        return !_open.empty() && _open.back().foreign &&
               !_names.is(_open.back().name, kIntegration);
    }

    int depth() const {
        // The parser's own html and body are always below.
        return int(_open.size() + _pending.size()) + 2;
    }

    bool push(int name, bool foreign = false) {
        _open.push_back({name, _pending.size(), foreign});
        deepest = std::max(deepest, depth());
        return depth() <= HtmlNestingCheck::kMaxNesting;
    }

    // Closed by something other than its own end tag.
    void pop() {
        const Open top = _open.back();
        _open.pop_back();
        if (_names.is(top.name, kMarker) && _pending.size() > top.pendingAtOpen)
            _pending.resize(top.pendingAtOpen);
        if (_names.is(top.name, kFormatting)) _pending.push_back(top.name);
    }

    int top() const { return _open.empty() ? -1 : _open.back().name; }

    void popWhileTopIn(std::initializer_list<int> names) {
        for (bool again = true; again && !_open.empty();) {
            again = false;
            for (int n : names)
                if (top() == n) {
                    pop();
                    again = true;
                    break;
                }
        }
    }

    bool startTag(const Tag& t) {
        const int n = t.name;
        const unsigned f = _names.flags(n);
        // "/>" closes only svg and math elements; on an HTML element the parser ignores
        // it. Where the scan cannot tell the two apart it takes the element as HTML.
        const bool foreign = (f & kForeign) || (inForeign() && !(f & kBreakout));
        if (foreign) return t.selfClosing || push(n, true);
        if (f & kClosesP && top() == _names.p) pop();
        if (n == _names.li) popWhileTopIn({_names.li});
        if (n == _names.dd || n == _names.dt) popWhileTopIn({_names.dd, _names.dt});
        if (n == _names.option || n == _names.optgroup) popWhileTopIn({_names.option});
        const bool cell = n == _names.td || n == _names.th;
        const bool rowGroup = n == _names.tbody || n == _names.thead || n == _names.tfoot;
        if (cell || rowGroup || n == _names.tr) {
            // Outside a table the parser ignores them; inside, they close the open cell,
            // row or row group of the same table first, and get the body and row it adds.
            if (!tableOpen()) return true;
            closeWithinTable({_names.td, _names.th});
            if (!cell) closeWithinTable({_names.tr});
            if (rowGroup) closeWithinTable({_names.tbody, _names.thead, _names.tfoot});
            if (!rowGroup && top() == _names.table && !push(_names.tbody)) return false;
            if (cell && top() != _names.tr && !push(_names.tr)) return false;
        }
        if (f & kVoid) return true;
        if (n == _names.plaintext) {
            _i = _s.size();  // the rest is text
            return push(n);
        }
        if (f & kRawText) {
            skipRawText(n);
            return true;
        }
        return push(n);
    }

    void skipRawText(int name) {
        // Up to "</name", whatever the case.
        std::string want = "</";
        for (const Known& k : kKnown)
            if (_names.id(k.name) == name) want += k.name;
        for (;;) {
            const size_t at = _s.find("</", _i);
            if (at == std::string_view::npos) return (void)(_i = _s.size());
            size_t k = 0;
            while (k < want.size() && at + k < _s.size() && lower(_s[at + k]) == want[k]) ++k;
            if (k == want.size()) {
                _i = at + 2;
                readTag();
                return;
            }
            _i = at + 2;
        }
    }

    bool tableOpen() const {
        for (const Open& o : _open)
            if (o.name == _names.table) return true;
        return false;
    }

    // Pops through the nearest of names unless a table boundary comes first.
    void closeWithinTable(std::initializer_list<int> names) {
        for (long k = long(_open.size()) - 1; k >= 0; --k) {
            const int here = _open[size_t(k)].name;
            if (here == _names.table || here == _names.html) return;
            for (int n : names)
                if (here == n) {
                    while (long(_open.size()) > k) pop();
                    return;
                }
        }
    }

    // Index of the nearest open element named name above any boundary, or -1.
    long findInScope(int name, std::initializer_list<int> extraBoundaries, bool specialStops) {
        for (long k = long(_open.size()) - 1; k >= 0; --k) {
            const int here = _open[size_t(k)].name;
            if (here == name) return k;
            if (_names.is(here, kScope)) return -1;
            for (int b : extraBoundaries)
                if (here == b) return -1;
            if (specialStops && _names.is(here, kSpecial)) return -1;
        }
        return -1;
    }

    void endTag(int n) {
        if (n == _names.body || n == _names.html || n == _names.br) return;
        long at = -1;
        if (_names.is(n, kFormatting)) {
            // Closes it with what is above only when nothing special is in between;
            // otherwise the parser rebuilds the stack at the same depth.
            at = findInScope(n, {}, true);
            if (at < 0) {
                for (const Open& o : _open)
                    if (o.name == n) return;  // rebuilt in place, as deep as before
                for (auto it = _pending.rbegin(); it != _pending.rend(); ++it)
                    if (*it == n) {
                        _pending.erase(std::next(it).base());
                        break;
                    }
                return;
            }
        } else if (n == _names.li) {
            at = findInScope(n, {_names.ul, _names.ol}, false);
        } else if (n == _names.p) {
            at = findInScope(n, {_names.button}, false);
        } else {
            at = findInScope(n, {}, !_names.is(n, kSpecial) && !_names.is(n, kForeign));
        }
        if (at < 0) return;
        while (long(_open.size()) > at + 1) pop();
        // Its own end: a formatting element leaves the list with it.
        const Open closing = _open.back();
        _open.pop_back();
        if (_names.is(closing.name, kMarker) && _pending.size() > closing.pendingAtOpen)
            _pending.resize(closing.pendingAtOpen);
    }

    std::string_view _s;
    size_t _i = 0;
    int _tags = 0;
    Names _names;
    std::vector<Open> _open;
    std::vector<int> _pending;
};

}  // namespace

QString HtmlNestingCheck::refusal(const QByteArray& html) {
    Scan scan(std::string_view(html.constData(), size_t(html.size())));
    if (scan.run()) return {};
    if (scan.tooManyTags) return QStringLiteral("The page has too many elements to read");
    return QStringLiteral("The page is nested too deeply to read");
}

int HtmlNestingCheck::nesting(const QByteArray& html) {
    Scan scan(std::string_view(html.constData(), size_t(html.size())));
    scan.run();
    return scan.deepest;
}
