// Oracle's built-in functions with Oracle's rules where SQLite's own differ: an empty text is
// NULL, positions count from 1 (0 too, negative from the end), numbers read and written with
// the session's national settings.

#include "base/NumberText.h"
#include "server/routines/Registry.h"
#include "server/routines/SqlValue.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <string>
#include <unordered_map>

namespace server::routines {

namespace {

// A position or length given as a number, as a text index: NaN is 0 and anything past any
// text stops there (the conversion of a larger number is undefined).
qsizetype textIndex(double v)
{
    // NaN has to be ruled out first, since clamp would hand it through to the cast. The fraction
    // is cut towards zero, so 2.9 gives 2 and -2.9 gives -2, and the bounds keep later sums with a
    // text's size far from overflow.
    return std::isnan(v) ? 0 : qsizetype(std::clamp(std::trunc(v), -1e9, 1e9));
}

// Tests the storage class alone, so 2.0 or the text '2' answers false and takes the path that
// reads numbers through optNumber.
bool isInteger(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_INTEGER;
}

// Positions and lengths are counted in QString's UTF-16 units, not in bytes. A NULL argument, a
// start outside the text or a length below 1 gives NULL; a length reaching past the end just stops
// there.
void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // From the start, for at least as many characters as the text has bytes: the whole text.
    // No text has more characters than bytes, so its size tells without reading it.
    if (argc > 2 && isText(argv[0]) && isInteger(argv[1]) && isInteger(argv[2]) && sqlite3_value_int64(argv[1]) >= 0
        && sqlite3_value_int64(argv[1]) <= 1 && sqlite3_value_bytes(argv[0]) > 0
        && sqlite3_value_int64(argv[2]) >= sqlite3_value_bytes(argv[0]))
        return resultUtf8(ctx, utf8(argv[0])); // as text: SQLite copies a whole value at more cost
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        auto str = optText(argv[0], s);
        auto pos = optNumber(argv[1], s);
        // Unset means the call had no third argument and the text runs to its end. A length that
        // was given but is NULL makes the whole result NULL instead.
        std::optional<double> len;
        if (argc > 2) {
            len = optNumber(argv[2], s);
            if (!len) return sqlite3_result_null(ctx);
        }
        if (!str || !pos) return sqlite3_result_null(ctx);
        qsizetype n = str->size();
        qsizetype start = textIndex(*pos);
        // A fraction such as 0.5 has been cut to 0 by now, so it reads from the first character as
        // well.
        if (start == 0) start = 1;
        // For ABCDE (n = 5) a start of -2 becomes 5 - 2 + 1 = 4, the D. A start of -6 becomes 0
        // and falls to the range check below.
        if (start < 0) start = n + start + 1;
        if (start < 1 || start > n) return sqlite3_result_null(ctx);
        // The length is tested before its fraction is cut: 0.9 gives NULL, while 1.9 takes one
        // character.
        if (len && *len < 1) return sqlite3_result_null(ctx);
        qsizetype count = len ? textIndex(*len) : n;
        resultText(ctx, str->mid(start - 1, count));
    });
}

// The size is that of the decoded text: "ção" counts 3 although it holds 5 bytes in UTF-8. A NULL
// text gives NULL, not 0.
void fnLength(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        auto str = optText(argv[0], sessionOf(ctx));
        if (!str) return sqlite3_result_null(ctx);
        sqlite3_result_int64(ctx, str->size());
    });
}

// The second text is a set of characters in no particular order, not a prefix: trimming "xyxA" on
// the left with "yx" leaves "A". The range from a up to, but not including, b is what remains.
QString trimSet(const QString& s, const QString& set, bool left, bool right)
{
    qsizetype a = 0, b = s.size();
    if (left)
        while (a < b && set.contains(s[a])) ++a;
    // Stopping at a keeps the range valid when the left pass has already consumed the whole text;
    // the result is then empty.
    if (right)
        while (b > a && set.contains(s[b - 1])) --b;
    return s.mid(a, b - a);
}

// Left and Right choose the ends to cut at compile time. A text without a set of its own is cut on
// its UTF-8 bytes; a number or a given set goes through QString and trimSet.
template <bool Left, bool Right> void fnTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc == 1 && (isText(argv[0]) || isNull(argv[0]))) {
        // blanks are single bytes in UTF-8: trim the bytes
        std::string_view t = utf8(argv[0]);
        size_t a = 0, b = t.size();
        if (Left)
            while (a < b && t[a] == ' ') ++a;
        if (Right)
            while (b > a && t[b - 1] == ' ') --b;
        if (a == 0 && b == t.size() && b > 0) return resultUtf8(ctx, t); // nothing to trim
        return resultUtf8(ctx, t.substr(a, b - a));
    }
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        auto str = optText(argv[0], s);
        QString set = " ";
        // Without a second argument the set is a single blank, but a set given as NULL makes the
        // result NULL.
        if (argc > 1) {
            auto given = optText(argv[1], s);
            if (!given) return sqlite3_result_null(ctx);
            set = *given;
        }
        if (!str) return sqlite3_result_null(ctx);
        resultText(ctx, trimSet(*str, set, Left, Right));
    });
}

// Two text arguments with a search text that is not empty are handled on their UTF-8 bytes. Other
// cases, such as a number or a NULL search text, are converted to QString first.
void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // An empty search text must stay out of this path: find would match it at the current position
    // each time, at would never advance and the loop below would not end.
    if (isText(argv[0]) && isText(argv[1]) && !utf8(argv[1]).empty()
        && (argc < 3 || isText(argv[2]) || isNull(argv[2]))) {
        // a UTF-8 text found in a UTF-8 text is found byte for byte
        std::string_view t = utf8(argv[0]), from = utf8(argv[1]);
        // Without a third argument the replacement is empty, so the matches are simply removed.
        std::string_view to = argc > 2 ? utf8(argv[2]) : std::string_view();
        if (!t.empty() && t.find(from) == std::string_view::npos) return resultUtf8(ctx, t);
        // The buffer keeps its capacity from call to call on the same thread. It still holds the
        // previous result, hence the clear before anything is appended.
        thread_local std::string out;
        out.clear();
        size_t at = 0;
        // With "a-b-c", "-" and "+", the matches at 1 and 3 append "a+" and "b+", and the tail
        // after the loop adds "c". The search resumes behind the match in the source text, so a
        // replacement that contains the search text is not replaced again.
        for (size_t found; (found = t.find(from, at)) != std::string_view::npos; at = found + from.size()) {
            out.append(t.substr(at, found - at));
            out.append(to);
        }
        out.append(t.substr(at));
        return resultUtf8(ctx, out);
    }
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        auto str = optText(argv[0], s);
        if (!str) return sqlite3_result_null(ctx);
        auto from = optText(argv[1], s);
        // Nothing to search for leaves the text as it is; only a NULL first argument gives NULL.
        if (!from) return resultText(ctx, *str);
        QString to = argc > 2 ? optText(argv[2], s).value_or(QString()) : QString();
        QString out = *str;
        out.replace(*from, to);
        resultText(ctx, out);
    });
}

// The mapping is done by QString because it also covers accented letters, é to É, which SQLite's
// own upper and lower leave alone.
template <bool Upper> void fnCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        auto str = optText(argv[0], sessionOf(ctx));
        if (!str) return sqlite3_result_null(ctx);
        resultText(ctx, Upper ? str->toUpper() : str->toLower());
    });
}

// A positive position searches forwards from there and a negative one backwards from that far
// before the end. The result is counted from the start of the text in both directions, with 0 for
// not found and NULL for a NULL argument.
void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        auto str = optText(argv[0], s);
        auto sub = optText(argv[1], s);
        double pos = 1, occurrence = 1;
        if (argc > 2) {
            auto p = optNumber(argv[2], s);
            if (!p) return sqlite3_result_null(ctx);
            pos = *p;
        }
        if (argc > 3) {
            auto o = optNumber(argv[3], s);
            if (!o) return sqlite3_result_null(ctx);
            occurrence = *o;
        }
        if (!str || !sub) return sqlite3_result_null(ctx);
        // These are answers, not errors: position 0 or an occurrence below 1 finds nothing and
        // returns 0. The NULL check comes first, so a NULL text still wins over them.
        if (pos == 0 || occurrence < 1) return sqlite3_result_int(ctx, 0);
        qsizetype found = -1;
        if (pos > 0) {
            qsizetype from = textIndex(pos) - 1;
            for (int k = 0; k < occurrence; ++k) {
                found = str->indexOf(*sub, from);
                if (found < 0) break;
                // Moving on by one character, not by the length of the match, lets occurrences
                // overlap. For the second "ana" in "banana" the search finds index 1, resumes at 2
                // and finds index 3, so the result is 4.
                from = found + 1;
            }
        } else {
            // Position -1 is the last character: in "banana" it gives 6 - 1 = 5, and the last
            // "ana" starting at or before index 5 is the one at 3.
            qsizetype from = str->size() + textIndex(pos);
            for (int k = 0; k < occurrence; ++k) {
                // The test for a negative index is needed because lastIndexOf counts one from the
                // end of the text, so a search that has run off the front would start over at the
                // back.
                found = from < 0 ? -1 : str->lastIndexOf(*sub, from);
                if (found < 0) break;
                from = found - 1;
            }
        }
        sqlite3_result_int64(ctx, found < 0 ? 0 : found + 1);
    });
}

// The number is cut to a whole one and taken as a Unicode code point: 65 gives A and 231 gives ç.
// A code above 65535 becomes a surrogate pair in the QString.
void fnChr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        auto n = optNumber(argv[0], sessionOf(ctx));
        if (!n) return sqlite3_result_null(ctx);
        char32_t code = char32_t(*n);
        resultText(ctx, QString::fromUcs4(&code, 1));
    });
}

// The texts of the numbers the last calls wrote in one format model under one national
// setting: a ledger writes its few hundred accounts' numbers a million times in the same model.
struct NumberTexts
{
    // Together with the two separators below this is the key of the whole memo: the texts are
    // valid for this one combination only.
    std::string format;
    QChar decimal, group;
    // Number to its finished UTF-8 text. Clearing the map ends the life of a pointer returned by
    // find, so such a pointer is to be used before the next call.
    std::unordered_map<double, std::string> texts;

    // Also makes the memo ready for the given model and settings, so it must run before a new text
    // is stored. It returns null when the number has not been written yet.
    std::string* find(std::string_view model, const Session& s, double value)
    {
        // A change of model or separator drops all the texts, since they would be wrong under the
        // new one. The size limit bounds the memory: the map can reach 4097 entries, and the next
        // lookup then starts it afresh.
        if (format != model || decimal != s.nls.decimal || group != s.nls.group || texts.size() > 4096) {
            format.assign(model);
            decimal = s.nls.decimal;
            group = s.nls.group;
            texts.clear();
        }
        auto at = texts.find(value);
        return at == texts.end() ? nullptr : &at->second;
    }
};

// A number with a non-empty model is looked up in the memo first. The rest is sorted out by what
// the first argument holds: a text in ISO form is a date, another text is returned as it is or,
// with a model, read as a number.
void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (argc == 2 && (type == SQLITE_INTEGER || type == SQLITE_FLOAT) && isText(argv[1])
        && sqlite3_value_bytes(argv[1]) > 0) {
        // One memo per thread needs no lock. Sessions sharing a thread may share it too, because
        // find compares the separators on each call.
        thread_local NumberTexts memo;
        Session& s = sessionOf(ctx);
        const double value = sqlite3_value_double(argv[0]);
        if (const std::string* known = memo.find(utf8(argv[1]), s, value)) return resultUtf8(ctx, *known);
        return guarded(ctx, [&] {
            auto out = base::formatOracleNumber(value, text(argv[1], s), s.nls.decimal, s.nls.group);
            // Thrown before the memo is filled, so a model that cannot be used never leaves a text
            // behind.
            if (!out) throw RoutineError{"ORA-01481: invalid number format model"};
            resultText(ctx, *out);
            // Stored under the key that find has just set for this same model and session.
            memo.texts.emplace(value, out->toStdString());
        });
    }
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        if (isNull(argv[0])) return sqlite3_result_null(ctx);
        std::optional<QString> format;
        if (argc > 1) {
            format = optText(argv[1], s);
            if (!format) return sqlite3_result_null(ctx);
        }
        int type = sqlite3_value_type(argv[0]);
        if (type == SQLITE_TEXT) {
            QString t = text(argv[0], s);
            if (auto date = base::parseIsoDate(t)) {
                // Without a model a date is written in the session's date format: under
                // DD/MM/YYYY, 2024-03-05 becomes 05/03/2024.
                auto out = base::formatOracleDate(*date, format.value_or(s.nls.dateFormat));
                if (!out) throw RoutineError{"ORA-01821: date format not recognized"};
                return resultText(ctx, *out);
            }
            if (!format) return resultText(ctx, t);
        }
        auto n = optNumber(argv[0], s);
        // Just the decimal sign is handed over here; the thousands separator plays a part only
        // when a model is given.
        if (!format) return resultText(ctx, base::oracleNumberText(*n, s.nls.decimal));
        auto out = base::formatOracleNumber(*n, *format, s.nls.decimal, s.nls.group);
        if (!out) throw RoutineError{"ORA-01481: invalid number format model"};
        resultText(ctx, *out);
    });
}

// The session goes along because a text is read with its national settings, so the same digits can
// mean another number after these change.
void fnToNumber(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        auto n = optNumber(argv[0], sessionOf(ctx));
        if (!n) return sqlite3_result_null(ctx);
        resultNumber(ctx, *n);
    });
}

void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        auto t = optText(argv[0], s);
        if (!t) return sqlite3_result_null(ctx);
        // A text already in ISO form passes as a date when it comes alone. With a second argument
        // the model decides, even if the text looks like an ISO date.
        if (auto iso = base::parseIsoDate(*t); iso && argc == 1) return resultText(ctx, base::isoDateText(*iso));
        // A model given as NULL falls back to the session's date format, just like a missing one.
        QString format = argc > 1 ? optText(argv[1], s).value_or(s.nls.dateFormat) : s.nls.dateFormat;
        auto date = base::parseOracleDate(*t, format);
        if (!date) throw RoutineError{"ORA-01861: literal does not match format string"};
        // Dates are handed on as ISO text, the form by which fnToChar and fnTrunc recognize a date
        // in their argument.
        resultText(ctx, base::isoDateText(*date));
    });
}

// A date cut to the unit of a format model, as Oracle's TRUNC(date, fmt); the week starts on
// Sunday, as under the suite's Brazilian settings.
QDateTime truncatedDate(const QDateTime& at, const QString& model)
{
    const QDate d = at.date();
    const QString f = model.trimmed().toUpper();
    const auto is = [&f](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (f == QLatin1String(n)) return true;
        return false;
    };
    const auto isoYearStart = [](int year) {
        // Going back from the 4th to its Monday gives the start of the ISO year. In 2025 the 4th
        // is a Saturday, day 6, so 1 - 6 = -5 days leads to 30 December 2024.
        const QDate jan4(year, 1, 4); // week 1 holds the 4th of January
        return jan4.addDays(1 - jan4.dayOfWeek());
    };
    // The branches set the first day of the unit. August gives (8 - 1) / 3 * 3 + 1 = 7, so July,
    // for Q; the year 2000 gives 1901 for CC. WW and W count sevens from the first day of the year
    // or month, so the 17th goes back to the 15th for W. Qt numbers Sunday 7, which the remainder
    // by 7 turns into no step back for D. The hour and minute models return at once because they
    // keep part of the time.
    QDate day;
    if (is({"DD", "DDD", "J"})) day = d;
    else if (is({"MM", "MON", "MONTH", "RM"})) day = QDate(d.year(), d.month(), 1);
    else if (is({"Q"})) day = QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
    else if (is({"YYYY", "SYYYY", "YEAR", "SYEAR", "YYY", "YY", "Y"})) day = QDate(d.year(), 1, 1);
    else if (is({"CC", "SCC"})) day = QDate((d.year() - 1) / 100 * 100 + 1, 1, 1);
    else if (is({"IYYY", "IYY", "IY", "I"})) {
        // The last days of December can belong to the next ISO year, so the search begins there
        // and steps back. 31 December 2024 stays with 2025, while 1 January 2023, a Sunday, goes
        // back to 2022.
        int year = d.year() + 1;
        while (isoYearStart(year) > d) --year;
        day = isoYearStart(year);
    } else if (is({"WW"})) day = d.addDays(-((d.dayOfYear() - 1) % 7));
    else if (is({"W"})) day = d.addDays(-((d.day() - 1) % 7));
    else if (is({"IW"})) day = d.addDays(1 - d.dayOfWeek());
    else if (is({"D", "DY", "DAY"})) day = d.addDays(-(d.dayOfWeek() % 7));
    else if (is({"HH", "HH12", "HH24"})) return QDateTime(d, QTime(at.time().hour(), 0));
    else if (is({"MI"})) return QDateTime(d, QTime(at.time().hour(), at.time().minute()));
    else throw RoutineError{"ORA-01821: date format not recognized"};
    return QDateTime(day, QTime(0, 0));
}

// A text that reads as an ISO date is cut as a date, anything else as a number. A NULL second
// argument differs between the two: it makes a date NULL but counts as 0 places for a number.
void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        if (isNull(argv[0])) return sqlite3_result_null(ctx);
        if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
            if (auto date = base::parseIsoDate(text(argv[0], s))) {
                if (argc < 2) return resultText(ctx, base::isoDateText(QDateTime(date->date(), QTime(0, 0))));
                const auto model = optText(argv[1], s);
                if (!model) return sqlite3_result_null(ctx);
                return resultText(ctx, base::isoDateText(truncatedDate(*date, *model)));
            }
        }
        double v = *optNumber(argv[0], s);
        double places = argc > 1 ? optNumber(argv[1], s).value_or(0) : 0;
        // Two places give a scale of 100: 12.345 becomes 1234 and then 12.34. Minus two places
        // give 0.01, so 1234 becomes 12 and then 1200. Negative numbers are cut towards zero as
        // well.
        double scale = std::pow(10.0, std::trunc(places));
        resultNumber(ctx, std::trunc(v * scale) / scale);
    });
}

template <bool Left> void fnPad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        auto str = optText(argv[0], s);
        auto width = optNumber(argv[1], s);
        // A missing fill text is one blank; one given as NULL becomes empty and makes the result
        // NULL below.
        QString pad = argc > 2 ? optText(argv[2], s).value_or(QString()) : QString(" ");
        // The empty fill text must be turned away here, because the loop below would never reach
        // the width with it.
        if (!str || !width || pad.isEmpty() || std::isnan(double(*width)) || *width < 1)
            return sqlite3_result_null(ctx);
        // no text is longer than Oracle's longest VARCHAR2: a width past it pads only so far
        constexpr double longestText = 32767;
        const qsizetype w = qsizetype(std::min(double(*width), longestText));
        // A text that is already long enough is cut to the width, and both variants keep its
        // beginning: LPAD('ABCDE', 3) gives ABC.
        if (str->size() >= w) return resultText(ctx, str->left(w));
        // The fill is repeated past the gap and then cut to it: LPAD('7', 6, 'ab') needs 5
        // characters, builds "ababab", keeps "ababa" and gives "ababa7".
        QString fill;
        while (fill.size() < w - str->size()) fill += pad;
        fill.truncate(w - str->size());
        resultText(ctx, Left ? fill + *str : *str + fill);
    });
}

// a || b || ...: NULL is the empty text; numbers are written as Oracle writes them.
void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // text, NULL and whole numbers (an account's number before its name) without a QString
    const auto plain = [](sqlite3_value* v) {
        // A REAL is left out because its text depends on the session's decimal sign; a single one
        // sends the whole chain down the QString path.
        const int type = sqlite3_value_type(v);
        return type == SQLITE_TEXT || type == SQLITE_NULL || type == SQLITE_INTEGER;
    };
    if (std::all_of(argv, argv + argc, plain)) {
        thread_local std::string out;
        out.clear();
        for (sqlite3_value* v : std::span(argv, size_t(argc))) {
            if (sqlite3_value_type(v) != SQLITE_INTEGER) {
                out.append(utf8(v));
                continue;
            }
            // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so to_chars
            // cannot run out of room and its error code needs no check.
            char digits[24];
            auto [end, ec] = std::to_chars(digits, digits + sizeof digits, sqlite3_value_int64(v));
            out.append(digits, size_t(end - digits));
        }
        return resultUtf8(ctx, out);
    }
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        QString out;
        for (sqlite3_value* v : std::span(argv, size_t(argc))) out += text(v, s);
        resultText(ctx, out);
    });
}

// A bind value compared with a number: text is read as a number, as Oracle converts it.
void fnNumericOperand(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        // Only text needs reading; a number keeps its type and value, and NULL stays NULL.
        if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
        auto n = optNumber(argv[0], sessionOf(ctx));
        if (!n) return sqlite3_result_null(ctx);
        resultNumber(ctx, *n);
    });
}

// A result past Oracle's largest number (under 1e126) is an overflow, never an infinity.
double checkedNumber(double v)
{
    // The finiteness test also catches NaN, which the comparison with 1e126 would let through.
    if (!std::isfinite(v) || std::abs(v) >= 1e126) throw RoutineError{"ORA-01426: numeric overflow"};
    return v;
}

void fnDivide(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        auto a = optNumber(argv[0], s);
        auto b = optNumber(argv[1], s);
        // NULL is settled before the zero check, so NULL divided by 0 is NULL and not an error.
        if (!a || !b) return sqlite3_result_null(ctx);
        // Must come before the division, whose infinity checkedNumber would report as an overflow
        // instead.
        if (*b == 0) throw RoutineError{"ORA-01476: divisor is equal to zero"};
        resultNumber(ctx, checkedNumber(*a / *b));
    });
}

// MOD(m, n): the remainder with the sign of m, and m itself for n = 0, as in Oracle.
void fnMod(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        auto m = optNumber(argv[0], s);
        auto n = optNumber(argv[1], s);
        if (!m || !n) return sqlite3_result_null(ctx);
        // Returned before fmod is called, since its NaN for a zero divisor would end as an
        // overflow error.
        if (*n == 0) return resultNumber(ctx, *m);
        // The remainder takes the sign of m, whatever that of n: -11 and 4 give -3, 11 and -4 give
        // 3.
        resultNumber(ctx, checkedNumber(std::fmod(*m, *n)));
    });
}

void fnUser(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, sessionOf(ctx).user());
}

// The server's local time, as Oracle's SYSDATE.
void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    // The clock is read once, so the date and the time below belong to the same instant even
    // around midnight. Rebuilding the time from its parts drops the milliseconds.
    QDateTime now = QDateTime::currentDateTime();
    resultText(ctx, base::isoDateText(
                        QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()))));
}

} // namespace

const std::vector<Routine>& oracleFunctions()
{
    // SQLite looks a function up by name and argument count, so each accepted count needs its own
    // row; -1 takes any. A row matching a built-in of SQLite, such as LENGTH with 1, replaces it
    // on the connection. USER and SYSDATE are not deterministic, as they depend on the session and
    // the clock.
    static const std::vector<Routine> table = {
        {"USER", 0, fnUser, false},
        {"SUBSTR", 2, fnSubstr, true},
        {"SUBSTR", 3, fnSubstr, true},
        {"LENGTH", 1, fnLength, true},
        {"TRIM", 1, fnTrim<true, true>, true},
        {"LTRIM", 1, fnTrim<true, false>, true},
        {"LTRIM", 2, fnTrim<true, false>, true},
        {"RTRIM", 1, fnTrim<false, true>, true},
        {"RTRIM", 2, fnTrim<false, true>, true},
        {"REPLACE", 2, fnReplace, true},
        {"REPLACE", 3, fnReplace, true},
        {"UPPER", 1, fnCase<true>, true},
        {"LOWER", 1, fnCase<false>, true},
        {"INSTR", 2, fnInstr, true},
        {"INSTR", 3, fnInstr, true},
        {"INSTR", 4, fnInstr, true},
        {"CHR", 1, fnChr, true},
        {"TO_CHAR", 1, fnToChar, true},
        {"TO_CHAR", 2, fnToChar, true},
        {"TO_NUMBER", 1, fnToNumber, true},
        {"TO_DATE", 1, fnToDate, true},
        {"TO_DATE", 2, fnToDate, true},
        {"TRUNC", 1, fnTrunc, true},
        {"TRUNC", 2, fnTrunc, true},
        {"LPAD", 2, fnPad<true>, true},
        {"LPAD", 3, fnPad<true>, true},
        {"RPAD", 2, fnPad<false>, true},
        {"RPAD", 3, fnPad<false>, true},
        {"ORA_CONCAT", -1, fnConcat, true}, // the texts of a chain of ||
        {"ORA_NUM", 1, fnNumericOperand, true},
        {"ORA_DIV", 2, fnDivide, true},
        {"MOD", 2, fnMod, true},
        {"SYSDATE", 0, fnSysdate, false},
    };
    return table;
}

} // namespace server::routines
