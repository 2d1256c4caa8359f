#pragma once
// The statements of the order exchange on the central database. File names written by
// other branches are compared with "=" as quoted literals (never as LIKE patterns, which
// would match other names); branch numbers are checked to be integers.

#include <string>

namespace zt {

class OrderStatements {
public:
    static std::string selectOrders();
    // Every row of this branch for the file (orders and started downloads).
    static std::string deleteOwn(const std::string& file, const std::string& ownId);
    static std::string insert(const std::string& file, const std::string& ownId, int status);
    // Only this branch's upload row becomes "on the exchanger".
    static std::string markUploaded(const std::string& file, const std::string& ownId);
    // Uploads, downloads and the exchanger's copy of a file that is gone; orders stay.
    static std::string deleteTransfers(const std::string& file);
    static std::string selectUploader(const std::string& file);
    static std::string raiseRating(const std::string& filialId);
    static std::string insertMessage(const std::string& ownId, const std::string& uploader, const std::string& header,
                                     const std::string& text, const std::string& dateSend);
    // Orders and started downloads of the file over all branches.
    static std::string countWanted(const std::string& file);
    // Every row of the file, unless an order or a started download has come meanwhile.
    static std::string deleteUnwanted(const std::string& file);
};

}  // namespace zt
