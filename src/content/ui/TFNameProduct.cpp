/*
 * Builds the ZIP-file product name window, holding only the shared application context.
 */
#include "content/ui/TFNameProduct.h"

namespace zt {

TFNameProduct::TFNameProduct(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Определение ZIP-файла"), parent), context_(context)
{
}

}  // namespace zt
