#pragma once

#include <string>

namespace json_util {

// The JSON text [begin, end) without the spacing between its tokens, in out; texts in
// quotes are kept byte for byte. Only layout is taken away: where spacing stands between
// two tokens neither of which is punctuation ("1 2", "tr ue") or a text does not end,
// gives false, and the text is left to a parser, which tells what is wrong with it. So
// out is valid JSON exactly when the text is, with the same meaning.
bool withoutLayout(const char* begin, const char* end, std::string& out);

}  // namespace json_util
