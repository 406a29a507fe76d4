#include "db/Value.h"

#include <cmath>

namespace db {

QString numberText(double v)
{
    if (std::fabs(v) < 1e15 && v == std::floor(v)) return QString::number(static_cast<long long>(v));
    QString t = QString::number(v, 'g', 15);
    return t;
}

double Value::toDouble() const
{
    switch (type()) {
    case Type::Number:
        return std::get<double>(m_v);
    case Type::Text: {
        bool ok = false;
        double d = std::get<QString>(m_v).trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    default:
        return 0.0;
    }
}

QString Value::toString() const
{
    switch (type()) {
    case Type::Null:
        return QString();
    case Type::Number:
        return numberText(std::get<double>(m_v));
    case Type::Text:
        return std::get<QString>(m_v);
    case Type::Date: {
        const QDateTime& d = std::get<QDateTime>(m_v);
        return d.time() == QTime(0, 0) ? d.toString("dd/MM/yyyy") : d.toString("dd/MM/yyyy HH:mm:ss");
    }
    case Type::Blob:
        return QString::fromLatin1(std::get<QByteArray>(m_v).toHex());
    }
    return QString();
}

QDateTime Value::toDateTime() const
{
    if (type() == Type::Date) return std::get<QDateTime>(m_v);
    if (type() == Type::Text) {
        QDateTime d = QDateTime::fromString(std::get<QString>(m_v), "dd/MM/yyyy");
        if (d.isValid()) return d;
        return QDateTime::fromString(std::get<QString>(m_v), "yyyy-MM-dd HH:mm:ss");
    }
    return QDateTime();
}

QByteArray Value::toBytes() const
{
    if (type() == Type::Blob) return std::get<QByteArray>(m_v);
    return toString().toUtf8();
}

} // namespace db
