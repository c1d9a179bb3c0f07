#pragma once

#include <QStringView>

namespace wisp {

// Whether `text` matches `pattern` as a whole, where "*" in the pattern matches any run of characters
// (slashes included) and every other character matches itself exactly.
inline bool wildcard_match(QStringView pattern, QStringView text) {
    qsizetype p = 0, t = 0;
    qsizetype star = -1, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star >= 0) {
            // Let the last star swallow one more character and retry from there.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace wisp
