/*
 * Checks how HtmlDocument turns page bytes into elements: which ones a selector finds, what an
 * element tells about itself, and what becomes of damaged or very deep markup. The pages are
 * literals or built in the test. A missing element comes back as a null one that can still be
 * asked for its children, and a refused page behaves as one without elements.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "audio/online_sources/HtmlDocument.h"

namespace {

QStringList ids(const std::vector<HtmlElement>& elements) {
    QStringList out;
    for (const auto& e : elements) out << e.attribute("id");
    return out;
}

}  // namespace

TEST(HtmlDocumentTest, SelectorsMatchTagsClassesAndAttributesInDocumentOrder) {
    const HtmlDocument doc(R"(<!doctype html><body>
      <div id="d1" class="pl-in  wide"><span id="s1" class="name">A</span></div>
      <DIV id="d2" class="pl-inner"><audio id="a1" class="js-audio x" src="/a.mp3"></audio></DIV>
      <section id="sec"><p id="p1"><b id="b1" data-url="/x" data-n="1"></b></p></section>
      <custom-row id="c1" class="row"></custom-row>
    </body>)");
    // d2 has the class pl-inner, which .pl-in must not match, and its upper-case tag is found as
    // div. s1 does lie directly in d1, yet "div > span" gives nothing, as do an empty selector and
    // a class dot without a name.
    const struct {
        const char* selector;
        QStringList ids;
    } cases[] = {
        {"div.pl-in", {"d1"}},
        {".pl-in.wide", {"d1"}},
        {"div", {"d1", "d2"}},
        {"audio.js-audio", {"a1"}},
        {"#b1", {"b1"}},
        {"[data-url]", {"b1"}},
        {"b[data-n=1]", {"b1"}},
        {"b[data-n='2']", {}},
        {"section b", {"b1"}},
        {"div section b", {}},
        {"custom-row.row", {"c1"}},
        {"*.name", {"s1"}},
        {"div > span", {}},
        {"", {}},
        {"div.", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(doc.select(c.selector)), c.ids) << c.selector;
}

TEST(HtmlDocumentTest, ElementsGiveTheirChildrenTrimmedTextAndAttributes) {
    const HtmlDocument doc(
        "<ul id='l'>\n  <li> One <i>and</i>\n a half </li> text <!-- c --> <li></li></ul>");
    const HtmlElement list = doc.selectFirst("ul");
    ASSERT_TRUE(list);
    ASSERT_EQ(list.children().size(), 2u) << "text and comments are not children";
    // Only the outer white space goes; the line break inside the text stays.
    EXPECT_EQ(list.child(0).text(), "One and\n a half");
    EXPECT_EQ(list.child(0).tag(), "li");
    EXPECT_TRUE(list.child(5).isNull());
    EXPECT_TRUE(list.child(5).child(0).isNull()) << "a missing element's children are missing too";
    EXPECT_EQ(list.attribute("ID"), "l");
    EXPECT_FALSE(list.hasAttribute("href"));
    EXPECT_EQ(list.attribute("href"), "");
    EXPECT_TRUE(doc.selectFirst("table").isNull());
}

TEST(HtmlDocumentTest, DamagedOrDeepPagesStillParseUpToTheNestingLimit) {
    EXPECT_TRUE(HtmlDocument("\xff\xfe<div class='a'>\x80</div").selectFirst(".a"));
    const auto nested = [](int depth) {
        QByteArray deep;
        for (int i = 0; i < depth; ++i) deep += "<span>";
        return deep + "<b class='end'>x</b>";
    };
    // With html, body and the b, 200 spans make a tree 203 deep, which must still be read.
    const HtmlDocument doc(nested(200));
    EXPECT_EQ(doc.refusal(), QString());
    EXPECT_EQ(doc.selectFirst("span").text(), "x");
    EXPECT_TRUE(doc.selectFirst("span b.end"));
    const HtmlDocument tooDeep(nested(1000));
    EXPECT_EQ(tooDeep.refusal(), "The page is nested too deeply to read");
    EXPECT_TRUE(tooDeep.selectFirst("span").isNull());
}
