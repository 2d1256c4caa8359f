/*
 * Holds the fixed table of client-program groups that the rights repair works through, built once
 * on first call as a function-local static. Four groups are chosen by a client-program login field
 * and have no fixed login or option; the other three have a fixed login and are switched by an
 * option. Each group lists its database and role pairs in order.
 */
#include "dbservice/core/RoleMap.h"

namespace zt {

const std::vector<RoleGroup>& RoleMap::groups()
{
    using enum ClientProgram;
    // A database may appear several times in one group with different roles, e.g. dbDictionary
    // three times for ZAZA-Методист. Role names keep their spelling as written, such as
    // "Db_datareader".
    static const std::vector<RoleGroup> map{
        {"Зарвел-Транспорт", Transport, "", std::nullopt,
         {{"dbProgress", "db_owner"}, {"ContingentF", "db_owner"}, {"dbMetaData", "db_owner"},
          {"dbTransport", "db_owner"}, {"dbReports", "db_owner"}, {"dbDictionary", "db_datareader"},
          {"dbCurriculum", "db_datareader"}, {"dbExtraction", "db_datareader"}, {"dbPayment", "db_owner"}}},
        {"ZADUZU", Rorud, "", std::nullopt,
         {{"dbProgressRegister", "db_datareader"}, {"dbProgressRegister", "db_datawriter"},
          {"dbRORUDResult", "db_datareader"}, {"dbRORUDResult", "db_datawriter"}, {"dbCatalog", "db_datareader"},
          {"dbCatalog", "db_datawriter"}}},
        {"ZAZA-Методист", Metodist, "", std::nullopt,
         {{"dbIPlanningF", "IPlanning_ADM"}, {"ContingentF", "IPlanning_ADM"}, {"dbDictionary", "IPlanning"},
          {"dbCurriculum", "IPlanning"}, {"dbExtraction", "IPlanning"}, {"dbCatalog", "IPlanning"},
          {"dbDictionary", "db_datareader"}, {"dbDictionary", "db_owner"}, {"dbCurriculum", "db_datareader"},
          {"dbCurriculum", "db_owner"}, {"dbIPlanningF", "db_datareader"}, {"dbIPlanningF", "db_datawriter"}}},
        {"Рассылка УПР", Upr, "", std::nullopt,
         {{"dbTPDistributionF", "TPDistributionF"}, {"dbTPDistributionF", "Db_datareader"},
          {"dbProgress", "Db_datareader"}, {"dbDictionary", "Db_datareader"}, {"dbCurriculum", "Db_datareader"},
          {"dbExtraction", "Db_datareader"}, {"dbCatalog", "Db_datareader"}}},
        {"ZAZA-Студент", std::nullopt, "ASPNET", RoleMapOption::IndividualPlan,
         {{"dbIPlanningF", "Iplanning_RW"}, {"ContingentF", "IPlanning_R"}, {"dbDictionary", "IPlanning"},
          {"dbCurriculum", "IPlanning"}, {"dbExtraction", "IPlanning"}, {"dbCatalog", "IPlanning"}}},
        {"Зарвел-Анкета и Психологическое Тестирование", std::nullopt, "Anketastd", RoleMapOption::Psychology,
         {{"dbProgressRegister", "db_datareader"}, {"dbProgress", "db_datareader"}, {"dbAnketaStorage", "Anketa"},
          {"dbAnketaResult", "Anketa"}, {"ContingentF", "db_datareader"}, {"dbExtraction", "db_datareader"},
          {"dbCatalog", "db_datareader"}}},
        {"Зарвел-Анкета Администратор", std::nullopt, "Anketastd", RoleMapOption::AnketaAdmin,
         {{"dbAnketaStorage", "AnketaAdmins"}, {"dbAnketaResult", "AnketaAdmins"}, {"ContingentF", "AnketaAdmins"},
          {"dbCurriculum", "db_datareader"}, {"dbDictionary", "db_datareader"}, {"dbCatalog", "db_datareader"}}},
    };
    // The same vector is returned on every call, so references to it stay valid for the life of
    // the program.
    return map;
}

}  // namespace zt
