// Draws the illustrations of the help pages into PNG files. Run it when a picture has to
// change: `cmake --build <build> --target velm_help_illustrations` writes the files into
// data/help/images/, where they are kept under version control.

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor kDarkRed(128, 0, 0);
const QColor kLightRed(255, 192, 192);
const QColor kLightGreen(192, 255, 192);
const QColor kLightYellow(255, 255, 200);
const QColor kGrey(212, 208, 200);

// The pictures are drawn on a larger grid and scaled down, so that they fit the page
// of the help window without a horizontal scroll bar.
constexpr double kScale = 0.85;

QImage canvas(int width, int height, const QColor& background) {
    QImage image(qRound(width * kScale), qRound(height * kScale), QImage::Format_RGB32);
    image.fill(background);
    return image;
}

void prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(kScale, kScale);
}

QFont font(int pixelSize, bool bold = false) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void box(QPainter& p, const QRectF& r, const QColor& fill, const QString& title,
         const QString& text) {
    p.setPen(QPen(kDarkRed, 2));
    p.setBrush(fill);
    p.drawRoundedRect(r, 8, 8);
    p.setPen(kDarkRed);
    p.setFont(font(15, true));
    const QRectF titleRect(r.left() + 8, r.top() + 6, r.width() - 16, 22);
    p.drawText(titleRect, Qt::AlignHCenter | Qt::AlignTop, title);
    p.setPen(Qt::black);
    p.setFont(font(13));
    p.drawText(QRectF(r.left() + 8, r.top() + 30, r.width() - 16, r.height() - 36),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

void arrow(QPainter& p, QPointF from, QPointF to, const QString& label = {}) {
    p.setPen(QPen(kDarkRed, 2));
    p.drawLine(from, to);
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    const QPointF a = to - QPointF(std::cos(angle - 0.45) * 12, std::sin(angle - 0.45) * 12);
    const QPointF b = to - QPointF(std::cos(angle + 0.45) * 12, std::sin(angle + 0.45) * 12);
    p.setBrush(kDarkRed);
    p.drawPolygon(QPolygonF({to, a, b}));
    if (!label.isEmpty()) {
        p.setPen(kDarkRed);
        p.setFont(font(12, true));
        const QPointF mid = (from + to) / 2;
        p.drawText(QRectF(mid.x() - 60, mid.y() - 22, 120, 18), Qt::AlignCenter, label);
    }
}

QImage diagnosisPath() {
    QImage image = canvas(760, 400, Qt::white);
    QPainter p(&image);
    prepare(p);

    const double w = 210, h = 110;
    const QRectF menu(20, 20, w, h), topic(275, 20, w, h), findings(530, 20, w, h);
    const QRectF result(530, 240, w, h), ask(275, 240, w, h), diagnosis(20, 240, w, h);

    box(p, menu, kLightRed, QStringLiteral("Main menu"),
        QStringLiteral("Double-click \"Select Ocular Findings\" or \"Select Systemic Findings\""));
    box(p, topic, kLightRed, QStringLiteral("Topic selection"),
        QStringLiteral("Pick a topic, then \"Select Topic\" (or \"List All\")"));
    box(p, findings, kLightRed, QStringLiteral("Findings selection"),
        QStringLiteral("Add 2 to 4 findings to the Selected Findings Box"));
    box(p, result, kLightYellow, QStringLiteral("Syndromes found"),
        QStringLiteral("\"Syndromes in the selected Finding/s\" lists them and asks "
                       "\"Go to Compute?\""));
    box(p, ask, kLightGreen, QStringLiteral("Questions Menu"),
        QStringLiteral("Check the watch window and thresholds, then press \"Go\" and "
                       "answer"));
    box(p, diagnosis, kLightYellow, QStringLiteral("Final diagnosis"),
        QStringLiteral("The most likely syndromes with their percentages"));

    arrow(p, QPointF(menu.right(), menu.center().y()), QPointF(topic.left(), topic.center().y()));
    arrow(p, QPointF(topic.right(), topic.center().y()),
          QPointF(findings.left(), findings.center().y()));
    arrow(p, QPointF(findings.center().x(), findings.bottom()),
          QPointF(result.center().x(), result.top()), QStringLiteral("search"));
    arrow(p, QPointF(result.left(), result.center().y()), QPointF(ask.right(), ask.center().y()),
          QStringLiteral("Yes"));
    arrow(p, QPointF(ask.left(), ask.center().y()),
          QPointF(diagnosis.right(), diagnosis.center().y()), QStringLiteral("Go"));

    // After OK on the diagnosis the findings screen comes back.
    p.setPen(QPen(kDarkRed, 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    QPainterPath back;
    back.moveTo(diagnosis.center().x(), diagnosis.bottom());
    back.lineTo(diagnosis.center().x(), 380);
    back.lineTo(752, 380);
    back.lineTo(752, findings.center().y());
    back.lineTo(findings.right() + 14, findings.center().y());
    p.drawPath(back);
    arrow(p, QPointF(findings.right() + 14, findings.center().y()),
          QPointF(findings.right(), findings.center().y()));
    p.setPen(kDarkRed);
    p.setFont(font(12, true));
    p.drawText(QRectF(240, 362, 300, 18), Qt::AlignCenter,
               QStringLiteral("OK: back to the findings selection"));
    return image;
}

void button(QPainter& p, const QRectF& r, const QString& caption, bool bold = false) {
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(kGrey);
    p.drawRect(r);
    p.setPen(Qt::black);
    p.setFont(font(14, bold));
    p.drawText(r, Qt::AlignCenter, caption);
}

void scrollBar(QPainter& p, const QRectF& r, double fraction) {
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(r);
    p.setBrush(kGrey);
    p.drawRect(QRectF(r.left(), r.top(), r.height(), r.height()));
    p.drawRect(QRectF(r.right() - r.height(), r.top(), r.height(), r.height()));
    const double track = r.width() - 3 * r.height();
    p.drawRect(QRectF(r.left() + r.height() + track * fraction, r.top(), r.height(), r.height()));
}

QImage questionsScreen() {
    QImage image = canvas(720, 420, QColor(240, 240, 240));
    QPainter p(&image);
    prepare(p);

    // Title bar.
    p.fillRect(QRectF(0, 0, 720, 28), QColor(0, 0, 128));
    p.setPen(Qt::white);
    p.setFont(font(14, true));
    p.drawText(QRectF(10, 0, 600, 28), Qt::AlignVCenter, QStringLiteral("Questions Menu (VELM)"));

    p.setPen(Qt::black);
    p.setFont(font(14, true));
    p.drawText(QRectF(20, 38, 300, 20), Qt::AlignLeft, QStringLiteral("Watch Window"));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(20, 60, 420, 200));
    p.setPen(Qt::black);
    p.setFont(font(13));
    const QStringList lines = {
        QStringLiteral("I have a total of  3 syndromes on my list."),
        QStringLiteral("Their initial scores are as follows:"),
        QString(),
        QStringLiteral(" 1782  Syndrome A"),
        QStringLiteral(" 990  Syndrome B"),
        QStringLiteral(" 640  Syndrome C"),
    };
    double y = 66;
    for (const QString& line : lines) {
        p.drawText(QRectF(28, y, 400, 18), Qt::AlignLeft, line);
        y += 20;
    }

    button(p, QRectF(470, 60, 220, 34), QStringLiteral("Syndrome"));
    button(p, QRectF(470, 104, 220, 34), QStringLiteral("Percent"));
    button(p, QRectF(470, 148, 220, 34), QStringLiteral("Value"));

    scrollBar(p, QRectF(20, 285, 320, 18), 1.0);
    p.setPen(Qt::black);
    p.setFont(font(12));
    p.drawText(QRectF(20, 306, 330, 18), Qt::AlignLeft,
               QStringLiteral("Lowest findings value for questioning =  5"));
    scrollBar(p, QRectF(370, 285, 320, 18), 1.0);
    p.setPen(Qt::black);
    p.drawText(QRectF(370, 306, 340, 18), Qt::AlignLeft,
               QStringLiteral("Lowest findings percentage for questioning =  90"));

    button(p, QRectF(20, 350, 140, 40), QStringLiteral("Go"), true);
    button(p, QRectF(290, 350, 140, 40), QStringLiteral("Help"));
    button(p, QRectF(550, 350, 140, 40), QStringLiteral("Exit"));
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const bool ok = diagnosisPath().save(out.filePath(QStringLiteral("diagnosis-path.png"))) &&
                    questionsScreen().save(out.filePath(QStringLiteral("questions-screen.png")));
    return ok ? 0 : 1;
}
