/*
 * Builds the order list from ZIP records one record at a time. merge finds the file's row through
 * index_, or appends a new one, and folds the record's status into the row's presence, need and
 * count. clear empties rows_ and index_ together, so every index in the map still points at a row.
 * cells renders a row for the grid.
 */
#include "content/core/OrderList.h"

namespace zt {

const char* const OrderList::Header[OrderList::Columns] = {"Файл", "Наличие", "Скольким", "Необходимость"};

void OrderList::clear()
{
    rows_.clear();
    index_.clear();
}

void OrderList::merge(const ZipRecord& record, const std::string& ownId)
{
    if (record.file.empty())
        return;
    // try_emplace keeps the index from a file's first record, and a new file gets rows_.size(),
    // which is the slot that push_back fills next.
    auto [at, added] = index_.try_emplace(record.file, rows_.size());
    if (added)
        rows_.push_back(OrderRow{record.file, {}, 0, {}, false});
    OrderRow& row = rows_[at->second];
    const bool own = record.filialId == ownId;

    // A later status-2 or status-4 record overwrites the presence set by an earlier one, so the
    // order in which the server returns the records decides the cell.
    if (record.status == 2)
        row.presence = own ? WeUpload : OthersUpload;
    else if (record.status == 4)
        row.presence = Yes;
    if (row.presence.empty())
        row.presence = No;

    // Only this branch's own records set the need. Example: the records (own, 1) and then (other,
    // 3) give needed "Да" and count 2.
    if (own && record.status == 1)
        row.needed = Yes;
    else if (own && record.status == 3)
        row.needed = NotFinished;
    if (row.needed.empty())
        row.needed = No;

    if (own && record.status == 3)
        row.ownDownloadStarted = true;
    // count adds up orders and started downloads over all branches. Stage 3 reads 1 as "only this
    // branch wants the file".
    if (record.status == 1 || record.status == 3)
        ++row.count;
}

std::vector<std::string> OrderList::cells(const OrderRow& row)
{
    return {row.file, row.presence, std::to_string(row.count), row.needed};
}

}  // namespace zt
