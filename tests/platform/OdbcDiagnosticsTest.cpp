/*
 * Checks that withoutComponentTags strips only the leading bracketed driver and driver-manager
 * tags from an ODBC message, while bracketed names inside the server's own text, Cyrillic ones
 * included, stay as they are.
 */
#include "platform/odbc/OdbcDiagnostics.h"

#include <gtest/gtest.h>

namespace zt::odbc {
namespace {

TEST(OdbcDiagnostics, ComponentTagsGoButTheServerTextStays)
{
    EXPECT_EQ(withoutComponentTags("[FreeTDS][SQL Server]Invalid object name 'dbo.Students'."),
              "Invalid object name 'dbo.Students'.");
    EXPECT_EQ(withoutComponentTags("[unixODBC][Driver Manager]Data source name not found"),
              "Data source name not found");
    EXPECT_EQ(withoutComponentTags("[dbo].[Students] is locked"), "[dbo].[Students] is locked");
    EXPECT_EQ(withoutComponentTags("[FreeTDS][SQL Server]Таблица [Оценки] занята"), "Таблица [Оценки] занята");
}

}  // namespace
}  // namespace zt::odbc
