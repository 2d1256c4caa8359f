/*
 * Keeps one server's client-program logins and passwords and moves them to and from a key-value
 * profile file. save() and lines() both build the same KeyValueWriter through writerOf, so the
 * saved file and the listed lines have one key order. load() asks ServerProfileFile for each
 * field's value by its key.
 */
#include "dbservice/core/LoginsProfile.h"

#include "common/KeyValueWriter.h"
#include "dbservice/core/ServerProfileFile.h"

namespace zt {

namespace {

KeyValueWriter writerOf(const LoginsProfile& profile)
{
    KeyValueWriter writer;
    // Every login key is added before any password key, each group in fields() order. This gives
    // L_Contingent through L_Transport, then P_Contingent through P_Transport.
    for (std::size_t i = 0; i < LoginsProfile::Count; ++i)
        writer.add(std::string("L_") + LoginsProfile::fields()[i].key, profile.logins[i]);
    for (std::size_t i = 0; i < LoginsProfile::Count; ++i)
        writer.add(std::string("P_") + LoginsProfile::fields()[i].key, profile.passwords[i]);
    return writer;
}

}  // namespace

const std::array<ClientLogin, LoginsProfile::Count>& LoginsProfile::fields()
{
    // The rows must stay in ClientProgram order, because field(), login() and password() index by
    // the enum's value. Each row gives the caption, initial login, initial password, key suffix
    // and two flags; Count must equal the row count.
    static const std::array<ClientLogin, Count> list{{
        {"Логин для Зарвел-Студент и Зарвел-Фото", "Contingent", "", "Contingent", false, true},
        {"Логин для Зарвел-Оплата", "Oplata", "", "Oplata", false, true},
        {"Логин для Зарвел-Ввод-Оценок", "ZarvelMarks", "", "ZarvelMarks", false, true},
        {"Логин для Зарвел-импорт экспорт", "ImportExport", "", "ImportExport", false, true},
        {"Логин для Просмотр отчетов", "Otchet", "", "Otchet", false, true},
        {"Логин для ZAZA-Методист", "Metodist", "", "Metodist", true, false},
        {"Логин для Учет ИКТ", "IKT", "", "IKT", false, true},
        {"Логин для ИС \"ZADUZU\"", "rorud", "parol", "RORUD", true, true},
        {"Логин для АСУ \"Рассылка УПР\"", "UPR", "", "UPR", true, false},
        {"Логин для Личный Компьютер", "ZIK", "", "ZIK", false, true},
        {"Логин для Зарвел-Транспорт", "transport", "", "Transport", true, false},
    }};
    return list;
}

LoginsProfile LoginsProfile::initial()
{
    LoginsProfile profile;
    for (std::size_t i = 0; i < Count; ++i) {
        profile.logins[i] = fields()[i].initialLogin;
        profile.passwords[i] = fields()[i].initialPassword;
    }
    return profile;
}

std::vector<std::string> LoginsProfile::lines() const
{
    return writerOf(*this).lines();
}

void LoginsProfile::save(const std::filesystem::path& file) const
{
    // Uses the same writer as lines(), so the saved file holds exactly those lines.
    writerOf(*this).write(file, 0600);
}

LoginsProfile LoginsProfile::load(const std::filesystem::path& file)
{
    const auto lines = ServerProfileFile::readLines(file);
    LoginsProfile profile;
    for (std::size_t i = 0; i < Count; ++i) {
        // The key strings must be built exactly as writerOf builds them, "L_" or "P_" plus the
        // row's key, or saved values would not be found again.
        profile.logins[i] = ServerProfileFile::value(lines, std::string("L_") + fields()[i].key);
        profile.passwords[i] = ServerProfileFile::value(lines, std::string("P_") + fields()[i].key);
    }
    return profile;
}

}  // namespace zt
