#pragma once

#include <QAbstractTableModel>

namespace db {
class Query;
}

namespace lookup {

// The rows of an opened query for a grid: columns titled by the query's field names.
class QueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit QueryModel(db::Query& query, QObject* parent = nullptr);

    // Tells the views that the query was (re)opened or closed.
    void refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    db::Query& m_query;
};

} // namespace lookup
