#pragma once
// The order list of the exchange window: one row per product file, built from the records
// of the central table ZIP in the order the server returns them. Each row says whether the
// file is on the exchanger or being uploaded ("Наличие"), how many orders and unfinished
// downloads it has over all branches ("Скольким") and whether this branch needs it
// ("Необходимость"). Rows are found by file name through an index, so a rebuild of many
// records stays linear.

#include <string>
#include <unordered_map>
#include <vector>

namespace zt {

// One record of ZIP: a branch's row for a file in one state (1 ordered, 2 uploading,
// 3 downloading, 4 on the exchanger).
struct ZipRecord {
    std::string file;
    std::string filialId;
    int status = 0;
};

struct OrderRow {
    std::string file;      // "Файл"
    std::string presence;  // "Наличие"
    int count = 0;         // "Скольким"
    std::string needed;    // "Необходимость"
    // This branch has a status-3 row of the file (its download was started before).
    bool ownDownloadStarted = false;

    bool operator==(const OrderRow&) const = default;
};

class OrderList {
public:
    static constexpr int Columns = 4;
    static const char* const Header[Columns];

    // Values of "Наличие" and "Необходимость".
    static constexpr const char* Yes = "Да";
    static constexpr const char* No = "Нет";
    static constexpr const char* WeUpload = "Качаем";
    static constexpr const char* OthersUpload = "Качают";
    static constexpr const char* Uploading = "Закачиваем";
    static constexpr const char* Uploaded = "Закачали";
    static constexpr const char* NotFinished = "Недокачали";
    // The system writes these two with a Latin "C".
    static constexpr const char* Downloading = "Cкачиваем";
    static constexpr const char* Downloaded = "Cкачали";

    void clear();
    // Applies one record: a file already listed only changes its row, a new file gets a row
    // at the end. A record without a file name is ignored.
    void merge(const ZipRecord& record, const std::string& ownId);

    const std::vector<OrderRow>& rows() const { return rows_; }
    OrderRow& row(std::size_t index) { return rows_.at(index); }
    std::size_t size() const { return rows_.size(); }
    // The four cells of a row as the grid shows them.
    static std::vector<std::string> cells(const OrderRow& row);

private:
    std::vector<OrderRow> rows_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace zt
