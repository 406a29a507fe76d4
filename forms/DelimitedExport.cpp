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
#include <QRegularExpression>
#include <charconv>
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

// A value as one field of one line: without the separator, and a line break (CR LF, LF or CR)
// as one blank, so that a history typed on two lines does not split its row.
QString fieldText(const db::Value& v)
{
    QString text = exportedText(v).remove(';');
    static const QRegularExpression lineBreak("\\r\\n|\\n|\\r");
    if (text.contains('\n') || text.contains('\r')) text.replace(lineBreak, QStringLiteral(" "));
    return text;
}

void write(db::Query& dataSet, const QString& path, const QString& fieldListJson, const ExportProgress& progress,
           const std::function<void()>& completeRow)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(fieldListJson.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) throw std::runtime_error(error.errorString().toStdString());
    if (!doc.isArray()) throw std::runtime_error("a lista de campos não é um vetor JSON");
    std::vector<Column> columns;
    QString line;
    for (const QJsonValue& element : doc.array()) {
        const QJsonObject o = element.toObject();
        const QString campo = member(o, "campo");
        for (int i = 0; i < dataSet.fieldCount(); ++i) {
            if (dataSet.fieldName(i) != campo) continue; // letter case counts
            columns.push_back({i, member(o, "descricao")});
            line += columns.back().heading + ';';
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
    bytes += line.toUtf8() + "\r\n";
    if (dataSet.isOpen()) {
        const int rows = dataSet.isReadForward() ? 0 : dataSet.recordCount();
        int row = 0;
        for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
            if (completeRow) completeRow();
            line.clear();
            for (const Column& c : columns) line += fieldText(dataSet.field(c.field).value()) + ';';
            bytes += line.toUtf8() + "\r\n";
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
    case db::Value::Type::Date: {
        // the report's own formatter: Qt's reads its pattern and asks the calendar again for
        // every value, a second of a million-row export
        const QDateTime d = v.toDateTime();
        return report::formatDate(d, d.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                                             : QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    }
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
