/*
 * Holds the SQL that builds the PostgreSQL schema ora, whose functions give numbers, texts and
 * dates Oracle's behaviour, and hands it out as C strings. Nothing here talks to a server; the
 * caller gets text to run. Two rules recur in the functions: an empty text counts as NULL, and
 * results that depend on the session read its vorta.nls_ settings at call time, with a default
 * when a setting is absent or empty. The SQL stands in three parts that build on one another, so a
 * new schema needs them in order, while the middle part can also be run again over an existing
 * one.
 */
#include "server/pg/OracleFunctions.h"

#include <string>

namespace server::pg {

namespace {

// Functions the server inlines into the statement that calls them (SQL, one expression, not
// strict): a call costs nothing of its own, where a PL/pgSQL call for each row of a book adds
// seconds. Written as replacements, for a server written by an earlier release too.
const char* const inlinedFunctions = R"SQL(
-- A value as Oracle writes it without a format: a number without trailing zeros, a leading
-- zero or an exponent, to 15 significant digits. A whole number below 1e15, the common case,
-- inline; the others by ora.fraction_text.
CREATE OR REPLACE FUNCTION ora.fraction_text(n numeric) RETURNS text LANGUAGE plpgsql STABLE STRICT AS $$
DECLARE t text;
BEGIN
    IF n = 0 THEN RETURN '0'; END IF;
    IF n = trunc(n) AND abs(n) < 1e15 THEN RETURN trunc(n)::text; END IF;
    t := round(n, (14 - floor(log(abs(n))))::int)::text;
    IF position('.' IN t) > 0 THEN t := rtrim(rtrim(t, '0'), '.'); END IF;
    IF t LIKE '0.%' THEN t := substr(t, 2);
    ELSIF t LIKE '-0.%' THEN t := '-' || substr(t, 3);
    END IF;
    RETURN replace(t, '.', ora.nls_decimal());
END $$;
CREATE OR REPLACE FUNCTION ora.text(n numeric) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT CASE WHEN n = trunc(n) AND abs(n) < 1e15 THEN trunc(n)::text ELSE ora.fraction_text(n) END $$;

-- TO_CHAR: a format's D and G are the session's decimal and group characters.
CREATE OR REPLACE FUNCTION ora.to_char(n numeric, format text) RETURNS text LANGUAGE sql STABLE AS $$
SELECT CASE WHEN n IS NULL OR NULLIF(format, '') IS NULL THEN NULL
            WHEN format ~ '[DG]' THEN translate(to_char(n, replace(replace(format, 'D', '.'), 'G', ',')), '.,',
                                                ora.nls_decimal() || ora.nls_group())
            ELSE to_char(n, replace(replace(format, 'D', '.'), 'G', ',')) END $$;
)SQL";

// The session's national settings, which the others read.
const char* const settingFunctions = R"SQL(
CREATE SCHEMA ora;

-- The session's national settings (left by vorta.set_nls_parameters).
CREATE FUNCTION ora.nls_decimal() RETURNS text LANGUAGE sql STABLE AS
$$ SELECT COALESCE(NULLIF(current_setting('vorta.nls_decimal', true), ''), '.') $$;
CREATE FUNCTION ora.nls_group() RETURNS text LANGUAGE sql STABLE AS
$$ SELECT COALESCE(NULLIF(current_setting('vorta.nls_group', true), ''), ',') $$;
)SQL";

// Plain CREATE FUNCTION, so a second run over the same schema fails. The numeric overloads of
// concat, substr and length go through ora.text, which must exist first. A negative position
// counts from the end: substr('ABCDE', -2, 5) starts at 5 - 2 + 1 = 4 and gives 'DE';
// instr('ABCABC', 'BC', -1) starts at 6, moves to 5, the last place where two characters fit, and
// returns 5. Functions that read a session setting, even through another function, are STABLE:
// IMMUTABLE would let the server keep a result after the setting changed.
const char* const otherFunctions = R"SQL(
-- A text and a date as Oracle writes them without a format: a date as the stored ISO text.
CREATE FUNCTION ora.text(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(t, '') $$;
CREATE FUNCTION ora.text(d timestamp) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT to_char(d, 'YYYY-MM-DD HH24:MI:SS') $$;

-- A text read as a number under the session's decimal character, failing as Oracle does.
CREATE FUNCTION ora.to_number(t text) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE s text := btrim(t);
BEGIN
    IF s IS NULL OR s = '' THEN RETURN NULL; END IF;
    IF ora.nls_decimal() <> '.' THEN s := replace(s, ora.nls_decimal(), '.'); END IF;
    IF s !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
        RAISE EXCEPTION 'ORA-01722: invalid number';
    END IF;
    RETURN s::numeric;
END $$;
CREATE FUNCTION ora.to_number(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT n $$;

-- A bind value compared with a number or in arithmetic.
CREATE FUNCTION ora.num(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT n $$;
CREATE FUNCTION ora.num(t text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT ora.to_number(t) $$;

CREATE FUNCTION ora.div(a numeric, b numeric) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
    IF b = 0 THEN RAISE EXCEPTION 'ORA-01476: divisor is equal to zero'; END IF;
    RETURN ora.checked(a / b);
END $$;

-- Oracle's numbers stop short of 1e126: past it, an overflow.
CREATE FUNCTION ora.checked(n numeric) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF abs(n) >= 1e126 THEN RAISE EXCEPTION 'ORA-01426: numeric overflow'; END IF;
    RETURN n;
END $$;

-- MOD: the sign of m, and m itself for n = 0.
CREATE FUNCTION ora.mod(m numeric, n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN n = 0 THEN m ELSE mod(m, n) END $$;

-- || : NULL is an empty text, and an empty result is NULL.
CREATE FUNCTION ora.concat(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(COALESCE(a, '') || COALESCE(b, ''), '') $$;
CREATE FUNCTION ora.concat(a numeric, b text) RETURNS text LANGUAGE sql STABLE AS $$ SELECT ora.concat(ora.text(a), b) $$;
CREATE FUNCTION ora.concat(a text, b numeric) RETURNS text LANGUAGE sql STABLE AS $$ SELECT ora.concat(a, ora.text(b)) $$;
CREATE FUNCTION ora.concat(a numeric, b numeric) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT ora.concat(ora.text(a), ora.text(b)) $$;
CREATE FUNCTION ora.concat(a timestamp, b text) RETURNS text LANGUAGE sql STABLE AS $$ SELECT ora.concat(ora.text(a), b) $$;
CREATE FUNCTION ora.concat(a text, b timestamp) RETURNS text LANGUAGE sql STABLE AS $$ SELECT ora.concat(a, ora.text(b)) $$;

-- NVL: the type of the first argument, the second converted to it.
CREATE FUNCTION ora.nvl(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT COALESCE(NULLIF(a, ''), NULLIF(b, '')) $$;
CREATE FUNCTION ora.nvl(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT COALESCE(a, b) $$;
CREATE FUNCTION ora.nvl(a timestamp, b timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT COALESCE(a, b) $$;
CREATE FUNCTION ora.nvl(a text, b numeric) RETURNS text LANGUAGE sql STABLE AS $$ SELECT COALESCE(NULLIF(a, ''), ora.text(b)) $$;
CREATE FUNCTION ora.nvl(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT COALESCE(a, ora.to_number(b)) $$;

CREATE FUNCTION ora.substr(s text, p numeric, l numeric) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE n int := char_length(s); st numeric := trunc(p);
BEGIN
    IF s IS NULL OR p IS NULL OR l IS NULL OR s = '' THEN RETURN NULL; END IF;
    IF st = 0 THEN st := 1; ELSIF st < 0 THEN st := n + st + 1; END IF;
    IF st < 1 OR st > n OR l < 1 THEN RETURN NULL; END IF;
    RETURN substr(s, st::int, least(trunc(l), n)::int);
END $$;
CREATE FUNCTION ora.substr(s text, p numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT ora.substr(s, p, char_length(s)) $$;
CREATE FUNCTION ora.substr(s numeric, p numeric, l numeric) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT ora.substr(ora.text(s), p, l) $$;
CREATE FUNCTION ora.substr(s numeric, p numeric) RETURNS text LANGUAGE sql STABLE AS $$ SELECT ora.substr(ora.text(s), p) $$;

CREATE FUNCTION ora.length(s text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT char_length(NULLIF(s, '')) $$;
CREATE FUNCTION ora.length(n numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT char_length(ora.text(n)) $$;

CREATE FUNCTION ora.trim(s text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(btrim(s, ' '), '') $$;
CREATE FUNCTION ora.trim(n numeric) RETURNS text LANGUAGE sql STABLE AS $$ SELECT ora.text(n) $$;
CREATE FUNCTION ora.ltrim(s text, set text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(ltrim(s, set), '') $$;
CREATE FUNCTION ora.rtrim(s text, set text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(rtrim(s, set), '') $$;

CREATE FUNCTION ora.replace(s text, a text, b text DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN NULLIF(a, '') IS NULL THEN NULLIF(s, '') ELSE NULLIF(replace(s, a, COALESCE(b, '')), '') END $$;

CREATE FUNCTION ora.instr(s text, sub text, p numeric DEFAULT 1, occurrence numeric DEFAULT 1) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE n int := char_length(s); m int := char_length(sub); found int := 0; k int; i int;
BEGIN
    IF NULLIF(s, '') IS NULL OR NULLIF(sub, '') IS NULL OR p IS NULL OR occurrence IS NULL THEN RETURN NULL; END IF;
    IF p = 0 OR occurrence < 1 THEN RETURN 0; END IF;
    k := 0;
    IF p > 0 THEN
        i := trunc(p)::int;
        WHILE i + m - 1 <= n LOOP
            IF substr(s, i, m) = sub THEN k := k + 1; IF k = occurrence THEN RETURN i; END IF; END IF;
            i := i + 1;
        END LOOP;
    ELSE
        i := n + trunc(p)::int + 1;
        IF i + m - 1 > n THEN i := n - m + 1; END IF;
        WHILE i >= 1 LOOP
            IF substr(s, i, m) = sub THEN k := k + 1; IF k = occurrence THEN RETURN i; END IF; END IF;
            i := i - 1;
        END LOOP;
    END IF;
    RETURN found;
END $$;

CREATE FUNCTION ora.chr(n numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT chr(n::int) $$;

CREATE FUNCTION ora.lpad(s text, w numeric, pad text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN w < 1 THEN NULL ELSE NULLIF(lpad(s, trunc(w)::int, NULLIF(pad, '')), '') END $$;
CREATE FUNCTION ora.rpad(s text, w numeric, pad text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN w < 1 THEN NULL ELSE NULLIF(rpad(s, trunc(w)::int, NULLIF(pad, '')), '') END $$;
CREATE FUNCTION ora.lpad(n numeric, w numeric, pad text DEFAULT ' ') RETURNS text LANGUAGE sql STABLE AS
$$ SELECT ora.lpad(ora.text(n), w, pad) $$;

CREATE FUNCTION ora.trunc(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT date_trunc('day', d) $$;
-- TRUNC(date, fmt): the unit of Oracle's format model; the week starts on Sunday, as under the
-- suite's Brazilian settings.
CREATE FUNCTION ora.trunc(d timestamp, fmt text) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE f text := upper(trim(fmt)); day date := d::date; y int := extract(year FROM d)::int; iso date;
BEGIN
    IF d IS NULL OR fmt IS NULL THEN RETURN NULL; END IF;
    IF f IN ('DD', 'DDD', 'J') THEN RETURN day; END IF;
    IF f IN ('MM', 'MON', 'MONTH', 'RM') THEN RETURN date_trunc('month', d); END IF;
    IF f = 'Q' THEN RETURN date_trunc('quarter', d); END IF;
    IF f IN ('YYYY', 'SYYYY', 'YEAR', 'SYEAR', 'YYY', 'YY', 'Y') THEN RETURN date_trunc('year', d); END IF;
    IF f IN ('CC', 'SCC') THEN RETURN make_date((y - 1) / 100 * 100 + 1, 1, 1); END IF;
    IF f IN ('IYYY', 'IYY', 'IY', 'I') THEN
        iso := make_date(extract(isoyear FROM d)::int, 1, 4);
        RETURN iso - (extract(isodow FROM iso)::int - 1);
    END IF;
    IF f = 'WW' THEN RETURN day - (extract(doy FROM d)::int - 1) % 7; END IF;
    IF f = 'W' THEN RETURN day - (extract(day FROM d)::int - 1) % 7; END IF;
    IF f = 'IW' THEN RETURN date_trunc('week', d); END IF;
    IF f IN ('D', 'DY', 'DAY') THEN RETURN day - extract(dow FROM d)::int; END IF;
    IF f IN ('HH', 'HH12', 'HH24') THEN RETURN date_trunc('hour', d); END IF;
    IF f = 'MI' THEN RETURN date_trunc('minute', d); END IF;
    RAISE EXCEPTION 'ORA-01821: date format not recognized';
END $$;
CREATE FUNCTION ora.trunc(n numeric, places numeric DEFAULT 0) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$ SELECT trunc(n, COALESCE(places, 0)::int) $$;

CREATE FUNCTION ora.sysdate() RETURNS timestamp LANGUAGE sql STABLE AS $$ SELECT date_trunc('second', localtimestamp) $$;

-- A date format of Oracle's in PostgreSQL's words: RR and RRRR are its two- and four-digit years.
CREATE FUNCTION ora.date_format(format text) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT replace(replace(format, 'RRRR', 'YYYY'), 'RR', 'YY') $$;

CREATE FUNCTION ora.to_char(n numeric) RETURNS text LANGUAGE sql STABLE AS $$ SELECT ora.text(n) $$;
CREATE FUNCTION ora.to_char(d timestamp, format text) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT NULLIF(to_char(d, ora.date_format(COALESCE(NULLIF(format, ''), NULLIF(current_setting('vorta.nls_date_format', true), ''), 'DD-MON-RR'))), '') $$;
CREATE FUNCTION ora.to_char(d timestamp) RETURNS text LANGUAGE sql STABLE AS $$ SELECT ora.to_char(d, NULL) $$;
CREATE FUNCTION ora.to_char(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(t, '') $$;

-- Read in UTC, where every wall-clock time exists (a zone's summer-time gap would move it).
CREATE FUNCTION ora.to_date(t text, format text DEFAULT NULL) RETURNS timestamp LANGUAGE plpgsql STABLE
SET timezone = 'UTC' AS $$
BEGIN
    IF NULLIF(t, '') IS NULL THEN RETURN NULL; END IF;
    IF format IS NULL AND t ~ '^\d{4}-\d{2}-\d{2}( \d{2}:\d{2}:\d{2})?$' THEN RETURN t::timestamp; END IF;
    RETURN to_timestamp(t, ora.date_format(COALESCE(format, NULLIF(current_setting('vorta.nls_date_format', true), ''),
                                                    'DD-MON-RR')))::timestamp(0);
EXCEPTION WHEN invalid_datetime_format OR datetime_field_overflow THEN
    RAISE EXCEPTION 'ORA-01861: literal does not match format string';
END $$;
CREATE FUNCTION ora.to_date(d timestamp, format text DEFAULT NULL) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT d $$;
)SQL";

} // namespace

// The script for a database without the schema: it opens with CREATE SCHEMA ora, which fails if
// that schema exists. Send it whole or split it with a parser that knows dollar quoting, because
// the $$ bodies contain semicolons and a cut at each of them would tear functions apart. The
// errors these functions raise carry Oracle's code in the message text only, such as ORA-01476
// when ora.div gets a zero divisor; the SQLSTATE is PostgreSQL's general one for RAISE EXCEPTION.
// A caller that tells them apart must therefore read the message.
const char* oracleFunctionsSql()
{
    // The order matters because PostgreSQL by default checks the body of an SQL-language function
    // when it is created. The settings part comes first, since it creates the schema and the nls
    // functions that ora.to_char calls; the inlined part comes next, since ora.concat in the last
    // part calls ora.text for numbers. PL/pgSQL bodies look up the functions they call only when
    // run, which is why ora.div may stand before ora.checked. The first operand is made a
    // std::string because two C strings cannot be added. Being static, the text is joined once, on
    // the first call, and C++ makes that initialisation thread-safe.
    static const std::string script = std::string(settingFunctions) + inlinedFunctions + otherFunctions;
    // The pointer belongs to the static string, which is const, so it stays valid until the
    // program's static objects are destroyed and the caller must not free it. With an ordinary
    // local string it would dangle as soon as the function returned.
    return script.c_str();
}

// Only the replaceable part, for a schema that already has the nls functions. CREATE OR REPLACE
// keeps a function's identity, so views that use it stay valid, but it cannot change a return type
// or rename a parameter. In ora.text, 1200 takes the short branch, while 0.050 goes to
// ora.fraction_text: the logarithm's floor is -2, so it rounds to 16 places, strips the zeros to
// 0.05 and drops the leading one, giving '.05' with a point as decimal character. A NULL also
// takes the ELSE branch, where the STRICT function returns NULL.
const char* inlinedOracleFunctionsSql()
{
    // The same literal goes into the full script, so new and updated schemas get the same bodies.
    // Any change must keep ora.text and ora.to_char a single SELECT expression without STRICT, or
    // the server may stop inlining them. In ora.to_char, translate swaps both characters in one
    // pass: with a comma as decimal and a point as group character, 1,234.50 becomes 1.234,50,
    // where two replacements in a row would turn the first result back. Only a format with D or G
    // is translated; a literal point or comma in other formats stays.
    return inlinedFunctions;
}

} // namespace server::pg
