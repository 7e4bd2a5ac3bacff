/*
 * Tests the scan that refuses a page nested too deeply or holding too many tags, before a parser
 * builds it. One table of markup units, each repeated many times, feeds two tests: one wants the
 * refusal, the other builds the real tree with HtmlDocument and compares its depth with the scan's
 * number. The remaining tests hold the other side: long, sloppy pages that must pass, and the
 * exact tag limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "audio/online_sources/HtmlDocument.h"
#include "audio/online_sources/HtmlNestingCheck.h"

namespace {

// Puts the number of the repetition in place of %d, so c%d gives c0, c1, c2. The unit is copied
// first because replace changes the array it is called on.
QByteArray repeat(const QByteArray& unit, int n) {
    QByteArray out;
    out.reserve(unit.size() * n);
    for (int i = 0; i < n; ++i) out += QByteArray(unit).replace("%d", QByteArray::number(i));
    return out;
}

// How deep the parser really nests the page, counting html as 1.
int treeDepth(const QByteArray& html) {
    const HtmlDocument doc(html);
    // An explicit stack keeps a deep tree from becoming deep recursion here. A refused page gives
    // a null html element, which is skipped, so the result is 0. Ten nested divs give 12 with html
    // and body.
    std::vector<std::pair<HtmlElement, int>> stack{{doc.selectFirst("html"), 1}};
    int deepest = 0;
    while (!stack.empty()) {
        auto [e, d] = stack.back();
        stack.pop_back();
        if (!e) continue;
        deepest = std::max(deepest, d);
        for (const HtmlElement& c : e.children()) stack.emplace_back(c, d + 1);
    }
    return deepest;
}

// Markup that makes the parser nest one level (or more) per repetition, each by another
// of its rules.
const struct {
    const char* name;
    // The class of the b differs in each repetition, because the HTML rules reopen no more than
    // three identical formatting elements.
    QByteArray unit;
} kNesting[] = {
    {"nested elements", "<div>"},
    {"a slash the parser ignores", "<div/>"},
    {"an end tag that stops at a block", "<span><div></span>"},
    {"an end tag that stops at a table", "<div><table></div>"},
    {"tables in cells", "<table><tr><td>"},
    {"lists in items", "<li><ul>"},
    {"formatting reopened after its block", "<div><b class=c%d></div>x"},
    {"unclosed formatting", "<font>"},
    {"HTML inside svg", "<svg><foreignObject><div/>"},
    {"HTML after svg text", "<svg><title><i/>"},
    {"a block after an open paragraph", "<p><div>"},
};

}  // namespace

TEST(HtmlNestingCheckTest, APageNestedDeeperThanTheLimitIsRefusedWhateverRuleNestsIt) {
    for (const auto& c : kNesting) {
        SCOPED_TRACE(c.name);
        // The text is compared because a page can also be refused for its number of tags.
        EXPECT_EQ(HtmlNestingCheck::refusal(repeat(c.unit, 20000)),
                  QStringLiteral("The page is nested too deeply to read"));
    }
}

TEST(HtmlNestingCheckTest, TheScanNeverFindsAPageShallowerThanTheParserBuildsIt) {
    for (const auto& c : kNesting) {
        SCOPED_TRACE(c.name);
        for (int n : {10, 60}) {
            const QByteArray page = repeat(c.unit, n);
            const int real = treeDepth(page);
            // The scan may count too many levels but not too few, or a page too deep for the
            // parser would get through. Ten tables in cells are 42 deep, since the parser adds a
            // tbody to each.
            EXPECT_GE(HtmlNestingCheck::nesting(page),
                      std::min(real, HtmlNestingCheck::kMaxNesting))
                << n << " repetitions";
        }
    }
}

TEST(HtmlNestingCheckTest, RealPagesWithLongListsAndSloppyMarkupAreRead) {
    const QByteArray script = "<script>" + repeat("if (a<b) s += '<div>';", 3000) + "</script>";
    const struct {
        const char* name;
        QByteArray page;
    } cases[] = {
        {"list items never closed", "<ul>" + repeat("<li><a href='/t/%d'>Track %d</a>", 3000)},
        {"paragraphs never closed", repeat("<p>text <b>bold</b> more", 3000)},
        {"table cells and rows never closed",
         "<table>" + repeat("<tr><td>a<td><font face=x>b", 2000) + "</table>"},
        {"svg icons",
         repeat("<svg viewBox='0 0 9 9'><g><path d='M0 0'/><use href='#i'/></g></svg>", 2000)},
        {"void elements", repeat("<br><img src=x><input name=q><hr><meta charset=utf-8>", 2000)},
        {"scripts and styles", script + "<style>" + repeat("a>b{}", 3000) + "</style>"},
        {"comments and attributes holding tags",
         repeat("<!-- <div><div> --><a title='<div>>' data-x=\"<span>\">x</a>", 3000)},
        {"stray end tags", repeat("</div></span></td>", 3000) + repeat("<div>", 20)},
        {"options never closed", "<select>" + repeat("<option value=%d>%d", 3000) + "</select>"},
        {"definition lists", "<dl>" + repeat("<dt>term<dd>meaning", 3000) + "</dl>"},
        {"an unclosed comment", "<div><!-- <div><div><div>" + repeat("<div>", 3000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HtmlNestingCheck::refusal(c.page), QString());
        EXPECT_LT(HtmlNestingCheck::nesting(c.page), 60);
    }
}

TEST(HtmlNestingCheckTest, APageWithMoreTagsThanAnySearchPageIsRefused) {
    // A br holds no children, so only the count can refuse this page.
    const QByteArray flat = repeat("<br>", HtmlNestingCheck::kMaxTags + 1);
    EXPECT_EQ(HtmlNestingCheck::refusal(flat),
              QStringLiteral("The page has too many elements to read"));
    EXPECT_EQ(HtmlNestingCheck::refusal(repeat("<br>", HtmlNestingCheck::kMaxTags)), QString());
    // A refused page is not parsed and matches nothing.
    const HtmlDocument doc(repeat("<div class=row>", 20000));
    EXPECT_FALSE(doc.refusal().isEmpty());
    EXPECT_TRUE(doc.select(".row").empty());
}
