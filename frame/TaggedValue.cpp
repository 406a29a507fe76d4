/*
 * Stores a value next to the kind it was made of and converts it to a number or text. A factory
 * fills at most one of the number, text and date fields, and the conversions choose by m_kind
 * which one to read. A database field enters through fromValue, which reduces it to NULL, Double,
 * Date or text.
 */
#include "frame/TaggedValue.h"

#include <QLocale>
#include <cmath>

namespace frame {

// Each numeric factory widens to double, so the kind remembers the original type while the number
// is held in one form. Beyond 2^53 an int64 may lose its last digits.
#define LIVROS_TAGGED_NUMBER(name, type, kindName)                                                                     \
    TaggedValue TaggedValue::name(type v)                                                                              \
    {                                                                                                                  \
        TaggedValue t;                                                                                                 \
        t.m_kind = Kind::kindName;                                                                                     \
        t.m_number = double(v);                                                                                        \
        return t;                                                                                                      \
    }

LIVROS_TAGGED_NUMBER(smallInt, int16_t, SmallInt)
LIVROS_TAGGED_NUMBER(integer, int32_t, Integer)
LIVROS_TAGGED_NUMBER(byte, uint8_t, Byte)
LIVROS_TAGGED_NUMBER(single, float, Single)
LIVROS_TAGGED_NUMBER(real, double, Double)
LIVROS_TAGGED_NUMBER(currency, double, Currency)
LIVROS_TAGGED_NUMBER(boolean, bool, Boolean)
LIVROS_TAGGED_NUMBER(int64, int64_t, Int64)
LIVROS_TAGGED_NUMBER(word, uint16_t, Word)
LIVROS_TAGGED_NUMBER(longWord, uint32_t, LongWord)
LIVROS_TAGGED_NUMBER(shortInt, int8_t, ShortInt)
#undef LIVROS_TAGGED_NUMBER

TaggedValue TaggedValue::null()
{
    TaggedValue t;
    t.m_kind = Kind::Null;
    return t;
}

TaggedValue TaggedValue::date(const QDateTime& v)
{
    TaggedValue t;
    t.m_kind = Kind::Date;
    t.m_date = v;
    return t;
}

TaggedValue TaggedValue::text(const QString& v)
{
    TaggedValue t;
    t.m_kind = Kind::UnicodeString;
    t.m_text = v;
    return t;
}

TaggedValue TaggedValue::fromValue(const db::Value& v)
{
    switch (v.type()) {
    case db::Value::Type::Null:
        return null();
    case db::Value::Type::Number:
        return real(v.toDouble());
    case db::Value::Type::Date:
        return date(v.toDateTime());
    default:
        // Other types are carried as their text.
        return text(v.toString());
    }
}

bool TaggedValue::isNumber() const
{
    switch (m_kind) {
    case Kind::SmallInt:
    case Kind::Integer:
    case Kind::Single:
    case Kind::Double:
    case Kind::Currency:
    case Kind::Byte:
    case Kind::ShortInt:
    case Kind::Word:
    case Kind::LongWord:
    case Kind::Int64:
    case Kind::UInt64:
    case Kind::Boolean:
        return true;
    default:
        return false;
    }
}

double TaggedValue::toDouble() const
{
    if (isNumber()) return m_number;
    if (m_kind == Kind::String || m_kind == Kind::UnicodeString || m_kind == Kind::OleStr) {
        bool ok = false;
        // Read in Brazilian form, so "1.234,5" gives 1234.5; text that is no number gives 0.
        double d = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(m_text.trimmed(), &ok);
        return ok ? d : 0.0;
    }
    return 0.0;
}

int TaggedValue::toInt() const
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int(std::llround(toDouble()));
}

QString TaggedValue::toString() const
{
    switch (m_kind) {
    case Kind::Empty:
    case Kind::Null:
        return QString();
    case Kind::Date:
        // Midnight is taken as a date without a time, so the hours are left out.
        return m_date.time() == QTime(0, 0) ? m_date.toString("dd/MM/yyyy") : m_date.toString("dd/MM/yyyy HH:mm:ss");
    case Kind::String:
    case Kind::UnicodeString:
    case Kind::OleStr:
        return m_text;
    case Kind::Boolean:
        return m_number != 0 ? "True" : "False";
    default: {
        // the ordinary conversion: shortest decimal text with the decimal comma
        QString t = db::numberText(m_number);
        t.replace('.', ',');
        return t;
    }
    }
}

} // namespace frame
