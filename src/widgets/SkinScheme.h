#pragma once
// The colours of a skin by the role they play, as SkinApplier applies them. The roles are
// in the order of the skin file's colour keys (config/core SkinColours::keys()), so the
// colour read for key number i is set with set(i, …). Roles without a colour (the skin
// file failed before reaching them) leave the controls as they are.

#include <QColor>
#include <array>
#include <cstddef>
#include <optional>

namespace zt {

class SkinScheme {
public:
    enum Role : std::size_t {
        FormBackground,
        FormText,
        EditBackground,
        EditText,
        DialogBackground,
        DialogText,
        MenuHotFrame,
        MenuHot,
        MenuHotText,
        MenuBar,
        DisabledCommand,
        UnavailableMenuText,
        UnavailableMenuShadow,
        PopupFrame,
        OpenedMenuFrame,
        PopupBackground,
        MenuText,
        SelectedMenuText,
        OkButtonCaption,
        RoleCount
    };

    // Ignores an index outside the roles.
    void set(std::size_t role, const QColor& colour)
    {
        if (role < RoleCount)
            colours_[role] = colour;
    }
    std::optional<QColor> colour(Role role) const { return colours_[role]; }
    bool has(Role role) const { return colours_[role].has_value(); }
    bool empty() const
    {
        for (const auto& colour : colours_)
            if (colour)
                return false;
        return true;
    }

private:
    std::array<std::optional<QColor>, RoleCount> colours_{};
};

}  // namespace zt
