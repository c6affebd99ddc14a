#include "diagnosis/ui/ask.h"

#include "app/app_context.h"
#include "app/help_text.h"
#include "app/qt_dialogs.h"
#include "app/richtext/rich_text_box.h"
#include "diagnosis/ui/ask_differential.h"
#include "kb/number_format.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <initializer_list>

namespace velm {

namespace {

QString blankSignedText(int number) {
    return QString::fromStdString(blankSigned(static_cast<long long>(number)));
}

} // namespace

QString askHelpText() {
    return textWithLineBreaks(R"(
In the 'Watch Window' you will see the syndromes included in the initial diagnosis and their initial scores. You can also see how these scores change as you respond to each question. At the end you will be given a diagnosis with an approximate percentage certainty value. This certainty value will more reflective if the percentage figure for the findings used for questioning is reduced say to 50%; please see below.

You can use the scroll bars to change the lowest finding percentage and value used for questioning. The figure for the percentage is set at 90% (out of scale of 10-99%), i.e. questions will be asked about findings that are present in 90% or more of cases in the syndrome/s. This value can be reduced to 50% to refine diagnosis if needed. The figure for the value of the finding is set to 5 (out of scale of 1-9), i.e. questions will be asked about findings with a value of 5 or more for that syndrome irrelevant if their percentages. This figure can be reduced down to 2, if needed. Remember lowering these values will increase the question time. If you want to reduce any of these 2 figures, I recommend reducing the percentage rather than the value of the finding.

You will be asked questions if findings are present. You need to respond as follows:
* For YES enter '1' or 'Y' or 'y'. If uncertain about presence of the finding then enter a value between '0.1 to 0.9' instead of YES.
* For NO Enter '-1' or 'N' or 'n'. If uncertain about absence of the finding then enter a value between '-0.1 to -0.9' instead of NO
* Enter 'S' or 's' or '0' or click 'Esc' to skip this question.
* Enter  'X' or 'x' or '9' to end questioning/restart from fresh.
* Then Press 'Enter' to accept your entry.

Press any key or click on box to close.

Press F1 for additional help.)",
                              QStringLiteral("\r\n"));
}

Ask::Ask(AppContext& context, QWidget* parent)
    : VelmScreen(context, QStringLiteral("ask"), parent) {
    setWindowTitle(QStringLiteral("Questions Menu (VELM)"));
    setTwipsSize(13500, 5160);
    setupControls();

    // The screen sits at the top of the display, so that the question boxes fit below
    // the watch window, the fields of the finding asked and the differential.
    if (QScreen* display =
            parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = display->availableGeometry();
        move(std::max(area.left(), area.center().x() - width() / 2), area.top());
    }

    prompter_ = std::make_unique<AskPrompter>(
        context.dialogs, AskDisplay{this, watchWindow_, syndromeField_, percentField_, valueField_,
                                    [this] { showDifferential(); }});
    session_ = std::make_unique<QuestioningSession>(context.diagnosis, context.store.kb(),
                                                    context.store.index(), *prompter_);
    session_->addListener(log_);
    session_->open();
    showDifferential();

    valueScroll_->setValue(context.diagnosis.valueThreshold);
    percentScroll_->setValue(context.diagnosis.percentThreshold);
    setValueThreshold(valueScroll_->value());
    setPercentThreshold(percentScroll_->value());
}

Ask::~Ask() = default;

void Ask::setupControls() {
    auto* watchTitle = new QLabel(QStringLiteral("Watch Window"), this);
    watchTitle->setObjectName(QStringLiteral("Label1"));
    setTwipsGeometry(watchTitle, 240, 120, 5400, 300);

    watchWindow_ = new QPlainTextEdit(this);
    watchWindow_->setObjectName(QStringLiteral("updatebox"));
    watchWindow_->setReadOnly(true);
    // Long syndrome names wrap inside the window rather than run out of sight.
    watchWindow_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    watchWindow_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    watchWindow_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTwipsGeometry(watchWindow_, 240, 420, 5400, 3600);

    auto displayField = [this](const char* name, const QString& caption, double top) {
        auto* field = new QPushButton(caption, this);
        field->setObjectName(QString::fromLatin1(name));
        field->setFocusPolicy(Qt::NoFocus);
        setTwipsGeometry(field, 5880, top, 2880, 450);
        return field;
    };
    syndromeField_ = displayField("SSCommand1", QStringLiteral("Syndrome"), 420);
    percentField_ = displayField("SSCommand2", QStringLiteral("Percent"), 960);
    valueField_ = displayField("SSCommand3", QStringLiteral("Value"), 1500);

    goButton_ = new QPushButton(QStringLiteral("&Go"), this);
    goButton_->setObjectName(QStringLiteral("Command2"));
    goButton_->setDefault(true);
    setTwipsGeometry(goButton_, 5880, 2280, 1320, 480);
    connect(goButton_, &QPushButton::clicked, this, &Ask::startQuestioning);

    exitButton_ = new QPushButton(QStringLiteral("E&xit"), this);
    exitButton_->setObjectName(QStringLiteral("Command1"));
    exitButton_->setAutoDefault(false);
    setTwipsGeometry(exitButton_, 7440, 2280, 1320, 480);
    connect(exitButton_, &QPushButton::clicked, this, &Ask::reject);

    helpButton_ = new QPushButton(QStringLiteral("&Help"), this);
    helpButton_->setObjectName(QStringLiteral("SSCommand4"));
    helpButton_->setAutoDefault(false);
    setTwipsGeometry(helpButton_, 5880, 2880, 2880, 480);
    connect(helpButton_, &QPushButton::clicked, this, &Ask::showHelp);

    valueScroll_ = new QScrollBar(Qt::Horizontal, this);
    valueScroll_->setObjectName(QStringLiteral("HScroll1"));
    valueScroll_->setRange(2, 5);
    valueScroll_->setPageStep(1);
    valueScroll_->setFocusPolicy(Qt::StrongFocus);
    setTwipsGeometry(valueScroll_, 240, 4260, 6000, 255);
    connect(valueScroll_, &QScrollBar::valueChanged, this, &Ask::setValueThreshold);

    valueLabel_ = new QLabel(this);
    valueLabel_->setObjectName(QStringLiteral("Label2"));
    setTwipsGeometry(valueLabel_, 240, 4560, 6000, 300);

    percentScroll_ = new QScrollBar(Qt::Horizontal, this);
    percentScroll_->setObjectName(QStringLiteral("HScroll2"));
    percentScroll_->setRange(50, 90);
    percentScroll_->setPageStep(10);
    percentScroll_->setFocusPolicy(Qt::StrongFocus);
    setTwipsGeometry(percentScroll_, 6720, 4260, 6540, 255);
    connect(percentScroll_, &QScrollBar::valueChanged, this, &Ask::setPercentThreshold);

    percentLabel_ = new QLabel(this);
    percentLabel_->setObjectName(QStringLiteral("Label3"));
    setTwipsGeometry(percentLabel_, 6720, 4560, 6540, 300);

    auto* differentialTitle = new QLabel(QStringLiteral("Differential"), this);
    differentialTitle->setObjectName(QStringLiteral("differentialTitle"));
    setTwipsGeometry(differentialTitle, 9000, 120, 4260, 300);

    differential_ = new DifferentialPanel(this);
    differential_->setObjectName(QStringLiteral("differential"));
    setTwipsGeometry(differential_, 9000, 420, 4260, 3600);

    // What a question is about stays in view while its box is open.
    for (QWidget* kept :
         std::initializer_list<QWidget*>{watchTitle, watchWindow_, syndromeField_, percentField_,
                                         valueField_, differentialTitle, differential_}) {
        kept->setProperty(kKeepVisibleUnderBoxes, true);
    }

    helpBox_ = new RichTextBox(this);
    helpBox_->setObjectName(QStringLiteral("RichTextBox1"));
    helpBox_->setReadOnly(true);
    helpBox_->replacePlainText(askHelpText());
    helpBox_->hide();
    helpBox_->installEventFilter(this);
    helpBox_->viewport()->installEventFilter(this);
    setTwipsGeometry(helpBox_, 240, 420, 13020, 4440);
}

void Ask::showDifferential() {
    std::vector<Elimination> eliminations;
    for (const QuestioningEvent& event : log_.events()) {
        if (const auto* gone = std::get_if<SyndromeEliminated>(&event)) {
            eliminations.push_back({gone->syndrome, gone->reason});
        }
    }
    differential_->showRows(
        differentialRows(context().diagnosis.candidates, eliminations, prompter_->asking()));
}

void Ask::setValueThreshold(int value) {
    context().diagnosis.valueThreshold = static_cast<std::int16_t>(value);
    valueLabel_->setText(QStringLiteral("Lowest findings value for questioning = ") +
                         blankSignedText(value));
}

void Ask::setPercentThreshold(int percent) {
    context().diagnosis.percentThreshold = static_cast<std::int16_t>(percent);
    percentLabel_->setText(QStringLiteral("Lowest findings percentage for questioning = ") +
                           blankSignedText(percent));
}

void Ask::startQuestioning() {
    goButton_->setEnabled(false);
    // The report of an earlier run stays available only until this one starts.
    context().lastConsultationReport.reset();
    session_->go();
    context().lastConsultationReport = consultationReportText(
        consultationReport(log_.events(), consultationDateTimeNow()), context().store.kb());
    // A diagnosis has reset the diagnosis state; the answer 9 leaves it. Both close.
    accept();
}

void Ask::showHelp() {
    helpBox_->show();
    helpBox_->raise();
    helpBox_->setFocus();
}

void Ask::hideHelp() {
    helpBox_->hide();
    goButton_->setFocus();
}

bool Ask::eventFilter(QObject* watched, QEvent* event) {
    if (watched == helpBox_ || watched == helpBox_->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
            if (helpBox_->isVisible()) {
                hideHelp();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return VelmScreen::eventFilter(watched, event);
}

void Ask::done(int result) {
    // Unloading the screen empties the watch window.
    watchWindow_->clear();
    VelmScreen::done(result);
}

} // namespace velm
