#pragma once
// The colours of the Default skin: one place for the colour file and the pictures, so the
// pictures sit seamlessly on the windows the colour file paints.

#include <QColor>
#include <utility>
#include <vector>

namespace zt::skingen {

struct SkinPalette {
    // Window colours (the keys of Skin_Default.ini).
    QColor formBackground{0xEE, 0xF1, 0xF5};
    QColor formText{0x1F, 0x2A, 0x37};
    QColor editBackground{0xFF, 0xFF, 0xFF};
    QColor editText{0x1A, 0x20, 0x2C};
    QColor dialogBackground{0xF7, 0xF9, 0xFB};
    QColor dialogText{0x1F, 0x2A, 0x37};
    QColor menuHotFrame{0x5E, 0x93, 0xCF};
    QColor menuHot{0xDC, 0xE9, 0xF8};
    QColor menuHotText{0x0F, 0x2A, 0x4A};
    QColor menuBar{0xE2, 0xE7, 0xED};
    QColor disabledCommand{0x9A, 0xA5, 0xB1};
    QColor unavailableMenuText{0xA3, 0xAD, 0xB8};
    QColor unavailableMenuShadow{0xFF, 0xFF, 0xFF};
    QColor popupFrame{0xB8, 0xC2, 0xCE};
    QColor openedMenuFrame{0x5E, 0x93, 0xCF};
    QColor popupBackground{0xFF, 0xFF, 0xFF};
    QColor menuText{0x1F, 0x2A, 0x37};
    QColor selectedMenuText{0x0F, 0x2A, 0x4A};
    QColor okButtonCaption{0x17, 0x45, 0x7A};

    // Picture colours.
    QColor header{0x2B, 0x3A, 0x4F};
    QColor headerGlyph{0xDC, 0xE3, 0xEC};
    QColor headerPressed{0x40, 0x55, 0x73};
    QColor closePressed{0xC8, 0x46, 0x3D};
    QColor accent{0x2F, 0x6D, 0xB5};

    // Key = value pairs of the colour file, in the order windows read them.
    std::vector<std::pair<const char*, QColor>> colourKeys() const
    {
        return {
            {"Цвет фона формы", formBackground},
            {"Цвет текста на форме", formText},
            {"Цвет фона поля для ввода", editBackground},
            {"Цвет текста поля для ввода", editText},
            {"Цвет фона диалога", dialogBackground},
            {"Цвет текста диалога", dialogText},
            {"Цвет рамки выделенного курсором меню", menuHotFrame},
            {"Цвет выделенного курсором меню", menuHot},
            {"Цвет шрифта выделенного курсором меню", menuHotText},
            {"Цвет верхнего меню", menuBar},
            {"Цвет отключенной команды", disabledCommand},
            {"Цвет недоступной команды в меню", unavailableMenuText},
            {"Цвет тени недоступной команды в меню", unavailableMenuShadow},
            {"Цвет рамки контекстного меню", popupFrame},
            {"Цвет внешней рамки при выборе меню", openedMenuFrame},
            {"Цвет контекстного меню", popupBackground},
            {"Цвет текста в меню", menuText},
            {"Цвет текста выбранном меню", selectedMenuText},
            {"Цвет кнопки ОК", okButtonCaption},
        };
    }
};

}  // namespace zt::skingen
