#include "forms/DelimitedExport.h"

#include "db/Database.h"
#include "report/Format.h"
#include "report/OutputFile.h"

#include "db/Query.h"
#include "frame/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

namespace forms {

namespace {

struct Column
{
    int field;
    QString heading;
};

QString member(const QJsonObject& o, const char* name)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined()) throw std::runtime_error(QString("membro JSON \"%1\" não encontrado").arg(name).toStdString());
    if (!v.isString()) throw std::runtime_error(QString("membro JSON \"%1\" não é um texto").arg(name).toStdString());
    return v.toString();
}

// A value as one field of one line, appended in UTF-8: without the separator, and a line break
// (CR LF, LF or CR) as one blank, so that a history typed on two lines does not split its row.
// A million-row export writes its texts and numbers from where the rows hold them, without a
// text of their own in between.
void appendField(QByteArray& line, const db::ValueView& v)
{
    const qsizetype start = line.size();
    char number[report::plainNumberChars], date[20];
    size_t length = 0;
    if (v.value) line += exportedText(*v.value).toUtf8();
    else if (v.type == db::Value::Type::Text) line.append(v.utf8.data(), qsizetype(v.utf8.size()));
    else if (v.type == db::Value::Type::Number && (length = report::shortPlainNumber(v.number, number)) > 0)
        line.append(number, qsizetype(length));
    else if (v.type == db::Value::Type::Date && (length = report::defaultDateText(qint64(v.number), date)) > 0)
        line.append(date, qsizetype(length));
    else if (v.type != db::Value::Type::Null) line += exportedText(v.toValue()).toUtf8();
    const std::string_view field(line.constData() + start, size_t(line.size() - start));
    if (field.find_first_of(";\r\n") == std::string_view::npos) return;
    std::string text(field);
    std::erase(text, ';');
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    }
    line.truncate(start);
    line.append(out.data(), qsizetype(out.size()));
}

void write(db::Query& dataSet, const QString& path, const QString& fieldListJson, const ExportProgress& progress,
           const std::function<void()>& completeRow)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(fieldListJson.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) throw std::runtime_error(error.errorString().toStdString());
    if (!doc.isArray()) throw std::runtime_error("a lista de campos não é um vetor JSON");
    std::vector<Column> columns;
    QString heading;
    for (const QJsonValue& element : doc.array()) {
        const QJsonObject o = element.toObject();
        const QString campo = member(o, "campo");
        for (int i = 0; i < dataSet.fieldCount(); ++i) {
            if (dataSet.fieldName(i) != campo) continue; // letter case counts
            columns.push_back({i, member(o, "descricao")});
            heading += columns.back().heading + ';';
            break;
        }
    }

    if (dataSet.database() && dataSet.database()->isOwnFile(path))
        throw std::runtime_error(
            QString::fromUtf8("O arquivo %1 é o próprio banco de dados: escolha outro nome.").arg(path).toStdString());
    report::OutputFile file(path); // written beside, then moved over the target
    QByteArray bytes("\xEF\xBB\xBF");
    auto flush = [&](bool force) {
        if (!force && bytes.size() < (1 << 20)) return;
        if (file.write(bytes) != bytes.size()) throw std::runtime_error(file.errorString().toStdString());
        bytes.clear();
    };
    bytes += heading.toUtf8() + "\r\n";
    if (dataSet.isOpen()) {
        const int rows = dataSet.isReadForward() ? 0 : dataSet.recordCount();
        int row = 0;
        for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
            if (completeRow) completeRow();
            for (const Column& c : columns) {
                appendField(bytes, dataSet.field(c.field).view());
                bytes += ';';
            }
            bytes += "\r\n";
            flush(false);
            if (progress && ++row % 10000 == 0) progress(row, rows);
        }
        if (progress) progress(row, row);
    }
    flush(true);
    file.place(); // whole on the disk, then in place
}

} // namespace

QString exportedText(const db::Value& v)
{
    switch (v.type()) {
    case db::Value::Type::Null:
        return QString();
    case db::Value::Type::Number:
        return report::plainNumber(v.toDouble());
    case db::Value::Type::Date:
        // the report's own formatter: Qt's reads its pattern and asks the calendar again for
        // every value, a second of a million-row export
        return report::defaultDateText(v.toDateTime());
    default:
        return v.toString();
    }
}

void exportDelimited(db::Query& dataSet, const QString& path, const QString& fieldListJson,
                     const ExportProgress& progress, const std::function<void()>& completeRow)
{
    try {
        write(dataSet, path, fieldListJson, progress, completeRow);
    } catch (const std::exception& e) {
        throw frame::Failure(QString::fromUtf8("Erro ao Gerar Arquivo!") + '\r' + QString::fromUtf8(e.what()));
    }
}

} // namespace forms
