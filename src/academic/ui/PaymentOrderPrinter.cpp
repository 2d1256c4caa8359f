/*
 * Joins the order's lines into one HTML document and paints it on a printer or into a PDF, scaled
 * so it fits one page.
 */
#include "academic/ui/PaymentOrderPrinter.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <algorithm>

namespace zt {
namespace {

// The order's table is 720 pixels wide; the layout width leaves room for its borders.
constexpr qreal LayoutWidth = 760;

// Joins the lines with line breaks; the result is given to setHtml as a whole.
QString html(const std::vector<std::string>& lines)
{
    QString text;
    for (const auto& line : lines)
        text += QString::fromStdString(line) + QLatin1Char('\n');
    return text;
}

}  // namespace

bool PaymentOrderPrinter::print(const std::vector<std::string>& lines, QPrinter& printer)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                      QPageLayout::Millimeter));
    QTextDocument document;
    document.setHtml(html(lines));
    // A fixed text width makes the document's layout independent of the printer, so the scale
    // below starts from a known size.
    document.setTextWidth(LayoutWidth);
    QPainter painter(&printer);
    if (!painter.isActive())
        return false;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF size = document.size();
    // The smaller ratio keeps both sides inside the page: a 760 by 1000 document on a 700 by 1050
    // page gives min(0.92, 1.05) = 0.92.
    const qreal scale = std::min(page.width() / size.width(), page.height() / size.height());
    painter.scale(scale, scale);
    document.drawContents(&painter);
    return painter.end();
}

bool PaymentOrderPrinter::printToPdf(const std::vector<std::string>& lines, const QString& file)
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    // Success also needs a non-empty file, so a print that started but wrote nothing gives false.
    return print(lines, printer) && QFileInfo(file).size() > 0;
}

}  // namespace zt
