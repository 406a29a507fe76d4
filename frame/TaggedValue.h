#pragma once

#include "db/Value.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace frame {

// A value that carries the kind it was made of, as the module's helpers take and give it:
// nothing, NULL, integers of several widths, floating numbers, currency, a date-time, text,
// booleans. Its text form is the ordinary conversion (decimal comma, dates dd/mm/yyyy).
class TaggedValue
{
public:
    enum class Kind {
        Empty,
        Null,
        SmallInt,
        Integer,
        Single,
        Double,
        Currency,
        Date,
        String,
        UnicodeString,
        Boolean,
        ShortInt,
        Byte,
        Word,
        LongWord,
        Int64,
        UInt64,
        OleStr
    };

    TaggedValue() = default;
    static TaggedValue null();
    static TaggedValue smallInt(int16_t v);
    static TaggedValue integer(int32_t v);
    static TaggedValue byte(uint8_t v);
    static TaggedValue single(float v);
    static TaggedValue real(double v);
    static TaggedValue currency(double v);
    static TaggedValue date(const QDateTime& v);
    static TaggedValue text(const QString& v);
    static TaggedValue boolean(bool v);
    static TaggedValue int64(int64_t v);
    static TaggedValue word(uint16_t v);
    static TaggedValue longWord(uint32_t v);
    static TaggedValue shortInt(int8_t v);
    // A field's value as the data-access layer gives it.
    static TaggedValue fromValue(const db::Value& v);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNumber() const;

    double toDouble() const;
    int toInt() const;
    QDateTime toDateTime() const { return m_date; }
    QString toString() const; // the text form

private:
    Kind m_kind = Kind::Empty;
    double m_number = 0;
    QString m_text;
    QDateTime m_date;
};

} // namespace frame
