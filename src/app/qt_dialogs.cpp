#include "app/qt_dialogs.h"

#include "app/focus_return.h"

#include "app/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace velm {

namespace {

QDialogButtonBox::StandardButtons standardButtons(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return QDialogButtonBox::Ok;
    case MessageButtons::OkCancel:
        return QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
    case MessageButtons::YesNo:
        return QDialogButtonBox::Yes | QDialogButtonBox::No;
    case MessageButtons::YesNoCancel:
        return QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel;
    }
    return QDialogButtonBox::Ok;
}

QDialogButtonBox::StandardButton standardButton(MessageAnswer answer) {
    switch (answer) {
    case MessageAnswer::Ok:
        return QDialogButtonBox::Ok;
    case MessageAnswer::Cancel:
        return QDialogButtonBox::Cancel;
    case MessageAnswer::Yes:
        return QDialogButtonBox::Yes;
    case MessageAnswer::No:
        return QDialogButtonBox::No;
    }
    return QDialogButtonBox::Ok;
}

QStyle::StandardPixmap iconPixmap(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case MessageIcon::Exclamation:
        return QStyle::SP_MessageBoxWarning;
    case MessageIcon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case MessageIcon::Critical:
        return QStyle::SP_MessageBoxCritical;
    case MessageIcon::None:
        break;
    }
    return QStyle::SP_MessageBoxInformation;
}

QRect displayArea(const QWidget* widget) {
    QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Room the window manager's frame takes around a box: its title bar above, a thin border
// elsewhere. Kept free so that the whole frame, title included, stays on the display.
QMargins frameAllowance(const QWidget* box) {
    const int border = 4;
    const int titleBar = std::max(box->style()->pixelMetric(QStyle::PM_TitleBarHeight), 24);
    return {border, titleBar + border, border, border};
}

// Space for the title bar's own icon and buttons beside the title text.
constexpr int kTitleBarChrome = 140;

// Around the text: the margins, the entry line and the buttons, in lines of text.
constexpr int kChromeLines = 8;

// The union of the controls of `parent`'s window that a box must leave visible.
QRect keptVisible(const QWidget* parent) {
    QRect kept;
    if (parent == nullptr) {
        return kept;
    }
    const QWidget* window = parent->window();
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->property(kKeepVisibleUnderBoxes).toBool() && w->isVisible()) {
            kept |= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
        }
    }
    return kept;
}

} // namespace

QString displayText(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

PromptBox::PromptBox(QWidget* parent, const QString& text, const QString& title,
                     MessageButtons buttons, MessageIcon icon, bool withEntry)
    : QDialog(parent), buttons_(buttons), icon_(icon) {
    setObjectName(withEntry ? QStringLiteral("inputBox") : QStringLiteral("messageBox"));
    setWindowTitle(title);
    setModal(true);

    const QRect display = displayArea(parent);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);

    int iconWidth = 0;
    if (icon != MessageIcon::None) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setObjectName(QStringLiteral("boxIcon"));
        const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(style()->standardIcon(iconPixmap(icon), nullptr, this).pixmap(extent));
        iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        iconLabel->setFixedWidth(extent + 8);
        row->addWidget(iconLabel, 0, Qt::AlignTop);
        iconWidth = extent + 8 + row->spacing();
    }

    textLabel_ = new QLabel(this);
    textLabel_->setObjectName(QStringLiteral("boxText"));
    textLabel_->setTextFormat(Qt::PlainText);
    textLabel_->setText(displayText(text));
    textLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Lines that fit stay whole; only a text wider than the display allows wraps at words.
    const QFontMetrics metrics = textLabel_->fontMetrics();
    int widest = 0;
    const QStringList lines = textLabel_->text().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const QMargins frame = frameAllowance(this);
    const int chromeWidth = 2 * layout->contentsMargins().left() + iconWidth +
                            style()->pixelMetric(QStyle::PM_ScrollBarExtent) + frame.left() +
                            frame.right();
    const int roomForText = std::max(200, display.width() * 9 / 10 - chromeWidth);
    int textWidth = widest + 2;
    if (textWidth > roomForText) {
        textLabel_->setWordWrap(true);
        textWidth = roomForText;
    }
    const int textHeight = textLabel_->wordWrap() ? textLabel_->heightForWidth(textWidth)
                                                  : textLabel_->sizeHint().height();
    textLabel_->setFixedSize(textWidth, textHeight);

    // A text taller than the display allows scrolls.
    const int roomForHeight =
        std::max(metrics.lineSpacing() * 4, display.height() - frame.top() - frame.bottom() -
                                                kChromeLines * metrics.lineSpacing() -
                                                (withEntry ? 2 * metrics.lineSpacing() : 0));
    textArea_ = new QScrollArea(this);
    textArea_->setObjectName(QStringLiteral("boxTextArea"));
    textArea_->setFrameShape(QFrame::NoFrame);
    textArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textArea_->setBackgroundRole(QPalette::Window);
    textArea_->setWidget(textLabel_);
    const bool scrolls = textHeight > roomForHeight;
    textArea_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int scrollBar = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    textArea_->setFixedSize(textWidth + scrollBar, std::min(textHeight, roomForHeight));
    row->addWidget(textArea_, 1);

    if (withEntry) {
        entry_ = new QLineEdit(this);
        entry_->setObjectName(QStringLiteral("boxEntry"));
        layout->addWidget(entry_);
    }

    buttonBox_ = new QDialogButtonBox(withEntry ? (QDialogButtonBox::Ok | QDialogButtonBox::Cancel)
                                                : standardButtons(buttons),
                                      this);
    buttonBox_->setObjectName(QStringLiteral("boxButtons"));
    layout->addWidget(buttonBox_);
    connect(buttonBox_, &QDialogButtonBox::clicked, this, [this](QAbstractButton* clicked) {
        switch (buttonBox_->standardButton(clicked)) {
        case QDialogButtonBox::Ok:
            pressed_ = MessageAnswer::Ok;
            accept();
            break;
        case QDialogButtonBox::Yes:
            pressed_ = MessageAnswer::Yes;
            accept();
            break;
        case QDialogButtonBox::No:
            pressed_ = MessageAnswer::No;
            reject();
            break;
        default:
            pressed_ = MessageAnswer::Cancel;
            reject();
            break;
        }
    });
    // Enter takes the first button (OK or Yes).
    const auto all = buttonBox_->buttons();
    for (QAbstractButton* b : all) {
        const auto role = buttonBox_->standardButton(b);
        if (role == QDialogButtonBox::Ok || role == QDialogButtonBox::Yes) {
            if (auto* push = qobject_cast<QPushButton*>(b)) {
                push->setDefault(true);
            }
        }
    }

    // The title is shown whole: the box is at least as wide as its title bar needs.
    QFont titleFont = font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarChrome;
    const QMargins margins = layout->contentsMargins();
    buttonBox_->setMinimumWidth(
        std::min(titleWidth, display.width() - frame.left() - frame.right()) - margins.left() -
        margins.right());
    if (entry_ != nullptr) {
        entry_->setFocus();
    }
}

QString PromptBox::text() const {
    return textLabel_->text();
}

QAbstractButton* PromptBox::button(MessageAnswer answer) const {
    return buttonBox_->button(standardButton(answer));
}

MessageAnswer PromptBox::answer() const {
    return pressed_.value_or(safestAnswer(buttons_));
}

bool PromptBox::wrapsText() const {
    return textLabel_->wordWrap();
}

bool PromptBox::scrollsText() const {
    return textArea_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

void PromptBox::place(std::optional<QPoint> requested) {
    adjustSize();
    const QSize box = size();
    const QRect display = displayArea(parentWidget());
    const QMargins frame = frameAllowance(this);
    const auto outer = [&](QPoint topLeft) { return QRect(topLeft, box).marginsAdded(frame); };
    const auto onDisplay = [&](QPoint topLeft) {
        const int right = display.right() + 1 - frame.right() - box.width();
        const int bottom = display.bottom() + 1 - frame.bottom() - box.height();
        const int x = std::max(display.left() + frame.left(), std::min(topLeft.x(), right));
        const int y = std::max(display.top() + frame.top(), std::min(topLeft.y(), bottom));
        return QPoint(x, y);
    };
    if (requested) {
        move(onDisplay(*requested));
        return;
    }
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QRect anchor =
        owner != nullptr ? QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size()) : display;
    const QPoint centred(anchor.center().x() - box.width() / 2,
                         anchor.center().y() - box.height() / 2);
    const QRect kept = keptVisible(parentWidget());
    if (kept.isEmpty()) {
        move(onDisplay(centred));
        return;
    }
    // Below the parent's window when there is room, so that nothing of it is covered;
    // else below the kept controls, then above, right and left of them.
    const int gap = 8;
    const QPoint belowWindow(centred.x(), anchor.bottom() + 1 + gap + frame.top());
    if (onDisplay(belowWindow).y() == belowWindow.y()) {
        move(onDisplay(belowWindow));
        return;
    }
    const QPoint tries[] = {
        {centred.x(), kept.bottom() + 1 + gap + frame.top()},
        {centred.x(), kept.top() - gap - frame.bottom() - box.height()},
        {kept.right() + 1 + gap + frame.left(), centred.y()},
        {kept.left() - gap - frame.right() - box.width(), centred.y()},
    };
    for (const QPoint& at : tries) {
        const QPoint placed = onDisplay(at);
        if (!outer(placed).intersects(kept)) {
            move(placed);
            return;
        }
    }
    move(onDisplay(centred));
}

MessageAnswer QtDialogs::message(QWidget* parent, const QString& text, const QString& title,
                                 MessageButtons buttons, MessageIcon icon) {
    const FocusReturn focusBack;
    PromptBox box(parent, text, title, buttons, icon, false);
    box.place(std::nullopt);
    box.exec();
    return box.answer();
}

std::optional<QString> QtDialogs::input(QWidget* parent, const QString& prompt,
                                        const QString& title, const QString& defaultText,
                                        std::optional<QPoint> positionTwips) {
    const FocusReturn focusBack;
    PromptBox box(parent, prompt, title, MessageButtons::OkCancel, MessageIcon::None, true);
    box.entry()->setText(defaultText);
    box.entry()->selectAll();
    std::optional<QPoint> place;
    if (positionTwips) {
        place = QPoint(twipsToPixels(positionTwips->x()), twipsToPixels(positionTwips->y()));
    }
    box.place(place);
    if (box.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return box.entry()->text();
}

std::optional<QString> QtDialogs::openFile(QWidget* parent, const QString& title,
                                           const QString& filter, const QString& directory) {
    const FocusReturn focusBack;
    const QString file = QFileDialog::getOpenFileName(parent, title, directory, filter);
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return file;
}

std::optional<QString> QtDialogs::saveFile(QWidget* parent, const QString& title,
                                           const QString& filter, const QString& suggested) {
    const FocusReturn focusBack;
    const QString file = QFileDialog::getSaveFileName(parent, title, suggested, filter);
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return file;
}

bool QtDialogs::choosePrinter(QWidget* parent, QPrinter& printer) {
    const FocusReturn focusBack;
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QFont> QtDialogs::chooseFont(QWidget* parent, const QFont& initial) {
    const FocusReturn focusBack;
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    if (!ok) {
        return std::nullopt;
    }
    return font;
}

void QtDialogs::beep() {
    QApplication::beep();
}

} // namespace velm
