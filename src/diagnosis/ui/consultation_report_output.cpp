#include "diagnosis/ui/consultation_report_output.h"

#include "kb/atomic_file.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <filesystem>
#include <string_view>

namespace velm {

namespace {

constexpr double kLargestPointSize = 10.0;
constexpr double kSmallestPointSize = 5.0;

// The report in `pointSize` over the page's printable width (in device pixels): the
// title larger and bold, the section headings ("Result:") bold, the rest as it stands.
void layOut(QTextDocument& document, const QString& text, double pointSize, double width) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    document.clear();
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setTextWidth(width);

    QTextCharFormat plain;
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    QTextCharFormat title = heading;
    title.setFontPointSize(pointSize * 1.4);

    QTextCursor cursor(&document);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (i == lines.size() - 1 && line.isEmpty()) {
            break;
        }
        if (i > 0) {
            cursor.insertBlock();
        }
        const bool isHeading =
            !line.startsWith(QLatin1Char(' ')) && line.endsWith(QLatin1Char(':'));
        cursor.insertText(line, i == 0 ? title : (isHeading ? heading : plain));
    }
}

} // namespace

bool paintConsultationReport(const QString& text, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // The painter's origin is the printable area's corner; width() and height() its size.
    const QRectF area(0, 0, device.width(), device.height());
    // The document measures in the painter's pixels; its font sizes are in points of the
    // device, so the layout is the printed one.
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&device);
    double pointSize = kLargestPointSize;
    layOut(document, text, pointSize, area.width());
    while (document.size().height() > area.height() && pointSize > kSmallestPointSize) {
        pointSize -= 0.5;
        layOut(document, text, pointSize, area.width());
    }
    document.drawContents(&painter, area);
    return painter.end();
}

bool saveConsultationReportPdf(const QString& text, const QString& file, QString& error) {
    // The page is made in memory and written by the atomic writer, as every file is.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        if (!buffer.open(QIODevice::WriteOnly)) {
            error = QStringLiteral("there is no memory for the page");
            return false;
        }
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("VELM consultation report"));
        writer.setCreator(QStringLiteral("VELM"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        writer.setResolution(300);
        if (!paintConsultationReport(text, writer)) {
            error = QStringLiteral("the page could not be drawn");
            return false;
        }
    }
    const FileWriteResult written =
        writeFileAtomically(std::filesystem::path(QFile::encodeName(file).toStdString()),
                            std::string_view(pdf.constData(), pdf.size()));
    if (!written.ok) {
        error = QString::fromStdString(written.reason);
        return false;
    }
    return true;
}

void copyConsultationReportText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

} // namespace velm
