#pragma once

#include <QAbstractTableModel>

namespace db {
class Query;
}

namespace forms {

// The rows of an opened query for a grid: every field under its own name, or the columns a
// window chooses under its own titles.
class QueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field, title;
    };
    explicit QueryModel(db::Query& query, QObject* parent = nullptr);
    QueryModel(db::Query& query, QList<Column> columns, QObject* parent = nullptr);

    // Tells the views that the query was (re)opened or closed.
    void refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    db::Query& m_query;
    QList<Column> m_columns; // empty: every field

    int fieldOf(int column) const;
};

} // namespace forms
