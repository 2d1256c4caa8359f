/*
 * Applies the run's skin, named in the settings, to one window. The skin's colour file is read
 * into a scheme that gives each loaded index an RGB colour, and that scheme is set on the window
 * before the pictures are loaded from the skin's folder. hook wraps the same call so ModuleWindow
 * can repeat it.
 */
#include "config/ui/WindowSkin.h"

#include <QColor>
#include <QWidget>

#include "config/core/AppContext.h"
#include "config/core/SkinColours.h"
#include "widgets/SkinApplier.h"
#include "widgets/SkinScheme.h"

namespace zt {

void WindowSkin::apply(QWidget& window, AppContext& context)
{
    const std::string& skin = context.settings.skinDefault;
    const SkinFile file(context.programFolder, skin, &context.dialogs);
    SkinApplier::applyColours(&window, schemeOf(SkinColours::load(file, context.mainLog)));
    SkinApplier::applyPictures(&window, pictureFolder(context), QString::fromStdString(skin), &context.mainLog);
}

ModuleWindow::SkinHook WindowSkin::hook(AppContext& context)
{
    // The context is captured by reference, so it must outlive every window that keeps this hook.
    return [&context](QWidget& window) { apply(window, context); };
}

SkinScheme WindowSkin::schemeOf(const SkinColours& colours)
{
    SkinScheme scheme;
    for (const auto& entry : colours.loaded())
        scheme.set(entry.index, QColor(entry.colour.red, entry.colour.green, entry.colour.blue));
    return scheme;
}

QString WindowSkin::pictureFolder(const AppContext& context)
{
    const SkinFile file(context.programFolder, context.settings.skinDefault);
    return QString::fromStdString(file.pictureFolder().string());
}

}  // namespace zt
