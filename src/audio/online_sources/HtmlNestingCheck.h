#pragma once

#include <QByteArray>
#include <QString>

// A quick look at a page before it is parsed. The HTML parser's time grows with the
// number of tags times the depth of its open elements (a page of 100,000 nested
// elements takes it many minutes), so pages nested deeper than real ones ever are, or
// holding more tags than any search page, are refused before they reach it.
//
// The scan follows the parser's own rules wherever they close elements (end tags in
// scope, optional end tags, void and self-closing foreign elements, raw text) and
// counts formatting elements the parser would open again. Where it cannot tell, it
// assumes the element stays open, so a page is never found shallower than the parser
// would build it (allowing for the few wrappers the parser adds on its own).
class HtmlNestingCheck {
public:
    // Real result pages nest under 50 deep.
    static constexpr int kMaxNesting = 256;
    // Start and end tags; a result page has a few thousand.
    static constexpr int kMaxTags = 100000;

    // Why the page is refused, or the empty text when it may be parsed.
    static QString refusal(const QByteArray& html);
    // The deepest nesting the scan found (it stops counting past kMaxNesting).
    static int nesting(const QByteArray& html);
};
